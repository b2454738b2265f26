/*
 * Tests of the Qt controls behind the forms: report list, label, timer, picture box, edit box and
 * colour button. Each test makes its own TestToolkit and a bare Qt widget, wraps it in its Qt
 * adapter where there is one, then checks both what the adapter gives back and what the widget
 * holds or draws. Colours are checked on pixels grabbed through pixelOf, so they prove what is
 * really painted. Texts go in as byte strings and the expected QStrings show how they must appear.
 */
#include "app/colour_button.h"
#include "app/controls.h"
#include "app/picture_box.h"
#include "app/qt_conversions.h"
#include "app/report_list.h"
#include "app_test_support.h"
#include "resources/resources.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace brisma;
using namespace brisma::app;

namespace {

TEST(ReportList, ColumnsAsTheFormGivesThem)
{
    test::TestToolkit toolkit;
    ReportListWidget list;
    // A width of 0 must give a zero-width section, not a default width.
    list.setColumns({{"标题", 300}, {"日期", 100}, {"地址", 0}});
    ASSERT_EQ(list.columnCount(), 3);
    EXPECT_EQ(list.headerItem()->text(0), QStringLiteral(u"标题"));
    EXPECT_EQ(list.headerItem()->text(2), QStringLiteral(u"地址"));
    EXPECT_EQ(list.header()->sectionSize(0), 300);
    EXPECT_EQ(list.header()->sectionSize(1), 100);
    EXPECT_EQ(list.header()->sectionSize(2), 0);
}

TEST(ReportList, CellsGiveBackExactlyTheTextSet)
{
    test::TestToolkit toolkit;
    ReportListWidget widget;
    widget.setColumns({{"标题", 300}, {"日期", 100}, {"地址", 0}});
    QtReportList list(&widget);
    // Every text must read back byte for byte, including markup that must stay literal, a
    // user-defined code and the empty text.
    const Text texts[] = {
        "电影《测试》",
        "<b>not markup</b>",
        "\x81",     // half a character, as a page cut short might leave
        "\xAA\xF3", // a user-defined code
        "http://127.0.0.1:8936/3d/1.html",
        "",
    };
    for (const Text& text : texts) {
        const int row = list.insertRow();
        list.setCell(row, 2, text);
        EXPECT_EQ(list.cell(row, 2), text);
    }
    EXPECT_EQ(list.rowCount(), 6);
    // Row 1 holds the markup text; the widget shows it as written, not interpreted.
    EXPECT_EQ(widget.topLevelItem(1)->text(2), QStringLiteral("<b>not markup</b>"));
}

TEST(ReportList, RowsAndColumnsOutOfRangeAreIgnored)
{
    test::TestToolkit toolkit;
    ReportListWidget widget;
    widget.setColumns({{"标题", 300}, {"日期", 100}, {"地址", 0}});
    QtReportList list(&widget);
    // insertRow gives the new row's index, counting from 0.
    EXPECT_EQ(list.insertRow(), 0);
    EXPECT_EQ(list.insertRow(), 1);
    // Rows -1 and 2 lie outside the two rows, columns 3 and -1 outside the three columns; a write
    // there changes nothing and a read gives empty text.
    for (auto [row, column] :
         {std::pair(-1, 0), std::pair(2, 0), std::pair(0, 3), std::pair(0, -1)}) {
        list.setCell(row, column, "x");
        EXPECT_EQ(list.cell(row, column), "");
    }
    list.deleteAllRows();
    EXPECT_EQ(list.rowCount(), 0);
    // After deleteAllRows the numbering starts again at 0.
    EXPECT_EQ(list.insertRow(), 0);
}

TEST(ReportList, SelectedRow)
{
    test::TestToolkit toolkit;
    ReportListWidget widget;
    widget.setColumns({{"标题", 300}});
    QtReportList list(&widget);
    for (int i = 0; i < 4; ++i) {
        list.insertRow();
    }
    // -1 stands for no selected row.
    EXPECT_EQ(list.selectedRow(), -1);
    widget.topLevelItem(2)->setSelected(true);
    EXPECT_EQ(list.selectedRow(), 2);
    widget.clearSelection();
    EXPECT_EQ(list.selectedRow(), -1);
}

TEST(ReportList, ColoursShowAtOnce)
{
    test::TestToolkit toolkit;
    ReportListWidget widget;
    widget.setColumns({{"标题", 60}, {"日期", 60}});
    widget.resize(300, 200);
    QtReportList list(&widget);
    const int row = list.insertRow();
    list.setCell(row, 0, "a");
    widget.show();

    // The cell probe sits 3 pixels inside the row's right edge, away from the text "a" at its
    // left; the other probe at (150, 150) lies below the only row.
    const QRect cell = widget.visualItemRect(widget.topLevelItem(0));
    const auto inCell = [&] {
        return test::pixelOf(*widget.viewport(), cell.right() - 3, cell.center().y());
    };
    const auto belowRows = [&] { return test::pixelOf(*widget.viewport(), 150, 150); };
    EXPECT_EQ(belowRows(), QColor(255, 255, 255));
    EXPECT_EQ(inCell(), QColor(255, 255, 255));

    // No repaint is asked for: the next grab must already show the list background below the rows
    // and the text background inside the cell.
    list.setBackgroundColour(rgb(0, 163, 0));
    list.setTextBackgroundColour(rgb(12, 100, 233));
    list.setTextColour(rgb(255, 255, 255));
    EXPECT_EQ(belowRows(), QColor(0, 163, 0));
    EXPECT_EQ(inCell(), QColor(12, 100, 233));
    widget.ensurePolished();
    // The text colour is checked through the palette rather than through pixels of the glyphs.
    EXPECT_EQ(widget.palette().color(QPalette::Text), QColor(255, 255, 255));
}

TEST(ReportList, DoubleClickAnywhereInTheListIsReported)
{
    test::TestToolkit toolkit;
    ReportListWidget widget;
    widget.setColumns({{"标题", 300}});
    widget.resize(300, 200);
    int doubleClicks = 0;
    widget.onDoubleClicked = [&] { ++doubleClicks; };
    widget.show();
    // No rows were inserted, so the double click at (50, 150) lands on empty viewport and must
    // still be reported exactly once.
    QTest::mouseDClick(widget.viewport(), Qt::LeftButton, {}, QPoint(50, 150));
    EXPECT_EQ(doubleClicks, 1);
}

TEST(Label, CaptionIsPlainTextInCodePage936)
{
    test::TestToolkit toolkit;
    QLabel widget;
    QtLabel label(&widget);
    // The label must show markup literally, as plain text, and give back the same bytes.
    label.setCaption("<i>正在获取</i>");
    EXPECT_EQ(widget.text(), QStringLiteral(u"<i>正在获取</i>"));
    EXPECT_EQ(widget.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.caption(), "<i>正在获取</i>");
    label.setCaption("\xAA\xF3");
    // The user-defined code must map to the private-use character U+E052.
    EXPECT_EQ(widget.text(), QString(QChar(0xE052)));
}

TEST(Label, FontFaceNameKeepsSizeAndStyle)
{
    test::TestToolkit toolkit;
    QLabel widget;
    QFont font;
    font.setPixelSize(16);
    font.setBold(true);
    font.setItalic(true);
    widget.setFont(font);
    QtLabel label(&widget);
    // Only the family changes; pixel size 16, bold and italic stay.
    label.setFontFaceName("Setup");
    EXPECT_EQ(widget.font().family(), QStringLiteral("Setup"));
    EXPECT_EQ(widget.font().pixelSize(), 16);
    EXPECT_TRUE(widget.font().bold());
    EXPECT_TRUE(widget.font().italic());
}

TEST(Label, Visible)
{
    test::TestToolkit toolkit;
    QWidget parent;
    auto* widget = new QLabel(&parent);
    QtLabel label(widget);
    // isHidden is used because the parent is never shown, so isVisible would be false in both
    // states.
    label.setVisible(false);
    EXPECT_TRUE(widget->isHidden());
    label.setVisible(true);
    EXPECT_FALSE(widget->isHidden());
}

TEST(Timer, PeriodZeroStopsAndAPositivePeriodStarts)
{
    test::TestToolkit toolkit;
    QTimer widget;
    QtTimer timer(&widget);
    // A new timer reports period 0 and is not running.
    EXPECT_EQ(timer.period(), 0);
    timer.setPeriod(30);
    EXPECT_TRUE(widget.isActive());
    EXPECT_EQ(widget.interval(), 30);
    // A new period while running is taken over at once.
    timer.setPeriod(250);
    EXPECT_EQ(timer.period(), 250);
    timer.setPeriod(0);
    EXPECT_FALSE(widget.isActive());
    EXPECT_EQ(timer.period(), 0);
}

TEST(PictureBox, ReadsJpegAndBmpAndGivesBackTheBytesSet)
{
    test::TestToolkit toolkit;
    struct Case
    {
        const char* resource;
        QSize size;
    };
    for (const Case& c :
         {Case{"main-banner-bottom.jpg", {1353, 105}}, Case{"main-banner-top.bmp", {427, 22}}}) {
        SCOPED_TRACE(c.resource);
        PictureBoxWidget widget(PictureBoxWidget::Fit::Stretch);
        QtPictureBox box(&widget);
        const Bytes picture = resources::load(c.resource);
        ASSERT_FALSE(picture.empty());
        box.setPicture(picture);
        EXPECT_EQ(widget.imageSize(), c.size);
        // picture() must give back exactly the bytes set, not a re-encoded image.
        EXPECT_EQ(box.picture(), picture);
    }
}

// The forms' JPEG pictures are drawn from decoded copies (no image plugin at
// start-up); a copy left stale by a changed JPEG would show another picture.
TEST(PictureBox, CarriedPicturesAreDrawnFromTheirExactPngCopies)
{
    test::TestToolkit toolkit;
    for (const char* resource : {"main-banner-bottom.jpg", "player_banner.jpg"}) {
        SCOPED_TRACE(resource);
        const Bytes jpeg = resources::load(resource);
        const auto copy = resources::view(std::string(resource) + ".ppm");
        ASSERT_FALSE(copy.empty());
        // The reference is the JPEG decoded by Qt itself; both sides are brought to RGB32 so only
        // the pixels are compared.
        const QImage decoded = QImage::fromData(jpeg.data(), static_cast<int>(jpeg.size()), "JPEG")
                                   .convertToFormat(QImage::Format_RGB32);
        PictureBoxWidget widget(PictureBoxWidget::Fit::Stretch);
        widget.setCarriedPicture(jpeg, copy);
        EXPECT_EQ(widget.picture(), jpeg);
        EXPECT_EQ(widget.image().convertToFormat(QImage::Format_RGB32), decoded);
    }
    // Without a copy the picture itself is read.
    PictureBoxWidget widget(PictureBoxWidget::Fit::Stretch);
    widget.setCarriedPicture(resources::load("main-banner-top.bmp"), {});
    EXPECT_EQ(widget.imageSize(), QSize(427, 22));
}

TEST(PictureBox, BytesThatAreNoPictureShowNothingButComeBack)
{
    test::TestToolkit toolkit;
    PictureBoxWidget widget(PictureBoxWidget::Fit::Stretch);
    QtPictureBox box(&widget);
    // Empty bytes, HTML text and only the first bytes of a JPEG, none of which decodes to a
    // picture.
    const Bytes cases[] = {{}, {'<', 'h', 't', 'm', 'l', '>'}, {0xFF, 0xD8, 0xFF}};
    for (const Bytes& bytes : cases) {
        // A real picture is set first, so the check shows that bytes which are no picture clear
        // the earlier image rather than leave it standing.
        box.setPicture(resources::load("main-banner-logo.bmp"));
        box.setPicture(bytes);
        EXPECT_FALSE(widget.hasImage());
        EXPECT_EQ(box.picture(), bytes);
    }
}

TEST(PictureBox, StretchedFillsTheBoxOwnSizeDoesNot)
{
    test::TestToolkit toolkit;
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::magenta);
    parent.setPalette(palette);
    parent.resize(300, 100);
    auto* stretched = new PictureBoxWidget(PictureBoxWidget::Fit::Stretch, &parent);
    stretched->setGeometry(0, 0, 150, 100);
    auto* ownSize = new PictureBoxWidget(PictureBoxWidget::Fit::OwnSize, &parent);
    ownSize->setGeometry(150, 0, 150, 100);
    // The stretched box is 150 x 100, so (140, 90) lies beyond the logo's own 63 x 41 yet is
    // covered; the own-size box starting at x 150 covers (155, 5) but not (250, 90), where the
    // magenta parent shows.
    const Bytes logo = resources::load("main-banner-logo.bmp"); // 63 x 41
    stretched->setPicture(logo);
    ownSize->setPicture(logo);
    parent.show();

