#include "details/clean_synopsis.h"

#include "platform/com.h"
#include "platform/testing/com_testing.h"

#include <gtest/gtest.h>

using namespace brisma;
using brisma::details::CleanSynopsis;
namespace com = brisma::platform::com;

namespace {

struct Case
{
    const char* name;
    Text text;
    Text trimmed;
    Text result;
};

TEST(CleanSynopsis, TrimsOneLineBreakEachEndAndRemovesBlankLines)
{
    const Case cases[] = {
        {"blank line between two lines", "\r\nA\r\n\r\nB\r\n", "A\r\n\r\nB", "A\r\nB"},
        {"a line of spaces goes with the empty line", "A\r\n \r\n\r\nB", "A\r\n \r\n\r\nB",
         "A\r\nB"},
        {"only one pair comes off the front", "\r\n\r\nA", "\r\nA", "\r\nA"},
        {"only one pair comes off the back", "A\r\n\r\n", "A\r\n", "A\r\n"},
        {"a single line break stays", "A\r\nB", "A\r\nB", "A\r\nB"},
        {"spaces opening a line of text stay", "A\r\n  B", "A\r\n  B", "A\r\n  B"},
        {"spaces closing a line of text stay", "A  \r\n\t\r\nB", "A  \r\n\t\r\nB", "A  \r\nB"},
        {"a line break alone", "\r\n", "", ""},
        {"LF then CR is removed whole", "\n\r", "\n\r", ""},
        {"empty", "", "", ""},
        {"GBK text", "\r\n影片\r\n\r\n简介\r\n", "影片\r\n\r\n简介", "影片\r\n简介"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text text = c.text;
        EXPECT_EQ(CleanSynopsis(text), c.result);
        EXPECT_EQ(text, c.trimmed);
    }
}

// Paragraphs of GBK text with blank lines, lines of spaces and tabs between
// them, and the same paragraphs one line break apart.
struct Paragraphs
{
    Text synopsis;
    Text cleaned;
};

Paragraphs paragraphs(int count)
{
    const Text line = "影片简介：第一段的文字。  ";
    const Text gaps[] = {"\r\n\r\n", "\r\n  \r\n\r\n", "\r\n\t\r\n \r\n", "\r\n"};
    Paragraphs result{"\r\n", ""};
    for (int i = 0; i < count; ++i) {
        result.synopsis += line + gaps[i % 4];
        result.cleaned += line + "\r\n";
    }
    result.synopsis += line + "\r\n";
    result.cleaned += line;
    return result;
}

TEST(CleanSynopsis, LongSynopsesAreCleanedInFull)
{
    for (int count : {300, 20'000}) {
        SCOPED_TRACE(count);
        const Paragraphs p = paragraphs(count);
        Text text = p.synopsis;
        // Not EXPECT_EQ: a failure would print the whole synopsis.
        EXPECT_TRUE(CleanSynopsis(text) == p.cleaned);
        EXPECT_TRUE(text == p.synopsis.substr(2, p.synopsis.size() - 4));
    }
}

// A run of line feeds with no CR after it is left alone; each of its line
// feeds starts a scan to the end of the run, so a long one is hostile.
TEST(CleanSynopsis, ARunOfLineFeedsOfOrdinaryLengthIsLeftAlone)
{
    const Text run(500, '\n');
    Text text = "A" + run + "B\r\n\r\nC";
    EXPECT_TRUE(CleanSynopsis(text) == "A" + run + "B\r\nC");
}

// The engine gives up on a hostile synopsis as it does on a pattern it
// rejects: the result is empty, and the caller still gets the trimmed text
// (the detail window then shows an empty synopsis, not "no information").
TEST(CleanSynopsis, GivesEmptyForASynopsisTheEngineGivesUpOnButStillTrims)
{
#ifdef _WIN32
    // The step budget belongs to the Linux engine; the system's
    // VBScript.RegExp has none, so such a subject only runs long there.
    GTEST_SKIP() << "the Windows engine has no step budget";
#endif
    for (int lineFeeds : {10'000, 60'000}) {
        SCOPED_TRACE(lineFeeds);
        const Text hostile = Text(static_cast<std::size_t>(lineFeeds), '\n') + "x\r";
        Text text = "\r\n" + hostile + "\r\n";
        EXPECT_EQ(CleanSynopsis(text), "");
        EXPECT_TRUE(text == hostile);
    }
}

TEST(CleanSynopsis, GivesEmptyWhenTheEngineIsUnavailableButStillTrims)
{
    com::ScopedCreationFailure failure("VBScript.RegExp");
    Text text = "\r\nA\r\nB\r\n";
    EXPECT_EQ(CleanSynopsis(text), "");
    EXPECT_EQ(text, "A\r\nB");
}

TEST(CleanSynopsis, LeavesTheThreadsComStateAsItFoundIt)
{
    const int before = com::initialisationCount();
    Text text = "A\r\n\r\nB";
    CleanSynopsis(text);
    EXPECT_EQ(com::initialisationCount(), before);
}

} // namespace
