/*
 * Checks that the program's form descriptions become Qt windows that match them, and that window
 * events reach the form's handlers. Each test loads forms through a test toolkit with
 * RecordingHandlers. It then finds the resulting FormWindow among the visible top-level widgets by
 * object name, and finds controls inside it by their control names. expectRendered compares every
 * control of a form field by field, while the other rendering tests check drawn pixels, fonts,
 * list columns and picture sizes. The binding tests follow the order of the handler calls:
 * creation first, then control events, then destruction when the window goes.
 */
#include "app/colour_button.h"
#include "app/picture_box.h"
#include "app/qt_conversions.h"
#include "app/qt_form.h"
#include "app/report_list.h"
#include "app_test_support.h"
#include "program/forms.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace brisma;
using namespace brisma::app;
using platform::FormEvent;

namespace {

// Handlers that record what the window tells them.
class RecordingHandlers : public platform::FormHandlers
{
public:
    // Whatever is passed here is returned from onCreated, so false makes the toolkit refuse the
    // window, as ACreatedHandlerThatSaysNoLeavesNoWindow relies on.
    explicit RecordingHandlers(bool opens = true) : m_opens(opens) {}

    bool onCreated(platform::FormControls& controls) override
    {
        // Recorded before anything else, so "created" is always the first entry of events.
        events.push_back("created");
        // Kept so a test can drive the list through the handlers' own view of the controls and
        // compare the result with the widget.
        list = controls.reportList("超级列表框1");
        return m_opens;
    }
    void onWillBeDestroyed() override { events.push_back("destroyed"); }
    void onEvent(const Text& controlName, FormEvent event) override
    {
        // Each event is stored as the control name, a space and the event's enum value as a
        // number, so tests build the expected strings the same way, for instance 时钟1 followed by
        // the number of FormEvent::Periodic.
        events.push_back(controlName + " " + std::to_string(static_cast<int>(event)));
    }

    // Every call in the order it arrived; tests compare a filtered copy of it or its last entry.
    std::vector<std::string> events;
    std::shared_ptr<platform::ReportList> list;

private:
    bool m_opens;
};

FormWindow* openForm(const QString& name)
{
    // Takes the first top-level FormWindow that is visible and has this object name; hidden
    // windows are skipped, so null also means the form closed or never opened.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<FormWindow*>(widget);
            window && window->isVisible() && window->objectName() == name) {
            return window;
        }
    }
    return nullptr;
}

QString nameOf(const Text& name)
{
    return toQString(name);
}

// Every control where its form puts it, with its caption and font.
void expectRendered(const platform::Form& form)
{
    // The toolkit lives only for this call, so the window is checked while it is still open.
    test::TestToolkit toolkit;
    ASSERT_TRUE(toolkit.loadForm(form, std::make_shared<RecordingHandlers>()));
    FormWindow* window = openForm(nameOf(form.name));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), toQString(form.caption));
    EXPECT_EQ(window->pos(), QPoint(form.left, form.top));
    EXPECT_EQ(window->size(), QSize(form.width, form.height));
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_EQ(window->windowModality(), Qt::NonModal);

    for (const platform::Control& control : form.controls) {
        const QString name = nameOf(control.name);
        SCOPED_TRACE(name.toStdString());
        // Timers are not widgets, so they are looked up as QTimer children; a timer that is not
        // running counts as period 0, so a control with period 0 must stay stopped and any other
        // period must run at exactly that interval.
        if (control.kind == platform::ControlKind::Timer) {
            auto* timer = window->findChild<QTimer*>(name);
            ASSERT_NE(timer, nullptr);
            EXPECT_EQ(timer->isActive() ? timer->interval() : 0, control.period);
            continue;
        }
        auto* widget = window->findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr);
        // A control with an empty parent sits directly on the form window, whose object name is
        // the form's name.
        const QString parent = control.parent.empty() ? nameOf(form.name) : nameOf(control.parent);
        EXPECT_EQ(widget->parentWidget()->objectName(), parent);
        EXPECT_EQ(widget->geometry(),
                  QRect(control.left, control.top, control.width, control.height));
        // Only the Hidden bit of flags is compared; isHidden reflects an explicit hide rather than
        // whether the window is on screen.
        EXPECT_EQ(widget->isHidden(), (control.flags & platform::Hidden) != 0);
        const QString caption = toQString(control.caption);
        // Only buttons, labels, single-line and multi-line edits show the caption as text; other
        // kinds are checked for parent, place, visibility and font only.
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            EXPECT_EQ(button->text(), caption);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(label->text(), caption);
            // Labels must not read the caption as rich text, so markup characters in a caption
            // show as written.
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            EXPECT_EQ(line->text(), caption);
        } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
            EXPECT_EQ(lines->toPlainText(), caption);
        }
        // A height of 0 leaves the font unchecked, and an empty face skips only the family check;
        // whenever a height is set the weight must be normal.
        if (control.fontHeight != 0) {
            EXPECT_EQ(widget->font().pixelSize(), control.fontHeight);
            EXPECT_EQ(widget->font().weight(), QFont::Normal);
            if (!control.fontFace.empty()) {
                EXPECT_EQ(widget->font().family(), toQString(control.fontFace));
            }
        }
    }
}

