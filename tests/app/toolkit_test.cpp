/*
 * Tests the Qt toolkit layer: message boxes built from platform flags, calls from worker threads
 * carried over to the user-interface thread, counting of worker threads, URL reads and file
 * writes. A message box blocks in its own event loop, so the tests arrange the answer beforehand
 * with answerNextBox. Its timer fires from inside that loop and presses the button. Worker tests
 * spin the user-interface thread themselves with test::processEventsUntil so the carried calls can
 * run there. Once the message loop has ended, later worker calls are expected to return at once
 * with -1 or AnswerCancel and change nothing. ReadUrl tests talk to a scripted raw HTTP server,
 * and WriteFile tests work in a temporary folder.
 */
#include "app/controls.h"
#include "app/message_box.h"
#include "app/qt_conversions.h"
#include "app/report_list.h"
#include "app_test_support.h"
#include "support/raw_http_server.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <thread>
#include <unistd.h>

using namespace brisma;
using namespace brisma::app;
using namespace std::chrono_literals;

namespace {

// Presses `button` on the first message box that shows up, from inside
// whatever event loop is running; records the box's text and format first.
void answerNextBox(QMessageBox::StandardButton button, QString* text = nullptr,
                   Qt::TextFormat* format = nullptr)
{
    // The timer has no parent and is freed only through the deleteLater below. Until a box is
    // visible it fires every 5 ms and does nothing, so it can be armed before the blocking call
    // that shows the box.
    auto* poll = new QTimer;
    // poll is the context object, so the connection dies with the timer. The slot runs on the
    // thread that created the timer, which is the test's user-interface thread.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, button, text, format] {
        QMessageBox* box = test::visibleMessageBox();
        if (box == nullptr) {
            return;
        }
        if (text != nullptr) {
            *text = box->text();
        }
        if (format != nullptr) {
            *format = box->textFormat();
        }
        // Scheduled for deletion before the click, because the click ends the box's loop and
        // control goes back to the code that may show the next box. That box is left for the next
        // answerNextBox call.
        poll->deleteLater();
        // Escape is not a button on these boxes. Here it means "press the Escape key", and the box
        // decides which answer that gives.
        if (button == QMessageBox::Escape) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            box->button(button)->click();
        }
    });
    poll->start(5);
}

// One row of the expected mapping from platform message flags to the buttons and icon of the box
// that createMessageBox builds.
struct BoxCase
{
    int flags;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon;
};

TEST(MessageBox, FlagsGiveButtonsIconAndTheCaption)
{
    const BoxCase cases[] = {
        {platform::MessageOk, QMessageBox::Ok, QMessageBox::NoIcon},
        {platform::MessageYesNoQuestion, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question},
        {platform::MessageOkInformation, QMessageBox::Ok, QMessageBox::Information},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.flags);
        // The box is never shown; only its setup is checked. The caller owns the returned box,
        // hence the unique_ptr.
        std::unique_ptr<QMessageBox> box(createMessageBox("内容", c.flags));
        EXPECT_EQ(box->standardButtons(), c.buttons);
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->windowTitle(), QStringLiteral(u"信息："));
        EXPECT_EQ(box->text(), QStringLiteral(u"内容"));
        EXPECT_EQ(box->parentWidget(), nullptr);
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    }
}

// One case: the flags passed to messageBox, the button pressed (or Escape, see answerNextBox), and
// the platform answer messageBox must return.
struct AnswerCase
{
    int flags;
    QMessageBox::StandardButton press;
    int answer;
};

TEST(MessageBox, AnswersOnTheUserInterfaceThread)
{
    const AnswerCase cases[] = {
        {platform::MessageOk, QMessageBox::Ok, platform::AnswerOk},
        {platform::MessageYesNoQuestion, QMessageBox::Yes, platform::AnswerYes},
        {platform::MessageYesNoQuestion, QMessageBox::No, platform::AnswerNo},
        // Escape on a Yes/No box counts as No; on an OK box as OK.
        {platform::MessageYesNoQuestion, QMessageBox::Escape, platform::AnswerNo},
        {platform::MessageOkInformation, QMessageBox::Escape, platform::AnswerOk},
    };
    // One toolkit serves every case, so each case's poll timer must be used up by its own box
    // before the next case arms another.
    test::TestToolkit toolkit;
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.press);
        // Armed before the call because messageBox does not return until the box is answered.
        answerNextBox(c.press);
        EXPECT_EQ(toolkit.messageBox("问题", c.flags), c.answer);
    }
}

