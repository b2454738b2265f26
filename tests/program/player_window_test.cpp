/*
 * Checks that clicking the play button on a newly loaded player window shows exactly one OK
 * message box with a fixed text. This holds whatever the edit box holds, including an empty box
 * and a full magnet link. The box text must stay unchanged, no address may be opened and no thread
 * started. Each entry gets its own log and toolkit, so nothing carries over between iterations.
 */
#include "program/forms.h"
#include "program/player_window.h"
#include "support/fake_toolkit.h"

#include <gtest/gtest.h>

using namespace brisma;
using namespace brisma::program;

namespace {

TEST(PlayerWindow, PlayAsksForACompleteEntryWhateverTheBoxHolds)
{
    const Text entries[] = {
        "请在此输入视频链接（thunder、ftp、http、ed2k、magnet、xplan、bt）",
        "",
        "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567",
    };
    for (const Text& entry : entries) {
        SCOPED_TRACE(entry);
        auto log = std::make_shared<test::EventLog>();
        test::FakeToolkit toolkit(log);
        ASSERT_TRUE(toolkit.loadForm(playerWindowForm(), std::make_shared<PlayerWindow>(toolkit)));
        const auto form = toolkit.lastForm("PlayerWindow");
        form->fakeEditBox("编辑框1").setText(entry);

        EXPECT_TRUE(form->fire("超级按钮_播放", platform::FormEvent::Clicked));

        const auto messages = toolkit.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, Text("请输入完整的信息"));
        EXPECT_EQ(messages[0].flags, platform::MessageOk);
        EXPECT_EQ(form->fakeEditBox("编辑框1").text(), entry);
        EXPECT_TRUE(toolkit.openedAddresses().empty());
        EXPECT_EQ(toolkit.threadsStarted(), 0);
    }
}

} // namespace