TEST(FormRendering, MainWindow)
{
    expectRendered(program::mainWindowForm());
}

TEST(FormRendering, DetailWindow)
{
    expectRendered(program::detailWindowForm());
}

TEST(FormRendering, PlayerWindow)
{
    expectRendered(program::playerWindowForm());
}

TEST(FormRendering, ButtonsInTheirColoursWithWhiteText)
{
    test::TestToolkit toolkit;
    // Both forms are loaded into one toolkit so both windows are open at once for the loop below.
    ASSERT_TRUE(toolkit.loadForm(program::mainWindowForm(), std::make_shared<RecordingHandlers>()));
    ASSERT_TRUE(
        toolkit.loadForm(program::playerWindowForm(), std::make_shared<RecordingHandlers>()));
    for (const platform::Form* form : {&program::mainWindowForm(), &program::playerWindowForm()}) {
        FormWindow* window = openForm(nameOf(form->name));
        for (const platform::Control& control : form->controls) {
            if (control.kind != platform::ControlKind::ColourButton) {
                continue;
            }
            SCOPED_TRACE(nameOf(control.name).toStdString());
            auto* button = window->findChild<ColourButton*>(nameOf(control.name));
            ASSERT_NE(button, nullptr);
            // The background is read from a drawn pixel six pixels in from the corner, while hover
            // and focus can only be compared as stored colours, since the test neither hovers nor
            // focuses. The dereferences assume each colour button of these forms sets all three
            // colours.
            EXPECT_EQ(test::pixelOf(*button, 6, 6), toQColor(*control.colours.background));
            EXPECT_EQ(button->colours().hover, *control.colours.hover);
            EXPECT_EQ(button->colours().focus, *control.colours.focus);
            EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(255, 255, 255));
        }
    }
}

TEST(FormRendering, FormFontFallsBackToAnInstalledChineseFont)
{
    test::TestToolkit toolkit;
    ASSERT_TRUE(toolkit.loadForm(program::mainWindowForm(), std::make_shared<RecordingHandlers>()));
    auto* button = openForm(QStringLiteral("MainWindow"))
                       ->findChild<QPushButton*>(QStringLiteral(u"超级按钮_3D"));
    // The family asked for must be the one the form names, and the glyph check then proves that
    // whatever font Qt actually uses can draw Chinese; on failure the message names that family.
    EXPECT_EQ(button->font().family(), QStringLiteral(u"微软雅黑"));
    const QFontMetrics metrics(button->font());
    EXPECT_TRUE(metrics.inFont(QChar(u'电'))) << QFontInfo(button->font()).family().toStdString();
}

TEST(FormRendering, TheMovieListStartsWhiteWithItsColumns)
{
    test::TestToolkit toolkit;
    ASSERT_TRUE(toolkit.loadForm(program::mainWindowForm(), std::make_shared<RecordingHandlers>()));
    auto* list = openForm(QStringLiteral("MainWindow"))
                     ->findChild<ReportListWidget*>(QStringLiteral(u"超级列表框1"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->backgroundColour(), rgb(255, 255, 255));
    EXPECT_EQ(list->textBackgroundColour(), rgb(255, 255, 255));
    EXPECT_EQ(list->textColour(), rgb(0, 0, 0));
    // A pixel well inside the empty viewport must be white, which checks what is drawn and not
    // only the stored colour.
    EXPECT_EQ(test::pixelOf(*list->viewport(), 400, 300), QColor(255, 255, 255));
    EXPECT_EQ(list->frameShape(), QFrame::Panel);
    EXPECT_EQ(list->frameShadow(), QFrame::Sunken);
    const QString headers[] = {QStringLiteral(u"标题"), QStringLiteral(u"日期"),
                               QStringLiteral(u"地址")};
    // The third column has width 0, so its section size must stay 0.
    const int widths[] = {300, 100, 0};
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(list->headerItem()->text(column), headers[column]);
        EXPECT_EQ(list->header()->sectionSize(column), widths[column]);
    }
}

