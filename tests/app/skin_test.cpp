/*
 * Tests the skin layer: parsing of skin files, the hue, saturation and value tint applied to their
 * colours, the style sheet built from a skin's template, and the skin library loaded the way the
 * program loads it. The SkinLibrary fixture deploys the library into a temporary folder, opens it
 * with dlopen and looks up its two exported routines, which the tests then call in place of
 * SkinEngine. Expected colours in those tests are computed from the carried skin file with
 * adjusted, so they follow whatever colours the file holds. Attaching changes the application
 * palette and style sheet, and widgets made afterwards are drawn with them.
 */
#include "app/colour_button.h"
#include "app/report_list.h"
#include "app_test_support.h"
#include "hsv_adjustment.h"
#include "program/deploy_skin.h"
#include "skin/skin_api.h"
#include "skin_engine.h"
#include "skin_file.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace brisma;
using namespace brisma::skin;

namespace {

TEST(SkinFile, ReadsNamesColoursAndStyle)
{
    // The file starts with the magic line and uses CRLF endings, with a comment, a padded key, a
    // style section and an unrelated section whose window key must not replace the one under
    // [colours].
    const std::string_view file = ".SHE 1\r\n"
                                  "# a comment\r\n"
                                  "[skin]\r\n"
                                  "name = Test\r\n"
                                  "style = Fusion\r\n"
                                  "[colours]\r\n"
                                  "window = #102030\r\n"
                                  "  text=#FFFFFF  \r\n"
                                  "[style]\r\n"
                                  "QHeaderView { color: @text@; }\r\n"
                                  "[other]\r\n"
                                  "window = #000000\r\n";
    const auto skin = parseSkinFile(file);
    ASSERT_TRUE(skin.has_value());
    EXPECT_EQ(skin->name, QStringLiteral("Test"));
    EXPECT_EQ(skin->styleName, QStringLiteral("Fusion"));
    // Two colours: the window key under [other] is ignored, so window keeps 102030, and the
    // padding around text=#FFFFFF is trimmed.
    ASSERT_EQ(skin->colours.size(), 2u);
    EXPECT_EQ(skin->colour(QStringLiteral("window")), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(skin->colour(QStringLiteral("text")), QColor(255, 255, 255));
    // The style section is kept as text, with its CRLF turned into a single newline and the @text@
    // place left for skinStyleSheet to fill.
    EXPECT_EQ(skin->styleTemplate, QStringLiteral("QHeaderView { color: @text@; }\n"));
}

TEST(SkinFile, RejectsWhatIsNotASkin)
{
    // The valid header plus maximumSkinFileSize more characters, so the whole exceeds the limit by
    // the header's length.
    const std::string tooLarge =
        ".SHE 1\n[colours]\nwindow = #ffffff\n" + std::string(maximumSkinFileSize, '#');
    const std::string_view cases[] = {
        "",
        "MZ\x90\x00",
        "SHE 1\n[colours]\nwindow = #ffffff\n", // the magic needs its dot
        ".SHE 1\n[skin]\nname = no colours\n",
        tooLarge,
    };
    for (std::string_view contents : cases) {
        EXPECT_FALSE(parseSkinFile(contents).has_value()) << contents.substr(0, 40);
    }
}

TEST(SkinFile, SkipsMalformedColourLines)
{
    // Only a name, an equals sign and a hash with exactly six hex digits make a colour: five
    // digits, a colour name, a non-hex digit, a missing equals sign and an empty name are each
    // dropped, and only e remains.
    const auto skin = parseSkinFile(".SHE 1\n[colours]\n"
                                    "a = #12345\n"
                                    "b = red\n"
                                    "c = #12345g\n"
                                    "d #123456\n"
                                    " = #123456\n"
                                    "e = #abcdef\n");
    ASSERT_TRUE(skin.has_value());
    ASSERT_EQ(skin->colours.size(), 1u);
    EXPECT_EQ(skin->colours[0].first, QStringLiteral("e"));
}

TEST(SkinFile, TheCarriedSkinIsOne)
{
    const Bytes carried = program::carriedSkinFile();
    const auto skin = parseSkinFile(
        std::string_view(reinterpret_cast<const char*>(carried.data()), carried.size()));
    ASSERT_TRUE(skin.has_value());
    EXPECT_TRUE(skin->colour(QStringLiteral("window")).has_value());
    EXPECT_FALSE(skin->styleTemplate.isEmpty());
    // Every place in the style names a colour of the skin.
    EXPECT_FALSE(skinStyleSheet(*skin, {}).contains(u'@'));
}

struct HsvCase
{
    const char* name;
    QColor colour;
    HsvAdjustment adjustment;
    QColor expected;
};

TEST(HsvAdjustment, TurnsHueAndScalesSaturationAndValue)
{
    // Hue turns in degrees around the wheel: blue at 240 plus 120 wraps to 0, which is red; red at
    // 0 minus 120 becomes 240, blue; magenta at 300 plus 180 is 480, which wraps to 120, green.
    // Saturation -100 on red at full value gives white, and value -100 gives black. Raising value
    // or saturation stops at the top, so (0,0,200) reaches (0,0,255) and (255,64,64) reaches pure
    // red.
    const HsvCase cases[] = {
        {"nothing changes", QColor(58, 142, 230), {0, 0, 0}, QColor(58, 142, 230)},
        {"blue turned by 120 is red", QColor(0, 0, 255), {120, 0, 0}, QColor(255, 0, 0)},
        {"red turned back by 120 is blue", QColor(255, 0, 0), {-120, 0, 0}, QColor(0, 0, 255)},
        {"turning wraps past 360", QColor(255, 0, 255), {180, 0, 0}, QColor(0, 255, 0)},
        {"greys have no hue to turn", QColor(128, 128, 128), {90, 100, 0}, QColor(128, 128, 128)},
        {"saturation -100 gives grey", QColor(255, 0, 0), {0, -100, 0}, QColor(255, 255, 255)},
        {"value -100 gives black", QColor(58, 142, 230), {0, 0, -100}, QColor(0, 0, 0)},
        {"value is held at its top", QColor(0, 0, 200), {0, 0, 100}, QColor(0, 0, 255)},
        {"saturation is held at its top", QColor(255, 64, 64), {0, 100, 0}, QColor(255, 0, 0)},
    };
    for (const HsvCase& c : cases) {
        EXPECT_EQ(adjusted(c.colour, c.adjustment), c.expected) << c.name;
    }
}

TEST(HsvAdjustment, AmountsOutOfRangeAreHeldAtTheirEnds)
{
    // Hue is held to -180..180 and saturation and value to -100..100, so 400 becomes 180, -250
    // becomes -100 and 101 becomes 100.
    const HsvAdjustment held = HsvAdjustment::clamped(400, -250, 101);
    EXPECT_EQ(held.hue, 180);
    EXPECT_EQ(held.saturation, -100);
    EXPECT_EQ(held.value, 100);
}

TEST(SkinEngine, StyleSheetPlacesTakeTheTintedColours)
{
    SkinDescription skin;
    skin.colours = {{QStringLiteral("accent"), QColor(0, 0, 255)}};
    skin.styleTemplate = QStringLiteral("a { color: @accent@; } b { color: @unknown@; }");
    // The accent blue turned by 120 is red, written as #ff0000; a place naming no colour of the
    // skin stays as written.
    EXPECT_EQ(skinStyleSheet(skin, {120, 0, 0}),
              QStringLiteral("a { color: #ff0000; } b { color: @unknown@; }"));
}

TEST(SkinEngine, NothingToRecolourBeforeAttaching)
{
    test::TestToolkit toolkit;
    SkinEngine engine;
    const QColor before = QApplication::palette().color(QPalette::Highlight);
    // With no skin attached there is nothing to tint, so adjust fails; a missing file and a null
    // path both fail to attach, and the palette is left as it was.
    EXPECT_FALSE(engine.adjust({120, 90, 40}));
    EXPECT_FALSE(engine.attach("/nonexistent/win8.she"));
    EXPECT_FALSE(engine.attach(nullptr));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), before);
}

