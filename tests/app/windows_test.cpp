/*
 * Drives the program's windows, loaded by the Qt toolkit from their forms and wired to the
 * handlers in src/program: the spinner font, category clicks, the player window and the opening of
 * a movie's detail window. ProgramWindowsTest owns the toolkit, a recording skin and the hosts. It
 * swaps the category loader for a hook that only records paths. Its destructor deletes any windows
 * left open and waits for the worker threads they started. DetailWindowOpeningTest points the
 * movie host at a local demo site and fills the list by hand, so a double-click fetches a real
 * page. Windows are found by object name among the visible top-level widgets.
 */
#include "app/picture_box.h"
#include "app/qt_conversions.h"
#include "app/qt_form.h"
#include "app/report_list.h"
#include "app_test_support.h"
#include "demo-site/movies.h"
#include "details/default_poster.h"
#include "program/forms.h"
#include "program/main_window.h"
#include "program/player_window.h"
#include "support/demo_site.h"
#include "support/fake_toolkit.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace brisma;
using namespace brisma::app;

// The program's windows on Qt: the handlers of src/program driving the
// rendered forms, as the real program runs them.
namespace {

// Only visible FormWindows count, so a hidden window is not found, and several windows can share a
// name.
std::vector<FormWindow*> openWindows(const QString& name)
{
    std::vector<FormWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<FormWindow*>(widget);
            window && window->isVisible() && window->objectName() == name) {
            windows.push_back(window);
        }
    }
    return windows;
}

template <class Widget> Widget* child(QWidget* window, const char16_t* name)
{
    // Object names are written as UTF-16 literals. findChild gives null when no child has that
    // name.
    return window->findChild<Widget*>(QString::fromUtf16(name));
}

// The lines a text box shows, blank ones left out.
QStringList shownLines(const QPlainTextEdit& box)
{
    QStringList lines = box.toPlainText().split(u'\n');
    // Removes every empty entry, including the one left after a trailing line break.
    lines.removeAll(QString());
    return lines;
}

class ProgramWindowsTest : public ::testing::Test
{
protected:
    // Windows left open are deleted by name, because top-level widgets outlive the test otherwise.
    // Then the worker threads the windows started are awaited, while m_toolkit is still alive.
    ~ProgramWindowsTest() override
    {
        for (const QString& name : {QStringLiteral("DetailWindow"), QStringLiteral("PlayerWindow"),
                                    QStringLiteral("MainWindow")}) {
            for (FormWindow* window : openWindows(name)) {
                delete window;
            }
        }
        test::processEventsUntil([&] { return m_toolkit.runningThreads() == 0; });
    }

    // MainWindow with the program's handlers; category loads only record.
    FormWindow* loadMainWindow()
    {
        program::MainWindowHooks hooks;
        // This hook runs on the worker thread that a category click starts, hence the lock around
        // m_loadedPaths.
        hooks.loadCategory = [this](const catalogue::Category& category,
                                    const catalogue::CategoryView&, const Text&,
                                    const catalogue::LoadSequence::Run&) {
            std::lock_guard lock(m_mutex);
            m_loadedPaths.push_back(category.indexPath);
        };
        // The form and its handler object go to the real toolkit. On success the window appears as
        // a visible top-level named MainWindow. Otherwise nullptr is returned and callers assert
        // on it.
        EXPECT_TRUE(m_toolkit.loadForm(
            program::mainWindowForm(),
            std::make_shared<program::MainWindow>(m_toolkit, m_skin, m_hosts, hooks)));
        const auto windows = openWindows(QStringLiteral("MainWindow"));
        return windows.empty() ? nullptr : windows.front();
    }

    test::TestToolkit m_toolkit;
    test::RecordingSkin m_skin;
    // DetailWindowOpeningTest replaces movieSite before the main window loads, so the handlers use
    // the demo site.
    Hosts m_hosts = Hosts::build();
    std::mutex m_mutex;
    std::vector<Text> m_loadedPaths;
};

