/*
 * Drives MainWindow through a fake toolkit and a recording skin. Hooks replace the update check
 * and the category load: the check records how many tints came before it, and each load records
 * its request from its worker thread. With m_holdLoads set, each load hook blocks on a condition
 * variable, so a test can start a second load while the first still runs. The destructor must
 * release held loads before joining threads, or the join would wait on a hook that never returns.
 * The event log keeps the order of toolkit calls, which tests compare exactly.
 */
#include "platform/codepage.h"
#include "program/forms.h"
#include "program/glyph_text.h"
#include "program/main_window.h"
#include "resources/resources.h"
#include "support/fake_toolkit.h"
#include "support/recording_skin.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace brisma;
using namespace brisma::program;
using platform::FormEvent;

namespace {

// What the category loads were asked to do, from their worker threads.
struct StartedLoad
{
    Text indexPath;
    Text siteRoot;
    // Kept so a test can ask whether this run is still the current one after later clicks.
    catalogue::LoadSequence::Run run;
};

class MainWindowTest : public ::testing::Test
{
protected:
    MainWindowTest() { m_hosts.movieSite = "movies.example.test:8080"; }

    ~MainWindowTest() override
    {
        // Releasing first matters: a hook still waiting on m_holdLoads would leave joinThreads
        // blocked forever.
        releaseLoads();
        m_toolkit.joinThreads();
    }

    MainWindowHooks hooks()
    {
        MainWindowHooks hooks;
        // Records the tint count at call time, so a result of 0 proves the check ran before any
        // tinting.
        hooks.checkForUpdate = [this] {
            m_log->add("checkForUpdate");
            m_tintsAtUpdateCheck = static_cast<int>(m_skin.tints().size());
            return m_updateCheckPasses;
        };
        // Runs on a worker thread. It records the request under the lock, wakes waitForLoads, then
        // blocks while m_holdLoads is true; by default the flag is false and the hook returns at
        // once.
        hooks.loadCategory = [this](const catalogue::Category& category,
                                    const catalogue::CategoryView&, const Text& siteRoot,
                                    const catalogue::LoadSequence::Run& run) {
            std::unique_lock lock(m_mutex);
            m_loads.push_back({category.indexPath, siteRoot, run});
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_holdLoads; });
        };
        return hooks;
    }

    // Loads MainWindow from its form, as start-up does.
    std::shared_ptr<test::FakeForm> load()
    {
        m_toolkit.loadForm(mainWindowForm(),
                           std::make_shared<MainWindow>(m_toolkit, m_skin, m_hosts, hooks()));
        return m_toolkit.lastForm("MainWindow");
    }

    static MainWindow& handlers(test::FakeForm& form)
    {
        // A reference dynamic_cast throws std::bad_cast if the form's handlers are not a
        // MainWindow.
        return dynamic_cast<MainWindow&>(form.handlers());
    }

    // The count is cumulative, because m_loads is never cleared within a test. The result is a
    // copy taken under the lock.
    std::vector<StartedLoad> waitForLoads(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_loads.size() >= count; });
        return m_loads;
    }

    void releaseLoads()
    {
        // The flag changes under the lock so that a hook between its check and its wait cannot
        // miss the notification.
        std::lock_guard lock(m_mutex);
        m_holdLoads = false;
        m_changed.notify_all();
    }

    std::shared_ptr<test::EventLog> m_log = std::make_shared<test::EventLog>();
    test::FakeToolkit m_toolkit{m_log};
    test::RecordingSkin m_skin;
    Hosts m_hosts = Hosts::build();
    bool m_updateCheckPasses = true;
    // -1 means the update check never ran.
    int m_tintsAtUpdateCheck = -1;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<StartedLoad> m_loads;
    // While true, each loadCategory hook blocks until releaseLoads.
    bool m_holdLoads = false;
};

