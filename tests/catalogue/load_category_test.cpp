/*
 * Runs LoadCategory against the local demo site and against fake list, label and toolkit objects
 * that write into one shared event log. The site's faults are switched on per test with options.
 * Each test checks the rows left in the list, the message box texts, the visibility of the spinner
 * and status labels, and which index pages were requested. In successful runs the labels end
 * hidden and the success message shows. In failed runs the labels stay visible and the failure
 * message shows. Each load takes a run from a LoadSequence, and a later begin() supersedes the
 * earlier run; two tests start a second load from inside a hook to check this.
 */
#include "catalogue/load_category.h"

#include "demo-site/movies.h"
#include "platform/codepage.h"
#include "support/demo_site.h"
#include "support/fake_toolkit.h"
#include "support/loopback_socket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace brisma;
using namespace brisma::catalogue;

namespace {

// The log records box texts through gbkToUtf8, so these texts are compared in both forms below.
const Text successMessage = "双击电影可以查看详情";
const Text failureMessage = "获取最新电影失败";

// The category whose index path is "/3d/".
const Category& threeD()
{
    return categories()[4];
}

// One target per page, from firstPage to lastPage inclusive, in request order.
std::vector<std::string> indexTargets(std::string_view path, int firstPage, int lastPage)
{
    std::vector<std::string> targets;
    for (int page = firstPage; page <= lastPage; ++page) {
        targets.push_back(demo::indexPagePath(path, page));
    }
    return targets;
}

// The rows the list should hold for these pages of a category, in order.
std::vector<std::vector<Text>> expectedRows(std::string_view path, const std::vector<int>& pages,
                                            const Text& host)
{
    std::vector<std::vector<Text>> rows;
    for (int page : pages) {
        for (const demo::Movie* movie : demo::moviesOnPage(path, page)) {
            // Movies that are not listed are on the page but must never reach the list.
            if (movie->isListed()) {
                rows.push_back({movie->title, movie->date, demo::movieAddress(*movie, host)});
            }
        }
    }
    return rows;
}

// All ten pages except the one given. For example, pagesExcept(5) gives 1 to 4 and 6 to 10.
std::vector<int> pagesExcept(int left)
{
    std::vector<int> pages;
    for (int page = 1; page <= 10; ++page) {
        if (page != left) {
            pages.push_back(page);
        }
    }
    return pages;
}

// A port on 127.0.0.1 on which nothing listens.
int closedPort()
{
    return test::net::unusedLoopbackPort();
}

// The main window's list and loading indicator, as the loader sees them,
// with the indicator showing as a category click leaves it.
class LoadCategoryTest : public ::testing::Test
{
protected:
    // All fakes share one log, so the order of events across the list, the labels and the toolkit
    // can be checked.
    std::shared_ptr<test::EventLog> log = std::make_shared<test::EventLog>();
    test::FakeReportList list{log, "list"};
    // Both labels start visible, as a category click leaves them.
    test::FakeLabel spinner{log, "spinner", true};
    test::FakeLabel status{log, "status", true};
    test::FakeToolkit toolkit{log};
    CategoryView view{list, spinner, status, toolkit};
    // Each load calls begin() on this one sequence, so every new run supersedes the previous one.
    std::shared_ptr<LoadSequence> sequence = LoadSequence::create();

    void load(const Category& category, const Text& siteRoot)
    {
        LoadCategory(category, view, siteRoot, sequence->begin());
    }

    std::vector<Text> messageTexts() const
    {
        std::vector<Text> texts;
        for (const auto& message : toolkit.messages()) {
            EXPECT_EQ(message.flags, platform::MessageOk);
            texts.push_back(message.text);
        }
        return texts;
    }
};

TEST_F(LoadCategoryTest, FullRunListsTenMoviesOfEveryPage)
{
    test::DemoSite site;
    ASSERT_TRUE(site.started()) << site.error();

    load(threeD(), site.url());

    EXPECT_EQ(list.rows(), expectedRows("/3d/", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, site.host()));
    EXPECT_EQ(messageTexts(), std::vector<Text>{successMessage});
    EXPECT_FALSE(spinner.visible());
    EXPECT_FALSE(status.visible());
    EXPECT_EQ(site.requestedTargets(), indexTargets("/3d/", 1, 10));
    // The list is emptied before the first request, the indicator hidden
    // before the message.
    const auto events = log->events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "list.deleteAllRows");
    EXPECT_EQ(events.back(), "messageBox 0 " + platform::gbkToUtf8(successMessage));
    // Before the message box come exactly the two label hides, spinner first and then status.
    EXPECT_EQ(events[events.size() - 3], "spinner.visible 0");
    EXPECT_EQ(events[events.size() - 2], "status.visible 0");
}