TEST(MessageBox, TextIsNeverMarkup)
{
    // text() gives back the source whatever the format; only the format
    // tells whether the box draws the tags or reads them.
    test::TestToolkit toolkit;
    QString shown;
    // AutoText serves as "not recorded yet", since the expected format is PlainText.
    Qt::TextFormat format = Qt::AutoText;
    answerNextBox(QMessageBox::Ok, &shown, &format);
    toolkit.messageBox("<b>粗体</b>&amp;", platform::MessageOk);
    EXPECT_EQ(shown, QStringLiteral(u"<b>粗体</b>&amp;"));
    EXPECT_EQ(format, Qt::PlainText);

    // A worker's box is made on the user-interface thread by another path.
    format = Qt::AutoText;
    answerNextBox(QMessageBox::Ok, &shown, &format);
    std::thread worker([&] { toolkit.messageBox("<i>斜体</i>", platform::MessageOk); });
    // The box for a worker is created on this thread, so the test spins events until the poll has
    // recorded a format.
    ASSERT_TRUE(test::processEventsUntil([&] { return format != Qt::AutoText; }));
    worker.join();
    EXPECT_EQ(format, Qt::PlainText);
}

TEST(MessageBox, FromAWorkerBlocksOnlyThatWorker)
{
    test::TestToolkit toolkit;
    // answer stays -1 until the worker's messageBox call returns.
    std::atomic<int> answer{-1};
    std::thread worker(
        [&] { answer = toolkit.messageBox("来自线程", platform::MessageYesNoQuestion); });

    // Only the box appearing is awaited. Nothing answers it, so the worker stays blocked in
    // messageBox.
    ASSERT_TRUE(test::processEventsUntil([] { return test::visibleMessageBox() != nullptr; }));
    // The user-interface thread is free while the worker waits: its timers run.
    bool timerRan = false;
    QTimer::singleShot(1, [&] { timerRan = true; });
    EXPECT_TRUE(test::processEventsUntil([&] { return timerRan; }));
    EXPECT_EQ(answer.load(), -1);

    QMessageBox* box = test::visibleMessageBox();
    EXPECT_EQ(box->text(), QStringLiteral(u"来自线程"));
    // Clicking on the test thread releases the worker, and its answer arrives shortly after.
    box->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return answer.load() != -1; }));
    worker.join();
    EXPECT_EQ(answer.load(), platform::AnswerYes);
}

TEST(WorkerCalls, TakeEffectBeforeTheyReturn)
{
    test::TestToolkit toolkit;
    ReportListWidget widget;
    widget.setColumns({{"标题", 100}, {"日期", 50}});
    QtReportList list(&widget);

    std::atomic<bool> calling{false};
    std::atomic<bool> returned{false};
    // -2 differs from the expected 0 and from the -1 a dropped call returns, so a stale value
    // cannot pass.
    std::atomic<int> row{-2};
    std::thread worker([&] {
        calling = true;
        row = list.insertRow();
        list.setCell(0, 1, "二〇二四");
        returned = true;
    });
    while (!calling) {
        std::this_thread::yield();
    }
    // Without the user-interface thread the calls cannot finish.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(returned.load());

    ASSERT_TRUE(test::processEventsUntil([&] { return returned.load(); }));
    worker.join();
    // The first row of an empty list has index 0.
    EXPECT_EQ(row.load(), 0);
    EXPECT_EQ(widget.rowCount(), 1);
    EXPECT_EQ(widget.cell(0, 1), "二〇二四");
}

// Ends the toolkit's message loop as soon as it runs.
int runAndEndMessageLoop(QtToolkit& toolkit)
{
    // A zero-delay single shot fires as soon as the loop starts, so runMessageLoop returns almost
    // at once.
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    return toolkit.runMessageLoop();
}

TEST(WorkerCalls, DoNothingOnceTheMessageLoopHasEnded)
{
    test::TestToolkit toolkit;
    ReportListWidget widget;
    widget.setColumns({{"标题", 100}});
    QtReportList list(&widget);
    QLabel labelWidget;
    // Kept hidden so that a late setVisible(true) reaching it would be visible in the check below.
    labelWidget.hide();
    QtLabel label(&labelWidget);
    runAndEndMessageLoop(toolkit);

    // std::async gives a future that can be waited on with a limit, so a call that hangs fails the
    // test after 5 s instead of blocking it.
    auto calls = std::async(std::launch::async, [&] {
        const int row = list.insertRow();
        list.setCell(0, 0, "晚了");
        label.setVisible(true);
        const int answer = toolkit.messageBox("晚了", platform::MessageOk);
        return std::pair(row, answer);
    });
    ASSERT_EQ(calls.wait_for(5s), std::future_status::ready)
        << "a call waited for a loop that is gone";
    const auto [row, answer] = calls.get();
    // -1 for the row and AnswerCancel for the box are what the toolkit returns for calls it drops.
    EXPECT_EQ(row, -1);
    EXPECT_EQ(answer, platform::AnswerCancel);
    EXPECT_EQ(widget.rowCount(), 0);
    EXPECT_TRUE(labelWidget.isHidden());
    EXPECT_EQ(test::visibleMessageBox(), nullptr);
}