TEST_F(MainWindowTest, CreationChecksForUpdatesFirstThenTintsAndInstallsTheGlyphFont)
{
    auto form = load();
    ASSERT_TRUE(form->opened());
    EXPECT_EQ(m_tintsAtUpdateCheck, 0);
    EXPECT_EQ(m_skin.tints(), (std::vector<std::tuple<int, int, int>>{{120, 90, 40}}));
    EXPECT_EQ(m_log->events(),
              (std::vector<std::string>{
                  "loadForm MainWindow", "checkForUpdate",
                  "addMemoryFont " + std::to_string(resources::load("setup-glyphs.ttf").size()),
                  "标签1.fontFaceName Setup"}));
    // Handle 1 is the fake's handle for an added font; the other tests show 0 when none was added.
    EXPECT_EQ(handlers(*form).fontHandle(), 1);
    EXPECT_EQ(handlers(*form).glyphCounter(), MainWindow::firstGlyph);
    EXPECT_GT(resources::load("setup-glyphs.ttf").size(), 0u);
}

TEST_F(MainWindowTest, AFailedUpdateCheckStopsTheCreation)
{
    m_updateCheckPasses = false;
    auto form = load();
    EXPECT_FALSE(form->opened());
    EXPECT_TRUE(m_skin.tints().empty());
    // The window goes unseen; the font it never added is "removed" as 0.
    EXPECT_TRUE(m_log->eventsStartingWith("addMemoryFont").empty());
    EXPECT_EQ(m_log->eventsStartingWith("removeMemoryFont"),
              std::vector<std::string>{"removeMemoryFont 0"});
    EXPECT_TRUE(m_log->eventsStartingWith("标签1").empty());
}

TEST_F(MainWindowTest, DestructionRemovesTheMemoryFontEvenWhenNoneWasAdded)
{
    // Each pass uses its own toolkit but shares m_log, so the log accumulates and only its last
    // removal belongs to this pass.
    for (const bool fontFails : {false, true}) {
        SCOPED_TRACE(fontFails);
        test::FakeToolkit toolkit(m_log);
        toolkit.failMemoryFonts = fontFails;
        toolkit.loadForm(mainWindowForm(),
                         std::make_shared<MainWindow>(toolkit, m_skin, m_hosts, hooks()));
        const auto form = toolkit.lastForm("MainWindow");
        ASSERT_TRUE(form->opened());
        // The face name is set even when the fake refuses the memory font.
        EXPECT_EQ(form->fakeLabel("标签1").fontFaceName(), "Setup");
        toolkit.runMessageLoop();
        // After the message loop, the last removal logged carries 1 if the font was added and 0 if
        // it was refused.
        EXPECT_EQ(m_log->eventsStartingWith("removeMemoryFont").back(),
                  fontFails ? "removeMemoryFont 0" : "removeMemoryFont 1");
    }
}

TEST_F(MainWindowTest, ACategoryClickColoursTheListShowsTheIndicatorTintsAndStartsALoad)
{
    std::size_t loads = 0;
    for (const catalogue::Category& category : catalogue::categories()) {
        SCOPED_TRACE(category.indexPath);
        // A fresh form for each category, all in the same toolkit, so load counts keep rising.
        auto form = load();
        ASSERT_TRUE(form->fire(category.buttonName, FormEvent::Clicked));

        const test::FakeReportList& list = form->fakeReportList("超级列表框1");
        EXPECT_EQ(list.backgroundColour(), category.listColour);
        EXPECT_EQ(list.textBackgroundColour(), category.listColour);
        EXPECT_EQ(list.textColour(), rgb(255, 255, 255));
        EXPECT_TRUE(form->fakeLabel("标签1").visible());
        EXPECT_TRUE(form->fakeLabel("标签2").visible());
        EXPECT_EQ(m_skin.tints().back(),
                  std::make_tuple(category.hue, category.saturation, category.value));

        const auto started = waitForLoads(++loads);
        EXPECT_EQ(started.back().indexPath, category.indexPath);
        EXPECT_EQ(started.back().siteRoot, "http://movies.example.test:8080");
    }
    // Colours, then the indicator, then the tint, then the thread.
    const auto events = m_log->events();
    // rgb(0, 163, 0) is 超级按钮_3D's normal colour, so this finds that click. The six events after it
    // show the order; tints go to the skin, not the log.
    const auto click = std::find(events.begin(), events.end(),
                                 "超级列表框1.backgroundColour " + std::to_string(rgb(0, 163, 0)));
    ASSERT_NE(click, events.end());
    EXPECT_EQ(std::vector<std::string>(click, click + 6),
              (std::vector<std::string>{
                  "超级列表框1.backgroundColour " + std::to_string(rgb(0, 163, 0)),
                  "超级列表框1.textBackgroundColour " + std::to_string(rgb(0, 163, 0)),
                  "超级列表框1.textColour " + std::to_string(rgb(255, 255, 255)), "标签1.visible 1",
                  "标签2.visible 1", "startThread"}));
}