TEST_F(ProgramWindowsTest, TheGlyphFontIsInstalledForTheSpinnerAndRemovedWithTheWindow)
{
    FormWindow* window = loadMainWindow();
    ASSERT_NE(window, nullptr);
    // The font family is registered while the main window exists and is removed when it is deleted
    // (checked at the end).
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Setup")));
    const QFont spinnerFont = child<QLabel>(window, u"标签1")->font();
    EXPECT_EQ(QFontInfo(spinnerFont).family(), QStringLiteral("Setup"));
    EXPECT_EQ(spinnerFont.pixelSize(), 16);
    const QFontMetrics metrics(spinnerFont);
    EXPECT_TRUE(metrics.inFont(QChar(0xE052)));
    EXPECT_TRUE(metrics.inFont(QChar(0xE0CB)));

    // The glyph steps although nobody sees it.
    auto* spinner = child<QLabel>(window, u"标签1");
    EXPECT_TRUE(spinner->isHidden());
    const QString before = spinner->text();
    // The wait ends at the first text change, so one step of the animation is enough.
    EXPECT_TRUE(test::processEventsUntil([&] { return spinner->text() != before; }));

    delete window;
    EXPECT_FALSE(QFontDatabase::families().contains(QStringLiteral("Setup")));
}

TEST_F(ProgramWindowsTest, ACategoryClickColoursTheListAndShowsTheIndicator)
{
    FormWindow* window = loadMainWindow();
    ASSERT_NE(window, nullptr);
    // This button starts the load of categories()[4], as the recorded path below shows.
    QTest::mouseClick(child<QPushButton>(window, u"超级按钮_3D"), Qt::LeftButton);

    auto* list = child<ReportListWidget>(window, u"超级列表框1");
    // The viewport pixel at (400, 300) is sampled to read the list's background colour.
    EXPECT_EQ(test::pixelOf(*list->viewport(), 400, 300), QColor(0, 163, 0));
    EXPECT_EQ(list->textColour(), rgb(255, 255, 255));
    EXPECT_FALSE(child<QLabel>(window, u"标签1")->isHidden());
    EXPECT_FALSE(child<QLabel>(window, u"标签2")->isHidden());
    // The load hook runs on a worker, so the test waits for every thread to end before reading the
    // recorded paths.
    ASSERT_TRUE(test::processEventsUntil([&] { return m_toolkit.runningThreads() == 0; }));
    std::lock_guard lock(m_mutex);
    EXPECT_EQ(m_loadedPaths, std::vector<Text>{catalogue::categories()[4].indexPath});
}

TEST_F(ProgramWindowsTest, ThePlayerButtonOpensAPlayerBesideTheMainWindowEachClick)
{
    FormWindow* window = loadMainWindow();
    ASSERT_NE(window, nullptr);
    auto* button = child<QPushButton>(window, u"超级按钮_免费云播");
    QTest::mouseClick(button, Qt::LeftButton);
    const auto players = openWindows(QStringLiteral("PlayerWindow"));
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->parentWidget(), nullptr);
    EXPECT_EQ(players[0]->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Deleted on close, so closing a player window frees it. A second click makes a new window
    // instead of reusing the first.
    EXPECT_TRUE(players[0]->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(window->isVisible());

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(openWindows(QStringLiteral("PlayerWindow")).size(), 2u);
}

TEST_F(ProgramWindowsTest, PlayAnswersWithItsMessageAndLeavesTheWindowOpen)
{
    auto log = std::make_shared<test::EventLog>();
    // The player's handler gets a FakeToolkit, so its message boxes are recorded instead of shown.
    // The window itself is loaded by the real toolkit.
    test::FakeToolkit boxes(log);
    ASSERT_TRUE(m_toolkit.loadForm(program::playerWindowForm(),
                                   std::make_shared<program::PlayerWindow>(boxes)));
    FormWindow* player = openWindows(QStringLiteral("PlayerWindow")).front();
    QTest::mouseClick(child<QPushButton>(player, u"超级按钮_播放"), Qt::LeftButton);
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text, "请输入完整的信息");
    EXPECT_TRUE(player->isVisible());
}