TEST_F(LoadCategoryTest, EveryCategoryLoads)
{
    test::DemoSite site;
    ASSERT_TRUE(site.started()) << site.error();
    // Some pages of the catalogue write tbody in capitals; their movies must
    // be listed all the same.
    bool sawCapitalTbody = false;
    // The list keeps its fakes between categories. Its rows match one category only because each
    // load starts by emptying it.
    for (const Category& category : categories()) {
        SCOPED_TRACE(category.indexPath);
        for (int page = 1; page <= 10; ++page) {
            sawCapitalTbody |= demo::indexPageHasCapitalTbody(category.indexPath, page);
        }
        load(category, site.url());
        EXPECT_EQ(list.rows(),
                  expectedRows(category.indexPath, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, site.host()));
    }
    EXPECT_TRUE(sawCapitalTbody);
    // One success message per category, five in all.
    EXPECT_EQ(messageTexts(), std::vector<Text>(5, successMessage));
}

TEST_F(LoadCategoryTest, SurplusAddressShiftsNothing)
{
    // An extra address on page 1 comes after the twelve that pair with titles, so no row gets a
    // neighbour's address.
    test::DemoSite site({"--surplus-address", "/3d/:1"});
    ASSERT_TRUE(site.started()) << site.error();

    load(threeD(), site.url());

    EXPECT_EQ(list.rows(), expectedRows("/3d/", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, site.host()));
}

TEST_F(LoadCategoryTest, MismatchOnPageTwoEndsTheRun)
{
    test::DemoSite site({"--mismatch", "/3d/:2"});
    ASSERT_TRUE(site.started()) << site.error();

    load(threeD(), site.url());

    // Only page 1's rows remain. No page after 2 was requested, and the labels stay visible.
    EXPECT_EQ(list.rows(), expectedRows("/3d/", {1}, site.host()));
    EXPECT_EQ(messageTexts(), std::vector<Text>{failureMessage});
    EXPECT_TRUE(spinner.visible());
    EXPECT_TRUE(status.visible());
    EXPECT_EQ(site.requestedTargets(), indexTargets("/3d/", 1, 2));
}

TEST_F(LoadCategoryTest, MismatchOnPageFiveDropsOnlyThatPage)
{
    test::DemoSite site({"--mismatch", "/3d/:5"});
    ASSERT_TRUE(site.started()) << site.error();

    load(threeD(), site.url());

    // Here a mismatched page is dropped and the run goes on to page 10 and succeeds, unlike the
    // page 2 case above.
    EXPECT_EQ(list.rows(), expectedRows("/3d/", pagesExcept(5), site.host()));
    EXPECT_EQ(messageTexts(), std::vector<Text>{successMessage});
    EXPECT_FALSE(spinner.visible());
    EXPECT_EQ(site.requestedTargets(), indexTargets("/3d/", 1, 10));
}

TEST_F(LoadCategoryTest, DateCellsIndentedOneSpaceShortYieldNoDates)
{
    test::DemoSite site({"--misindent", "/3d/:6"});
    ASSERT_TRUE(site.started()) << site.error();

    load(threeD(), site.url());

    // Twelve titles against no dates: the page counts as mismatched.
    EXPECT_EQ(list.rows(), expectedRows("/3d/", pagesExcept(6), site.host()));
    EXPECT_EQ(messageTexts(), std::vector<Text>{successMessage});
}