TEST_F(MainWindowTest, ASecondClickWhileTheFirstLoadRunsStartsASecondLoad)
{
    // Set before the first click so the first load stays blocked in its hook while the second
    // click happens.
    m_holdLoads = true;
    auto form = load();
    form->fire("超级按钮_3D", FormEvent::Clicked);
    waitForLoads(1);
    form->fire("超级按钮_3D", FormEvent::Clicked);
    const auto started = waitForLoads(2);

    EXPECT_EQ(m_toolkit.threadsStarted(), 2);
    // The second click makes the first run stale; only the newest run reports as current.
    EXPECT_FALSE(started[0].run.isCurrent());
    EXPECT_TRUE(started[1].run.isCurrent());
    // Three tints: one at creation and one for each click.
    EXPECT_EQ(m_skin.tints().size(), 3u);
}

TEST_F(MainWindowTest, TheLoadWritesToTheWindowsListAndIndicator)
{
    // The real loader, against a site nobody answers: it empties the list
    // and, failing on page 1, tells the user and leaves the indicator on.
    m_hosts.movieSite = "127.0.0.1:1";
    m_toolkit.loadForm(mainWindowForm(),
                       std::make_shared<MainWindow>(m_toolkit, m_skin, m_hosts, MainWindowHooks{}));
    auto form = m_toolkit.lastForm("MainWindow");
    ASSERT_TRUE(form->opened());
    // A row inserted in advance, so a count of 0 afterwards proves the load emptied the list.
    form->fakeReportList("超级列表框1").insertRow();

    form->fire("超级按钮_最新电影", FormEvent::Clicked);
    // Waits for the load's thread to finish before inspecting the window.
    m_toolkit.joinThreads();

    EXPECT_EQ(form->fakeReportList("超级列表框1").rowCount(), 0);
    ASSERT_EQ(m_toolkit.messages().size(), 1u);
    EXPECT_EQ(m_toolkit.messages()[0].text, "获取最新电影失败");
    EXPECT_TRUE(form->fakeLabel("标签1").visible());
}

