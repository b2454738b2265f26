/*
 * Checks the three form tables from mainWindowForm, detailWindowForm and playerWindowForm against
 * literal expected values. Row, WindowRow and ButtonColours write out what a table gives.
 * expectRows compares controls by position, so both the count and the order of form.controls must
 * match. expectWindow checks the window's own settings, and expectButtonColours looks buttons up
 * by name. One test also checks that every catalogue category's button and list colour agree with
 * the main window form.
 */
#include "catalogue/category.h"
#include "program/forms.h"

#include <gtest/gtest.h>

#include <optional>

using namespace brisma;
using namespace brisma::platform;
using brisma::program::detailWindowForm;
using brisma::program::mainWindowForm;
using brisma::program::playerWindowForm;

namespace {

const Text yaHei = "微软雅黑";
// An empty event list, for controls the form wires to nothing.
const std::vector<FormEvent> none;
const std::vector<FormEvent> clicked{FormEvent::Clicked};

// One row of a form table, written out as the table gives it.
struct Row
{
    Text name;
    ControlKind kind;
    // The name of the control this one sits on; the tables leave it empty for controls with no
    // such parent.
    Text parent;
    int left, top, width, height;
    Text caption;
    Text fontFace;
    int fontHeight;
    // Bitwise OR of flag constants such as StretchPicture | SingleLineBorder; NoFlags when there
    // are none.
    unsigned flags;
    // Compared as an ordered vector, so the order of events matters as well as the set.
    std::vector<FormEvent> events;
};

void expectRows(const Form& form, const std::vector<Row>& rows)
{
    // The count is asserted first so that indexing form.controls[i] below cannot run past the end.
    ASSERT_EQ(form.controls.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const Control& control = form.controls[i];
        // Tags every failure in this pass with the row index.
        SCOPED_TRACE(i);
        EXPECT_EQ(control.name, row.name);
        EXPECT_EQ(control.kind, row.kind);
        EXPECT_EQ(control.parent, row.parent);
        EXPECT_EQ(control.left, row.left);
        EXPECT_EQ(control.top, row.top);
        EXPECT_EQ(control.width, row.width);
        EXPECT_EQ(control.height, row.height);
        EXPECT_EQ(control.caption, row.caption);
        EXPECT_EQ(control.fontFace, row.fontFace);
        EXPECT_EQ(control.fontHeight, row.fontHeight);
        EXPECT_EQ(control.flags, row.flags);
        EXPECT_EQ(control.events, row.events);
    }
}

struct ButtonColours
{
    Text name;
    Rgb normal, hover, focus;
};

void expectButtonColours(const Form& form, const std::vector<ButtonColours>& buttons)
{
    // An ASSERT here returns only from this helper, so a missing button skips the remaining
    // buttons but not the rest of the test.
    for (const ButtonColours& button : buttons) {
        const Control* control = form.control(button.name);
        ASSERT_NE(control, nullptr);
        // Every listed button's text is white; only the three state colours differ from button to
        // button.
        EXPECT_EQ(control->colours.text, rgb(255, 255, 255));
        EXPECT_EQ(control->colours.background, button.normal);
        EXPECT_EQ(control->colours.hover, button.hover);
        EXPECT_EQ(control->colours.focus, button.focus);
    }
}

// The window's own row of a form table.
struct WindowRow
{
    Text name;
    Text caption;
    int left, top, width, height;
    std::vector<FormEvent> events;
    unsigned flags;
};

void expectWindow(const Form& form, const WindowRow& row)
{
    EXPECT_EQ(form.name, row.name);
    EXPECT_EQ(form.caption, row.caption);
    // Comparing tuples makes a single failure message show all four geometry numbers.
    EXPECT_EQ(std::make_tuple(form.left, form.top, form.width, form.height),
              std::make_tuple(row.left, row.top, row.width, row.height));
    EXPECT_EQ(form.events, row.events);
    EXPECT_EQ(form.flags, row.flags);
}

TEST(MainWindowForm, AsItsTableGivesIt)
{
    const Form& form = mainWindowForm();
    // Both lifetime events, in this order, are wired on the main window.
    const std::vector<FormEvent> lifetime{FormEvent::Created, FormEvent::WillBeDestroyed};
    expectWindow(form,
                 {"MainWindow", "Brisma v5.0", 50, 50, 781, 625, lifetime, EndsProgramWhenClosed});

    // Every colour button row shares the same values apart from name, geometry and caption: no
    // parent, yaHei at height 14, no flags, and Clicked as its only event.
    const auto button = [](const Text& name, int left, int top, int width, int height,
                           const Text& caption) {
        const ControlKind kind = ControlKind::ColourButton;
        return Row{name, kind, "", left, top, width, height, caption, yaHei, 14, NoFlags, clicked};
    };
    const std::vector<FormEvent> periodic{FormEvent::Periodic};
    // 图片框2 through 时钟2 name 图片框1 as parent and follow it in table order. The negative left values
    // (-32, -4) are kept as the table gives them.
    expectRows(
        form,
        {
            {"图片框1", ControlKind::PictureBox, "", -32, 0, 936, 80, "", "", 0, StretchPicture,
             none},
            {"图片框2", ControlKind::PictureBox, "图片框1", 80, 40, 56, 40, "", "", 0, NoFlags,
             none},
            {"标签1", ControlKind::Label, "图片框1", 320, 49, 32, 24, "标签", "", 16, Hidden, none},
            {"标签2", ControlKind::Label, "图片框1", 352, 48, 128, 24, "正在获取电影信息", yaHei,
             15, Hidden, none},
            {"时钟1", ControlKind::Timer, "图片框1", 372, 16, 26, 26, "", "", 0, NoFlags, periodic},
            {"时钟2", ControlKind::Timer, "图片框1", 398, 16, 26, 26, "", "", 0, NoFlags, periodic},
            button("超级按钮_最新电影", -4, 84, 240, 65, "最新热门电影"),
            button("超级按钮_BD高清", -4, 156, 240, 65, "BD高清"),
            button("超级按钮_1018P", -4, 228, 240, 65, "1018P"),
            button("超级按钮_720P", -4, 300, 240, 65, "720P"),
            button("超级按钮_3D", -4, 372, 240, 65, "3D电影专区"),
            button("超级按钮_免费云播", -4, 444, 240, 65, "免费在线云播"),
            button("超级按钮_迅雷会员", 1404, 587, 295, 62, "免费迅雷会员"),
            {"超级列表框1",
             ControlKind::ReportList,
             "",
             242,
             84,
             527,
             425,
             "",
             yaHei,
             12,
             SunkenEdge,
             {FormEvent::DoubleClicked}},
            {"图片框3", ControlKind::PictureBox, "", 0, 514, 896, 80, "", "", 0, StretchPicture,
             none},
        });

    // 时钟2 starts stopped at 0; the main window tests show it gets 250 only when 时钟1 pauses.
    EXPECT_EQ(form.control("时钟1")->period, 30);
    EXPECT_EQ(form.control("时钟2")->period, 0);
    const Control& list = *form.control("超级列表框1");
    ASSERT_EQ(list.columns.size(), 3u);
    EXPECT_EQ(std::make_pair(list.columns[0].header, list.columns[0].width),
              std::make_pair(Text("标题"), 300));
    EXPECT_EQ(std::make_pair(list.columns[1].header, list.columns[1].width),
              std::make_pair(Text("日期"), 100));
    // The address column has width 0, yet the detail window tests still read column 2 for the
    // address.
    EXPECT_EQ(std::make_pair(list.columns[2].header, list.columns[2].width),
              std::make_pair(Text("地址"), 0));
    // The list starts black on white; a category click replaces these with the category's colours.
    EXPECT_EQ(list.colours.text, rgb(0, 0, 0));
    EXPECT_EQ(list.colours.textBackground, rgb(255, 255, 255));
    EXPECT_EQ(list.colours.background, rgb(255, 255, 255));

    // Normal is the background colour. Values are as the table gives them, including hover and
    // focus colours that repeat across buttons.
    expectButtonColours(
        form, {
                  {"超级按钮_最新电影", rgb(218, 84, 45), rgb(215, 78, 38), rgb(168, 61, 30)},
                  {"超级按钮_BD高清", rgb(12, 100, 233), rgb(10, 88, 205), rgb(7, 70, 165)},
                  {"超级按钮_1018P", rgb(196, 0, 206), rgb(175, 0, 185), rgb(141, 0, 149)},
                  {"超级按钮_720P", rgb(214, 165, 1), rgb(199, 154, 1), rgb(182, 123, 1)},
                  {"超级按钮_3D", rgb(0, 163, 0), rgb(0, 153, 0), rgb(0, 119, 0)},
                  {"超级按钮_免费云播", rgb(255, 106, 106), rgb(215, 78, 38), rgb(255, 151, 151)},
                  {"超级按钮_迅雷会员", rgb(128, 128, 255), rgb(106, 106, 255), rgb(106, 106, 255)},
              });
}

// A click gives the list its button's normal colour: the categories and the
// form must agree on both the buttons and the colours.
TEST(MainWindowForm, EveryCategoryHasItsButtonInItsColour)
{
    // SCOPED_TRACE uses the category's indexPath to tell the categories apart.
    for (const catalogue::Category& category : catalogue::categories()) {
        SCOPED_TRACE(category.indexPath);
        const Control* button = mainWindowForm().control(category.buttonName);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->caption, category.caption);
        // The button's normal background must equal the category's list colour, since a click
        // paints the list in it.
        EXPECT_EQ(button->colours.background, category.listColour);
    }
}