// The skin library as the program uses it: written out, loaded by name,
// called through its two exported routines.
class SkinLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An empty path means the temporary folder was not made, and the file paths below would
        // then point at the filesystem root.
        ASSERT_FALSE(m_folder.path().empty());
        // Writes the skin library and skin file into the folder as the program deploys them, using
        // the fixture's toolkit and recording skin.
        program::DeploySkin(m_toolkit, m_recorded, m_folder.path());
        // RTLD_NOW resolves every symbol at load time, so a library with unresolved symbols fails
        // here instead of at a later call; RTLD_LOCAL keeps its symbols out of the global
        // namespace.
        m_library = ::dlopen((m_folder.path() + "/jedata.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << ::dlerror();
        m_attach = reinterpret_cast<SkinHAttachExRoutine>(::dlsym(m_library, "SkinH_AttachEx"));
        m_adjust = reinterpret_cast<SkinHAdjustHsvRoutine>(::dlsym(m_library, "SkinH_AdjustHSV"));
        ASSERT_NE(m_attach, nullptr);
        ASSERT_NE(m_adjust, nullptr);
        const Bytes carried = program::carriedSkinFile();
        // Dereferenced without a check; TheCarriedSkinIsOne covers the carried file parsing.
        m_skin = *parseSkinFile(
            std::string_view(reinterpret_cast<const char*>(carried.data()), carried.size()));
    }

    std::string skinFile() const { return m_folder.path() + "/win8.she"; }
    // The expected colour: the named colour of the carried skin with the tint applied, which with
    // the default zero tint is the colour as the file gives it.
    QColor skinColour(const char* name, HsvAdjustment tint = {}) const
    {
        return adjusted(*m_skin.colour(QString::fromLatin1(name)), tint);
    }

    // Declared first, so it is destroyed last, after every member that may use files in it.
    test::TemporaryFolder m_folder;
    test::TestToolkit m_toolkit;
    test::RecordingSkin m_recorded;
    void* m_library = nullptr;
    SkinHAttachExRoutine m_attach = nullptr;
    SkinHAdjustHsvRoutine m_adjust = nullptr;
    SkinDescription m_skin;
};