TEST_F(MainWindowTest, TheGlyphStepsThroughItsCodePointsThenPauses)
{
    auto form = load();
    const test::FakeLabel& spinner = form->fakeLabel("标签1");
    const test::FakeTimer& step = form->fakeTimer("时钟1");
    const test::FakeTimer& pause = form->fakeTimer("时钟2");
    EXPECT_EQ(step.period(), 30);
    EXPECT_EQ(pause.period(), 0);

    // The first step shows U+E052, which code page 936 holds as AA F3.
    form->fire("时钟1", FormEvent::Periodic);
    EXPECT_EQ(spinner.caption(), "\xAA\xF3");
    EXPECT_EQ(handlers(*form).glyphCounter(), 0xE053);

    // Steps 0xE053 to 0xE0CA, which is 120 ticks. The ASSERT stops at the first wrong glyph rather
    // than reporting the rest.
    for (int codePoint = 0xE053; codePoint < 0xE0CB; ++codePoint) {
        form->fire("时钟1", FormEvent::Periodic);
        ASSERT_EQ(platform::gbkToUtf16(spinner.caption()),
                  std::u16string(1, static_cast<char16_t>(codePoint)));
    }
    EXPECT_EQ(handlers(*form).glyphCounter(), 0xE0CB);
    EXPECT_EQ(step.period(), 30);

    // The step that shows U+E0CB replaces it by a space and pauses.
    form->fire("时钟1", FormEvent::Periodic);
    EXPECT_EQ(spinner.caption(), " ");
    // The counter wraps back to 0xE052, the first glyph shown, ready for the next cycle.
    EXPECT_EQ(handlers(*form).glyphCounter(), 0xE052);
    EXPECT_EQ(step.period(), 0);
    EXPECT_EQ(pause.period(), 250);
    // Stopping the step timer is the last event this tick logs.
    EXPECT_EQ(m_log->events().back(), "时钟1.period 0");

    // The pause tick restarts the step timer at 30 and stops itself, and the next step shows the
    // first glyph again.
    form->fire("时钟2", FormEvent::Periodic);
    EXPECT_EQ(step.period(), 30);
    EXPECT_EQ(pause.period(), 0);
    form->fire("时钟1", FormEvent::Periodic);
    EXPECT_EQ(spinner.caption(), "\xAA\xF3");
    // The indicator stays hidden all along: only a category click shows it.
    EXPECT_FALSE(spinner.visible());
}

TEST(GlyphText, PrivateUseCodePointsBecomeUserDefinedCodes)
{
    EXPECT_EQ(glyphText(0xE052), "\xAA\xF3");
    // The last code point survives a round trip through code page 936, and plain ASCII passes
    // through unchanged.
    EXPECT_EQ(platform::gbkToUtf16(glyphText(0xE0CB)), std::u16string(1, u'\xE0CB'));
    EXPECT_EQ(glyphText('A'), "A");
}

TEST_F(MainWindowTest, DoubleClickOpensTheDetailWindowOnlyWithARowSelected)
{
    auto form = load();
    test::FakeReportList& list = form->fakeReportList("超级列表框1");
    // With no row selected, the double click opens nothing.
    form->fire("超级列表框1", FormEvent::DoubleClicked);
    EXPECT_EQ(m_toolkit.lastForm("DetailWindow"), nullptr);

    // insertRow on the empty list gives row 0, which is then selected.
    list.setCell(list.insertRow(), 0, "电影");
    list.select(0);
    form->fire("超级列表框1", FormEvent::DoubleClicked);
    const auto detail = m_toolkit.lastForm("DetailWindow");
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->opened());
    EXPECT_EQ(detail->fakeWindow().caption(), "电影");
    // The main window and the one detail window.
    EXPECT_EQ(m_toolkit.forms().size(), 2u);
}

TEST_F(MainWindowTest, PlayerButtonOpensThePlayerAndTheHiddenButtonDoesNothing)
{
    auto form = load();
    form->fire("超级按钮_免费云播", FormEvent::Clicked);
    ASSERT_NE(m_toolkit.lastForm("PlayerWindow"), nullptr);
    // Each click loads a window of its own.
    form->fire("超级按钮_免费云播", FormEvent::Clicked);
    // The main window plus one player window for each of the two clicks.
    EXPECT_EQ(m_toolkit.forms().size(), 3u);

    const auto before = m_log->events().size();
    // The click is handled but logs nothing and starts no thread; in the form table this button
    // sits at left 1404, beyond the window's width of 781.
    EXPECT_TRUE(form->fire("超级按钮_迅雷会员", FormEvent::Clicked));
    EXPECT_EQ(m_log->events().size(), before);
    EXPECT_EQ(m_toolkit.threadsStarted(), 0);
}

} // namespace