TEST(FormRendering, PicturesAreTheCarriedOnesAtTheirFit)
{
    test::TestToolkit toolkit;
    ASSERT_TRUE(toolkit.loadForm(program::mainWindowForm(), std::make_shared<RecordingHandlers>()));
    ASSERT_TRUE(
        toolkit.loadForm(program::playerWindowForm(), std::make_shared<RecordingHandlers>()));
    FormWindow* main = openForm(QStringLiteral("MainWindow"));
    const auto picture = [](QWidget* window, const char16_t* name) {
        return window->findChild<PictureBoxWidget*>(QString::fromUtf16(name));
    };
    // The image sizes of the pictures each box is given, so a changed picture changes these
    // numbers even when the control's own size stays the same.
    EXPECT_EQ(picture(main, u"图片框1")->imageSize(), QSize(427, 22));
    EXPECT_EQ(picture(main, u"图片框2")->imageSize(), QSize(63, 41));
    EXPECT_EQ(picture(main, u"图片框3")->imageSize(), QSize(1353, 105));
    EXPECT_EQ(picture(openForm(QStringLiteral("PlayerWindow")), u"图片框1")->imageSize(),
              QSize(865, 130));
}

TEST(FormRendering, DetailBoxesAsTheFormSetsThem)
{
    test::TestToolkit toolkit;
    ASSERT_TRUE(
        toolkit.loadForm(program::detailWindowForm(), std::make_shared<RecordingHandlers>()));
    FormWindow* window = openForm(QStringLiteral("DetailWindow"));
    struct Edge
    {
        const char16_t* name;
        QFrame::Shape shape;
    };
    // Each listed control must be a QFrame with a one-pixel line: the picture box and second edit
    // as boxes, the first edit as a panel.
    for (const Edge edge : {Edge{u"图片框1", QFrame::Box}, Edge{u"编辑框1", QFrame::Panel},
                            Edge{u"编辑框2", QFrame::Box}}) {
        auto* frame = window->findChild<QFrame*>(QString::fromUtf16(edge.name));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->frameShape(), edge.shape);
        EXPECT_EQ(frame->lineWidth(), 1);
    }
    // The poster fills its box inside the border, and starts empty.
    auto* poster = test::posterOf(*window);
    ASSERT_NE(poster, nullptr);
    // The offset of 1 matches the line width of 1 checked above, so the poster starts just inside
    // the border.
    EXPECT_EQ(poster->geometry(), QRect(1, 1, 260, 398));
    EXPECT_TRUE(poster->picture().empty());
    for (const char16_t* name : {u"编辑框1", u"编辑框2"}) {
        auto* box = window->findChild<QPlainTextEdit*>(QString::fromUtf16(name));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isReadOnly());
        // The boxes wrap at the widget's width and only scroll vertically, with the vertical bar
        // shown even when the text fits.
        EXPECT_EQ(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(box->palette().color(QPalette::Text), QColor(Qt::black));
    }
}