TEST(MainWindowForm, PicturesAreCarried)
{
    EXPECT_EQ(mainWindowForm().control("图片框1")->picture, "main-banner-top.bmp");
    EXPECT_EQ(mainWindowForm().control("图片框2")->picture, "main-banner-logo.bmp");
    EXPECT_EQ(mainWindowForm().control("图片框3")->picture, "main-banner-bottom.jpg");
    EXPECT_EQ(playerWindowForm().control("图片框1")->picture, "player_banner.jpg");
    // The detail window's poster box carries no file; its picture comes from the created handler.
    EXPECT_TRUE(detailWindowForm().control("图片框1")->picture.empty());
}

TEST(DetailWindowForm, AsItsTableGivesIt)
{
    const Form& form = detailWindowForm();
    // No caption in the form: the created handler sets the movie's title.
    expectWindow(form, {"DetailWindow", "", 50, 50, 781, 555, {FormEvent::Created}, NoWindowFlags});

    // Both edit boxes share these flags and differ only in their border flag.
    const unsigned textBox = MultiLine | ReadOnly | VerticalScrollBar | HideSelection;
    expectRows(form, {
                         {"图片框1", ControlKind::PictureBox, "", 0, 0, 262, 400, "", "", 0,
                          StretchPicture | SingleLineBorder, none},
                         {"编辑框1", ControlKind::EditBox, "", 262, 0, 512, 400, "", yaHei, 12,
                          textBox | SunkenEdge, none},
                         {"编辑框2", ControlKind::EditBox, "", 2, 403, 768, 124, "", yaHei, 12,
                          textBox | SingleLineBorder, none},
                     });
    // Each const char* in the braced list becomes a Text on every pass of the loop.
    for (const Text name : {"编辑框1", "编辑框2"}) {
        EXPECT_EQ(form.control(name)->colours.text, rgb(0, 0, 0));
        EXPECT_EQ(form.control(name)->colours.background, rgb(255, 255, 255));
    }
}