TEST(WorkerCalls, AWorkerWaitingForAnAnswerIsReleasedWhenTheLoopEnds)
{
    test::TestToolkit toolkit;
    auto answer = std::async(std::launch::async, [&] {
        return toolkit.messageBox("等待中", platform::MessageYesNoQuestion);
    });
    // Quits the loop as soon as the worker's box is visible, so the box is never answered by a
    // click.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        if (test::visibleMessageBox() != nullptr) {
            poll->deleteLater();
            QCoreApplication::quit();
        }
    });
    poll->start(5);
    toolkit.runMessageLoop();

    ASSERT_EQ(answer.wait_for(5s), std::future_status::ready);
    // No button was pressed, so the only requirement is that the worker did not get Yes.
    EXPECT_NE(answer.get(), platform::AnswerYes);
    EXPECT_EQ(test::visibleMessageBox(), nullptr);
}

TEST(WorkerThreads, StartReturnsAtOnceAndTheThreadRunsOnItsOwn)
{
    test::TestToolkit toolkit;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> finished{false};
    // The shared_future is copied into the thread's function, so the thread waits on its own copy.
    toolkit.startThread([released, &finished] {
        released.wait();
        finished = true;
    });
    // The thread is counted while it is still blocked on released.
    EXPECT_EQ(toolkit.runningThreads(), 1);
    EXPECT_FALSE(finished.load());
    release.set_value();
    // Waiting on runningThreads rather than on finished checks that the toolkit's count falls once
    // the body has returned.
    ASSERT_TRUE(test::processEventsUntil([&] { return toolkit.runningThreads() == 0; }));
    EXPECT_TRUE(finished.load());
}

TEST(ReadUrl, GivesTheBodyWhateverTheStatus)
{
    // The length is given explicitly so the embedded NUL and the bytes after it stay in the
    // string; construction from a C string would stop at the NUL.
    const std::string body("版本\0二进制", 11);
    test::RawHttpServer server([&](const std::string& request) {
        const std::string status =
            test::RawHttpServer::target(request) == "/missing" ? "404 Not Found" : "200 OK";
        // Both paths get the same body, so the 404 case shows that the body is returned whatever
        // the status.
        return test::ScriptedReply{test::RawHttpServer::response(status, "", body)};
    });
    test::TestToolkit toolkit;
    EXPECT_EQ(toolkit.readUrl(server.url("/vorpel.txt")), Bytes(body.begin(), body.end()));
    EXPECT_EQ(toolkit.readUrl(server.url("/missing")), Bytes(body.begin(), body.end()));
}

TEST(ReadUrl, IsEmptyOnFailure)
{
    test::RawHttpServer server([](const std::string&) {
        // Content-Length promises 100 bytes, but only 5 are sent before the reply ends.
        return test::ScriptedReply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort", true};
    });
    test::TestToolkit toolkit;
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(test::RawHttpServer::closedPort()) + "/";
    const Text addresses[] = {
        refused,                  // nothing listens
        server.url("/cut-short"), // connection closed before the whole body
        "file:///etc/hostname",   // not a web address
        "ftp://127.0.0.1/x",
        "",
    };
    for (const Text& address : addresses) {
        SCOPED_TRACE(address);
        // Every address, including the empty one, must give an empty byte array rather than
        // partial data.
        EXPECT_TRUE(toolkit.readUrl(address).empty());
    }
}

TEST(WriteFile, ReplacesTheFileWhileAReaderKeepsTheOldOne)
{
    test::TemporaryFolder folder;
    const std::string path = folder.path() + "/jedata.dll";
    // The old contents start with "old". A reader still seeing those bytes after the write proves
    // that the file was replaced, not rewritten in place.
    test::writeTextFile(path, "old contents, longer than the new ones");
    const int reader = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);

    test::TestToolkit toolkit;
    // Binary contents with zero bytes must be written whole, not cut at the first zero.
    const Bytes contents = {'M', 'Z', 0, 1, 2};
    EXPECT_TRUE(toolkit.writeFile(path, contents));

    EXPECT_EQ(test::readFile(path), std::string("MZ\0\1\2", 5));
    char old[3] = {};
    // The descriptor opened before the write still refers to the replaced file.
    EXPECT_EQ(::read(reader, old, 3), 3);
    EXPECT_EQ(std::string(old, 3), "old");
    ::close(reader);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(WriteFile, FailsIntoAMissingFolderAndLeavesNothing)
{
    test::TemporaryFolder folder;
    test::TestToolkit toolkit;
    // The folder named in the path does not exist, so the write fails and must leave no temporary
    // file in the parent folder.
    EXPECT_FALSE(toolkit.writeFile(folder.path() + "/missing/win8.she", {'x'}));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(RuntimeErrorBox, ShowsItsTextAsPlainTextAndBlocksUntilDismissed)
{
    test::TestToolkit toolkit;
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    answerNextBox(QMessageBox::Ok, &shown, &format);
    toolkit.runtimeErrorBox("找不到<b>jedata.dll</b>");
    EXPECT_EQ(shown, QStringLiteral(u"找不到<b>jedata.dll</b>"));
    EXPECT_EQ(format, Qt::PlainText);
    // The box alone does not end the program; the caller decides.
    EXPECT_FALSE(toolkit.exitCode().has_value());
}

} // namespace