TEST_F(SkinLibrary, ExportsOnlyItsTwoRoutines)
{
    // The engine and the parser are in the library but must not be reachable by their mangled C++
    // names.
    EXPECT_EQ(::dlsym(m_library, "_ZN6brisma4skin10SkinEngine8instanceEv"), nullptr);
    EXPECT_EQ(::dlsym(m_library,
                      "_ZN6brisma4skin13parseSkinFileESt17basic_string_viewIcSt11char_traitsIcEE"),
              nullptr);
}

TEST_F(SkinLibrary, AttachDrawsEveryWindowInTheSkin)
{
    // The attach routine reports success as 1; the second argument is given as an empty string.
    EXPECT_EQ(m_attach(skinFile().c_str(), ""), 1);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), skinColour("window"));
    EXPECT_TRUE(qApp->styleSheet().contains(skinColour("header").name()));

    QWidget window; // made after attaching, it is drawn in the skin
    window.resize(50, 50);
    window.show();
    // The centre pixel of a plain widget must take the skin's window colour.
    EXPECT_EQ(test::pixelOf(window, 25, 25), skinColour("window"));
}

TEST_F(SkinLibrary, AdjustHsvRecoloursFromTheSkinsOwnColours)
{
    // Adjusting returns 0 until a skin is attached.
    ASSERT_EQ(m_adjust(120, 90, 40), 0) << "nothing to recolour before attaching";
    m_attach(skinFile().c_str(), "");
    EXPECT_EQ(m_adjust(120, 90, 40), 1);
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight),
              skinColour("highlight", {120, 90, 40}));
    EXPECT_TRUE(qApp->styleSheet().contains(skinColour("header", {120, 90, 40}).name()));
    // Calls do not add up: each starts from the skin file.
    m_adjust(-80, 0, 0);
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight),
              skinColour("highlight", {-80, 0, 0}));
    // A zero adjustment must bring back the file's own colours exactly.
    m_adjust(0, 0, 0);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), skinColour("window"));
}

TEST_F(SkinLibrary, AFileThatIsNoSkinChangesNothing)
{
    const std::string notSkin = m_folder.path() + "/not.she";
    test::writeTextFile(notSkin, "MZ this is no skin");
    const QPalette before = QApplication::palette();
    // A file without the skin magic returns 0, null arguments return 0, and the palette stays
    // equal to the one taken before.
    EXPECT_EQ(m_attach(notSkin.c_str(), ""), 0);
    EXPECT_EQ(m_attach(nullptr, nullptr), 0);
    EXPECT_EQ(QApplication::palette(), before);
}

TEST_F(SkinLibrary, NeverRecoloursTheProgramsOwnColours)
{
    QWidget window;
    window.resize(400, 300);
    // The button and the list get colours of their own before the skin is attached, so any change
    // to them afterwards would come from the skin.
    auto* button = new app::ColourButton(
        "BD高清", {rgb(12, 100, 233), rgb(10, 88, 205), rgb(7, 70, 165)}, &window);
    button->setGeometry(0, 0, 240, 65);
    auto* list = new app::ReportListWidget(&window);
    list->setGeometry(0, 80, 300, 200);
    list->setColumns({{"标题", 100}});
    list->setBackgroundColour(rgb(0, 163, 0));
    list->setTextColour(rgb(255, 255, 255));
    window.show();

    m_attach(skinFile().c_str(), "");
    m_adjust(150, 100, 0);
    // After attaching and a strong hue and saturation change, the drawn button and list pixels and
    // their text colours must still be the ones set above.
    EXPECT_EQ(test::pixelOf(*button, 3, 3), QColor(12, 100, 233));
    EXPECT_EQ(test::pixelOf(*list->viewport(), 150, 150), QColor(0, 163, 0));
    EXPECT_EQ(list->palette().color(QPalette::Text), QColor(255, 255, 255));
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(255, 255, 255));
}

} // namespace