// Number of pixels of exactly this colour in the widget as drawn now.
int pixelsOf(QWidget& widget, const QColor& colour)
{
    // Grabbing renders the widget as it is now, so this counts drawn pixels; the comparison is
    // exact, so blended pixels at the edges of text are not counted.
    const QImage image = widget.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

TEST(FormRendering, PlayerLinkBoxIsRealTextInBlueOnWhiteWithoutALimit)
{
    test::TestToolkit toolkit;
    ASSERT_TRUE(
        toolkit.loadForm(program::playerWindowForm(), std::make_shared<RecordingHandlers>()));
    auto* box =
        openForm(QStringLiteral("PlayerWindow"))->findChild<QLineEdit*>(QStringLiteral(u"编辑框1"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->placeholderText().isEmpty());
    EXPECT_FALSE(box->isReadOnly());
    EXPECT_TRUE(box->alignment() & Qt::AlignLeft);
    // A point six pixels in from the right edge, midway down, lies past any short text and must
    // show the white background.
    EXPECT_EQ(test::pixelOf(*box, box->width() - 6, box->height() / 2), QColor(255, 255, 255));
    // More than 20 pixels of exactly this blue can only come from text drawn in it, and the
    // placeholder is checked empty above, so the box shows real text.
    EXPECT_GT(pixelsOf(*box, QColor(8, 168, 218)), 20);

    // 20 characters of prefix plus 40000 make 40020, beyond QLineEdit's default maximum length of
    // 32767, so the text comes back whole only if that limit has been lifted.
    const QString link = QStringLiteral("magnet:?xt=urn:btih:") + QString(40000, u'a');
    box->setText(link);
    EXPECT_EQ(box->text(), link);
}

TEST(FormBinding, BoundEventsReachTheHandlersByControlName)
{
    test::TestToolkit toolkit;
    auto handlers = std::make_shared<RecordingHandlers>();
    ASSERT_TRUE(toolkit.loadForm(program::mainWindowForm(), handlers));
    FormWindow* window = openForm(QStringLiteral("MainWindow"));

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral(u"超级按钮_3D")),
                      Qt::LeftButton);
    auto* list = window->findChild<ReportListWidget*>(QStringLiteral(u"超级列表框1"));
    // The double-click goes to the viewport, which is where an item view receives its mouse
    // events.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(100, 300));
    // The periodic event from 时钟1 is awaited to prove the timer runs; how often it fires depends
    // on timing, so it is filtered out below.
    const std::string periodic = "时钟1 " + std::to_string(int(FormEvent::Periodic));
    ASSERT_TRUE(test::processEventsUntil([&] {
        return std::count(handlers->events.begin(), handlers->events.end(), periodic) > 0;
    }));

    // 时钟1 runs from the start and 时钟2 not; apart from the timer, the
    // handlers heard exactly the creation, the click and the double-click.
    std::vector<std::string> others;
    // Everything except the timer events, kept in arrival order.
    std::copy_if(handlers->events.begin(), handlers->events.end(), std::back_inserter(others),
                 [&](const std::string& event) { return event != periodic; });
    EXPECT_EQ(others, (std::vector<std::string>{
                          "created", "超级按钮_3D " + std::to_string(int(FormEvent::Clicked)),
                          "超级列表框1 " + std::to_string(int(FormEvent::DoubleClicked))}));
    // The controls the handlers were given are the window's.
    handlers->list->setCell(handlers->list->insertRow(), 0, "电影");
    EXPECT_EQ(list->cell(0, 0), "电影");

    // Deleting the window directly must run the destruction handler as the last event.
    delete window;
    EXPECT_EQ(handlers->events.back(), "destroyed");
}

TEST(FormBinding, ACreatedHandlerThatSaysNoLeavesNoWindow)
{
    test::TestToolkit toolkit;
    auto handlers = std::make_shared<RecordingHandlers>(false);
    // The refusal from onCreated makes loadForm fail and destroys the window at once, so
    // "destroyed" follows "created" with nothing in between.
    EXPECT_FALSE(toolkit.loadForm(program::mainWindowForm(), handlers));
    EXPECT_EQ(openForm(QStringLiteral("MainWindow")), nullptr);
    EXPECT_EQ(handlers->events, (std::vector<std::string>{"created", "destroyed"}));
    // Its controls outlive it harmlessly.
    EXPECT_EQ(handlers->list->insertRow(), -1);
}

TEST(FormBinding, TheLoopsEndDestroysTheWindowsStillOpen)
{
    test::TestToolkit toolkit;
    auto handlers = std::make_shared<RecordingHandlers>();
    ASSERT_TRUE(toolkit.loadForm(program::detailWindowForm(), handlers));
    // Queued with zero delay, the quit runs as soon as the loop starts, so runMessageLoop returns
    // almost at once.
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    toolkit.runMessageLoop();
    // Leaving the loop must close the detail window even though the test never closed it.
    EXPECT_EQ(openForm(QStringLiteral("DetailWindow")), nullptr);
    EXPECT_EQ(handlers->events.back(), "created"); // the detail form binds no destruction
}

} // namespace