    const QImage drawn = parent.grab().toImage();
    EXPECT_NE(drawn.pixelColor(140, 90), QColor(Qt::magenta));
    EXPECT_NE(drawn.pixelColor(150 + 5, 5), QColor(Qt::magenta));
    EXPECT_EQ(drawn.pixelColor(150 + 100, 90), QColor(Qt::magenta));
}

TEST(EditBox, AppendAddsAtTheEndAndScrollsThere)
{
    test::TestToolkit toolkit;
    QPlainTextEdit widget;
    widget.resize(200, 60);
    widget.show();
    QtEditBox box(&widget);
    // CR LF in the text becomes a line break in the widget.
    box.setText("第一行\r\n");
    for (int i = 0; i < 30; ++i) {
        box.appendText("thunder://QUFodHRw\r\n");
    }
    box.appendText("<b>最后</b>");
    EXPECT_TRUE(widget.toPlainText().endsWith(QStringLiteral(u"QUFodHRw\n<b>最后</b>")));
    EXPECT_TRUE(widget.toPlainText().startsWith(QStringLiteral(u"第一行\n")));
    // 31 lines in a box 60 pixels high must overflow; the scroll bar standing at its maximum shows
    // that appending scrolled to the end.
    EXPECT_GT(widget.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(widget.verticalScrollBar()->value(), widget.verticalScrollBar()->maximum());
}

TEST(EditBox, LinesBreakAtCrLfOnly)
{
    test::TestToolkit toolkit;
    QPlainTextEdit widget;
    QtEditBox box(&widget);
    // text goes in, shown is what the widget holds and readBack what text() gives: only CR LF
    // makes a line break, a lone LF or CR disappears, and the read back text has CR LF at each
    // break.
    struct Case
    {
        const char* name;
        Text text;
        QString shown;
        Text readBack;
    } cases[] = {
        {"CR LF breaks the line", "a\r\nb", QStringLiteral(u"a\nb"), "a\r\nb"},
        {"the page's LF after a CR LF shows nothing", "\nS\r\n\nT\r\n", QStringLiteral(u"S\nT\n"),
         "S\r\nT\r\n"},
        {"a lone CR shows nothing", "a\rb", QStringLiteral(u"ab"), "ab"},
        {"Chinese text around the breaks", "简介\r\n\n片名", QStringLiteral(u"简介\n片名"),
         "简介\r\n片名"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.setText(c.text);
        EXPECT_EQ(widget.toPlainText(), c.shown);
        EXPECT_EQ(box.text(), c.readBack);
    }
}

TEST(EditBox, SingleLine)
{
    test::TestToolkit toolkit;
    QLineEdit widget;
    QtEditBox box(&widget);
    box.setText("magnet:");
    // In a single-line box appending joins the texts directly and leaves the cursor at the end.
    box.appendText("?xt=<x>");
    EXPECT_EQ(box.text(), "magnet:?xt=<x>");
    EXPECT_EQ(widget.cursorPosition(), widget.text().size());
}

TEST(ColourButton, DrawsItsColoursFlat)
{
    test::TestToolkit toolkit;
    QWidget window;
    window.resize(300, 200);
    auto* button =
        new ColourButton("3D电影专区", {rgb(0, 163, 0), rgb(0, 153, 0), rgb(0, 119, 0)}, &window);
    button->setGeometry(10, 10, 240, 65);
    auto* other = new QPushButton(&window);
    other->setGeometry(10, 100, 50, 20);
    window.show();
    // The window is made active and focus put on the other button, so the colour button starts
    // without focus.
    QApplication::setActiveWindow(&window);
    other->setFocus();

    // Corner and middle: one colour, no gradient.
    EXPECT_EQ(test::pixelOf(*button, 3, 3), QColor(0, 163, 0));
    EXPECT_EQ(test::pixelOf(*button, 236, 61), QColor(0, 163, 0));
    // Button text is drawn white on the coloured face.
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(255, 255, 255));

    button->setFocus();
    // The focus colour can only appear if focus really arrived, so the test stops here otherwise.
    ASSERT_TRUE(button->hasFocus());
    EXPECT_EQ(test::pixelOf(*button, 3, 3), QColor(0, 119, 0));
}

} // namespace