// A double-click on the main window's list against the demo site.
class DetailWindowOpeningTest : public ProgramWindowsTest
{
protected:
    void SetUp() override
    {
        // The site must be running before its host is put into m_hosts and the main window is
        // loaded with it.
        ASSERT_TRUE(m_site.started()) << m_site.error();
        m_hosts.movieSite = m_site.host();
        m_main = loadMainWindow();
        ASSERT_NE(m_main, nullptr);
        m_list = child<ReportListWidget>(m_main, u"超级列表框1");
    }

    // Fills column 0 with the title and column 2 with the movie's address on the demo site. Column
    // 1 stays empty.
    void addMovie(const demo::Movie& movie)
    {
        const int row = m_list->insertRow();
        m_list->setCell(row, 0, movie.title);
        m_list->setCell(row, 2, demo::movieAddress(movie, m_site.host()));
    }

    void doubleClickFirstRow()
    {
        // The double-click lands at the centre of row 0, so that row is selected before the
        // handler reads the selection.
        const QRect row = m_list->visualItemRect(m_list->topLevelItem(0));
        QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, row.center());
    }

    test::DemoSite m_site;
    FormWindow* m_main = nullptr;
    ReportListWidget* m_list = nullptr;
};

TEST_F(DetailWindowOpeningTest, DoubleClickOnAMovieOpensItsWindowFilled)
{
    const demo::Movie& movie = demo::firstListedMovie(demo::Variant::LinkBlock);
    addMovie(movie);
    doubleClickFirstRow();

    const auto windows = openWindows(QStringLiteral("DetailWindow"));
    ASSERT_EQ(windows.size(), 1u);
    FormWindow* window = windows[0];
    EXPECT_EQ(window->windowTitle(), toQString(movie.title));
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(m_main->isVisible());

    auto* poster = test::posterOf(*window);
    EXPECT_TRUE(poster->hasImage());
    EXPECT_EQ(poster->imageSize(), QSize(240, 340));
    EXPECT_TRUE(
        child<QPlainTextEdit>(window, u"编辑框1")->toPlainText().contains(toQString(movie.name)));
    // The expected lines are numbered from 1, in the same form the links box writes them.
    QStringList expectedLinks;
    const TextArray links = demo::blockLinks(movie, m_site.host());
    for (std::size_t i = 0; i < links.size(); ++i) {
        expectedLinks << toQString("下载地址" + std::to_string(i + 1) + "： " + links[i]);
    }
    ASSERT_FALSE(expectedLinks.isEmpty());
    EXPECT_EQ(shownLines(*child<QPlainTextEdit>(window, u"编辑框2")), expectedLinks);
}

TEST_F(DetailWindowOpeningTest, WithoutAPosterTheDefaultPosterShows)
{
    addMovie(demo::firstListedMovie(demo::Variant::NoPoster));
    doubleClickFirstRow();
    const auto windows = openWindows(QStringLiteral("DetailWindow"));
    ASSERT_EQ(windows.size(), 1u);
    auto* poster = test::posterOf(*windows[0]);
    // A movie without a poster must still show an image: the default poster's bytes.
    EXPECT_EQ(poster->picture(), details::DefaultPoster());
    EXPECT_TRUE(poster->hasImage());
}

TEST_F(DetailWindowOpeningTest, DoubleClickWithoutASelectedRowOpensNothing)
{
    addMovie(demo::firstListedMovie(demo::Variant::LinkBlock));
    // A double-click selects the row it lands on; one in the empty part of
    // the list leaves the selection empty.
    QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {},
                       QPoint(20, m_list->viewport()->height() - 10));
    EXPECT_EQ(m_list->selectedRow(), -1);
    EXPECT_TRUE(openWindows(QStringLiteral("DetailWindow")).empty());
    // Nothing opened and no request reached the site, so the handler stopped before fetching
    // anything.
    EXPECT_TRUE(m_site.requests().empty());
}

} // namespace