TEST(PlayerWindowForm, AsItsTableGivesIt)
{
    const Form& form = playerWindowForm();
    // The player window wires no window events, unlike the other two forms.
    expectWindow(form, {"PlayerWindow", "免费在线云播放器", 50, 50, 785, 283, none, NoWindowFlags});

    expectRows(form, {
                         {"图片框1", ControlKind::PictureBox, "", 0, 0, 784, 112, "", "", 0,
                          StretchPicture, none},
                         {"编辑框1", ControlKind::EditBox, "", 16, 160, 584, 32,
                          "请在此输入视频链接（thunder、ftp、http、ed2k、magnet、xplan、bt）",
                          yaHei, 12, SunkenEdge | HideSelection, none},
                         {"超级按钮_播放", ControlKind::ColourButton, "", 608, 160, 160, 32, "播放",
                          yaHei, 14, NoFlags, clicked},
                     });
    // This edit box's text colour is not the black the detail window's edit boxes use.
    EXPECT_EQ(form.control("编辑框1")->colours.text, rgb(8, 168, 218));
    EXPECT_EQ(form.control("编辑框1")->colours.background, rgb(255, 255, 255));
    expectButtonColours(
        form, {{"超级按钮_播放", rgb(149, 215, 241), rgb(128, 207, 238), rgb(111, 202, 236)}});
}

} // namespace