TEST_F(LoadCategoryTest, UnreadableFirstPagesFailTheRun)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> siteOptions;
        // The last page requested. Every page before it must be fully listed.
        int failingPage;
    } cases[] = {
        {"misindented page 1", {"--misindent", "/3d/:1"}, 1},
        {"page 1 answered by a closed connection", {"--close", "/3d/"}, 1},
        {"page 3 answered with an error page", {"--fail500", "/3d/index_3.htm"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::DemoSite site(c.siteOptions);
        ASSERT_TRUE(site.started()) << site.error();
        auto log = std::make_shared<test::EventLog>();
        test::FakeReportList list{log, "list"};
        test::FakeLabel spinner{log, "spinner", true};
        test::FakeLabel status{log, "status", true};
        test::FakeToolkit toolkit{log};

        // Each case gets its own site and fakes, but a run from the shared sequence; its begin()
        // supersedes the previous case's finished run.
        LoadCategory(threeD(), {list, spinner, status, toolkit}, site.url(), sequence->begin());

        std::vector<int> goodPages;
        for (int page = 1; page < c.failingPage; ++page) {
            goodPages.push_back(page);
        }
        EXPECT_EQ(list.rows(), expectedRows("/3d/", goodPages, site.host()));
        ASSERT_EQ(toolkit.messages().size(), 1u);
        EXPECT_EQ(toolkit.messages()[0].text, failureMessage);
        EXPECT_TRUE(spinner.visible());
        EXPECT_EQ(site.requestedTargets(), indexTargets("/3d/", 1, c.failingPage));
    }
}

TEST_F(LoadCategoryTest, UnreachableSiteEmptiesTheListAndFails)
{
    // A row left from before shows that the list is emptied even when nothing loads.
    list.insertRow();
    list.setCell(0, 0, "left from before");

    load(threeD(), "http://127.0.0.1:" + std::to_string(closedPort()));

    EXPECT_TRUE(list.rows().empty());
    EXPECT_EQ(messageTexts(), std::vector<Text>{failureMessage});
    EXPECT_TRUE(spinner.visible());
    EXPECT_TRUE(status.visible());
}

TEST_F(LoadCategoryTest, NewerRunSupersedesTheOlderOne)
{
    test::DemoSite site;
    ASSERT_TRUE(site.started()) << site.error();
    const Category& older = categories()[0];
    const Category& newer = threeD();

    // The second click lands while the first load is appending its rows.
    std::thread newerLoad;
    std::atomic<bool> clicked{false};
    list.beforeInsert = [&] {
        // beforeInsert fires on every insert, including the newer run's own. The exchange makes
        // sure only one newer run is started.
        if (list.rowCount() == 15 && !clicked.exchange(true)) {
            // begin() is called here on the older run's thread, so the older run is superseded
            // before the newer thread even starts.
            auto run = sequence->begin();
            newerLoad = std::thread([&, run] { LoadCategory(newer, view, site.url(), run); });
        }
    };
    load(older, site.url());
    newerLoad.join();

    // Only the newer category's rows remain, and only one success message shows: the superseded
    // run shows none.
    EXPECT_EQ(list.rows(), expectedRows("/3d/", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, site.host()));
    EXPECT_EQ(messageTexts(), std::vector<Text>{successMessage});
    EXPECT_FALSE(spinner.visible());
    // The older run asked for no page after it was superseded.
    const auto targets = site.requestedTargets();
    // Page 3 of the older category's index, which a run that kept going would have asked for.
    EXPECT_EQ(std::count(targets.begin(), targets.end(), std::string("/ys/index_3.htm")), 0);
}

TEST_F(LoadCategoryTest, ANewerRunWaitsForTheBoxOfTheRunBeforeIt)
{
    // The older run's box describes the list as that run left it: a click
    // that lands while the box opens must not empty the list under it.
    const Text unreachable = "http://127.0.0.1:" + std::to_string(closedPort());
    std::thread newerLoad;
    std::atomic<bool> clicked{false};
    bool emptiedWhileBoxOpen = false;
    // The fake toolkit calls this hook while a box is open. It also fires for the newer run's own
    // box, which the exchange skips.
    toolkit.whileBoxOpen = [&](const Text&) {
        if (clicked.exchange(true)) {
            return;
        }
        auto run = sequence->begin();
        newerLoad = std::thread([&, run] { LoadCategory(threeD(), view, unreachable, run); });
        // The newer run's first step is emptying the list; give it time to
        // happen, which it must not while this box is open.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < deadline && !emptiedWhileBoxOpen) {
            // The older run has already emptied the list once, so a second deleteAllRows means the
            // newer run emptied it.
            emptiedWhileBoxOpen = log->eventsStartingWith("list.deleteAllRows").size() > 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };

    load(categories()[0], unreachable);
    newerLoad.join();

    EXPECT_FALSE(emptiedWhileBoxOpen);
    // Both runs fail on the closed port, and the older run's message comes first.
    EXPECT_EQ(messageTexts(), (std::vector<Text>{failureMessage, failureMessage}));
}

} // namespace
