/*
 * Checks RegexObject, which compiles a pattern against a subject through the VBScript.RegExp COM
 * object. Each test calls Create first and then reads matches, sub-matches, byte positions or a
 * replacement from that result. The tests cover the default flags, failure from a bad pattern, an
 * engine step budget or a missing engine, and GBK text. They also check COM initialisation per
 * object and what copies keep.
 */
#include "text/regex_object.h"

#include "platform/com.h"
#include "platform/testing/com_testing.h"

#include "support/wine.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string_view>

using namespace brisma;
namespace com = brisma::platform::com;

namespace {

TEST(RegexObject, RemovesBlankLinesWithTheDefaults)
{
    RegexObject regex;
    // The match is "\n  \r", because \s* gives back the final "\r\n". Removing it leaves "a\r"
    // followed by "\nb".
    EXPECT_TRUE(regex.Create("\\n\\s*\\r", "a\r\n  \r\nb"));
    EXPECT_EQ(regex.ReplaceMatches(""), "a\r\nb");
}

TEST(RegexObject, DefaultsIgnoreCaseAndAreMultilineAndGlobal)
{
    RegexObject regex;
    // With ^ at each line start and case ignored, the lines "ab", "ab\r" and "Ab" each match once.
    ASSERT_TRUE(regex.Create("^AB", "ab\nab\r\nAb"));
    EXPECT_EQ(regex.MatchCount(), 3);
    EXPECT_EQ(regex.ReplaceMatches("x"), "x\nx\r\nx");
}

TEST(RegexObject, OptionsGivenAreHandedToTheEngine)
{
    RegexObject regex;
    // These three flags keep case, anchor ^ only at the subject's start and stop after the first
    // match. So "^AB" fails on the lower-case first line, and only the second line's "AB" is
    // replaced.
    ASSERT_TRUE(regex.Create("^AB", "ab\nAB\nAB", true, false, false));
    EXPECT_EQ(regex.MatchCount(), 0);
    ASSERT_TRUE(regex.Create("AB", "ab\nAB\nAB", true, false, false));
    EXPECT_EQ(regex.MatchCount(), 1);
    EXPECT_EQ(regex.ReplaceMatches("x"), "ab\nx\nAB");
}

TEST(RegexObject, AnInvalidPatternFailsAndReplacesToEmpty)
{
    RegexObject regex;
    // The pattern is kept even though compiling it failed.
    EXPECT_FALSE(regex.Create("(", "subject"));
    EXPECT_EQ(regex.ReplaceMatches("x"), "");
    EXPECT_EQ(regex.MatchCount(), 0);
    EXPECT_EQ(regex.SubMatchCount(), 0);
    EXPECT_EQ(regex.MatchText(1), "");
    EXPECT_EQ(regex.GetPattern(), "(");
}

// A subject on which the engine gives up (here every line feed would
// rescan the whole run) fails like an invalid pattern: the engine is there,
// the matches are not, and the replacement is empty, not the subject.
TEST(RegexObject, ASubjectTheEngineGivesUpOnFailsAndReplacesToEmpty)
{
#ifdef _WIN32
    // The step budget belongs to the Linux engine; the system's
    // VBScript.RegExp has none, so such a subject only runs long there.
    GTEST_SKIP() << "the Windows engine has no step budget";
#endif
    RegexObject regex;
    EXPECT_FALSE(regex.Create("\\n\\s*\\r", Text(60'000, '\n') + "x\r"));
    EXPECT_TRUE(regex.ReplaceMatches("").empty());
    EXPECT_EQ(regex.MatchCount(), 0);
    EXPECT_EQ(regex.SubMatchCount(), 0);
    EXPECT_EQ(regex.MatchText(1), "");
    EXPECT_EQ(regex.GetPattern(), "\\n\\s*\\r");

    // The same object works again after the failure.
    EXPECT_TRUE(regex.Create("\\n\\s*\\r", "a\r\n\r\nb"));
    EXPECT_EQ(regex.ReplaceMatches(""), "a\r\nb");
}

TEST(RegexObject, ExpandsTheQuotePlaceholderOnlyWhenAsked)
{
    RegexObject regex;
    // With the last flag set, the placeholder becomes a double quote before compiling. Without it,
    // the placeholder text is searched for literally.
    ASSERT_TRUE(regex.Create("#引号(.*?)#引号", "src=\"p.jpg\" x", false, true, true, true));
    EXPECT_EQ(regex.GetPattern(), "\"(.*?)\"");
    EXPECT_EQ(regex.SubMatchText(1, 1), "p.jpg");

    ASSERT_TRUE(regex.Create("#引号(.*?)#引号", "src=\"p.jpg\" x"));
    EXPECT_EQ(regex.GetPattern(), "#引号(.*?)#引号");
    EXPECT_EQ(regex.MatchCount(), 0);
}

TEST(RegexObject, APatternThatMatchesNothingSucceedsWithNoMatches)
{
    RegexObject regex;
    EXPECT_TRUE(regex.Create("(z)", "abc"));
    EXPECT_EQ(regex.MatchCount(), 0);
    EXPECT_EQ(regex.SubMatchCount(), 0);
    EXPECT_EQ(regex.ReplaceMatches("x"), "abc");
    EXPECT_EQ(regex.MatchText(1), "");
}

TEST(RegexObject, MatchesAndSubMatchesCountFromOne)
{
    RegexObject regex;
    // "1" and "2x" match. In the first match the optional group took no part, yet the count is
    // still the pattern's two groups.
    ASSERT_TRUE(regex.Create("(\\d)(x)?", "a1b2x"));
    EXPECT_EQ(regex.MatchCount(), 2);
    EXPECT_EQ(regex.SubMatchCount(), 2);
    EXPECT_EQ(regex.MatchText(1), "1");
    EXPECT_EQ(regex.MatchText(2), "2x");
    EXPECT_EQ(regex.SubMatchText(2, 1), "2");
    EXPECT_EQ(regex.SubMatchText(2, 2), "x");
    EXPECT_EQ(regex.SubMatchText(1, 2), ""); // took no part
    // Match indexes 0, 3 (past the two matches) and -1, and group indexes 0 and 3, all give empty
    // text.
    const int outside[][2] = {{0, 1}, {3, 1}, {-1, 1}, {1, 0}, {1, 3}};
    for (const auto& [index, subIndex] : outside) {
        SCOPED_TRACE(testing::Message() << index << "," << subIndex);
        EXPECT_EQ(regex.SubMatchText(index, subIndex), "");
        EXPECT_EQ(regex.MatchText(subIndex == 1 ? index : 0), "");
    }
}

TEST(RegexObject, TextsCrossAsGbk)
{
    RegexObject regex;
    // $1 in the replacement inserts the first group's text.
    ASSERT_TRUE(regex.Create("影片(截图)", "简介影片截图完"));
    EXPECT_EQ(regex.MatchText(1), "影片截图");
    EXPECT_EQ(regex.SubMatchText(1, 1), "截图");
    EXPECT_EQ(regex.ReplaceMatches("[$1]"), "简介[截图]完");
}

struct PositionCase
{
    const char* name;
    Text pattern;
    Text subject;
    int index;
    int subIndex; // 0: the match itself
    Text expectedText;
    int expectedPosition;
};

TEST(RegexObject, PositionIsTheByteOffsetInTheSubject)
{
    // Positions are 0-based byte offsets, so "中文" before "abc" counts 4. A group's position is
    // where its text first occurs at or after the match. In "a中ba" the match "ba" starts at 3, so
    // the group's "a" is at 4. Ignoring case, "A" in "xaA" is first found as the "a" at 1.
    const PositionCase cases[] = {
        {"single-byte text before", "abc", "xxabc", 1, 0, "abc", 2},
        {"first byte", "x", "xxabc", 1, 0, "x", 0},
        {"a second match right behind the first", "a", "aa", 2, 0, "a", 1},
        {"two-byte characters before", "abc", "中文abc", 1, 0, "abc", 4},
        {"two-byte characters before, later match", "a", "中a文a", 2, 0, "a", 5},
        {"a match made of two-byte characters", "文", "中a文", 1, 0, "文", 3},
        {"sub-match: first occurrence at or after the match", "b(a)", "a中ba", 1, 1, "a", 4},
        {"sub-match ignoring case finds the first occurrence either way", "a(A)", "xaA", 1, 1, "A",
         1},
        {"empty match at the end", "$", "中a", 1, 0, "", 3},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // "$" can match empty, and global search is on by default.
        if (brisma::test::underWine() && std::string_view(c.pattern) == "$") {
            std::cout << "[ WINE     ] skipped \"" << c.name
                      << "\": " << brisma::test::wineEmptyGlobalMatchHangs << "\n";
            continue;
        }
        RegexObject regex;
        ASSERT_TRUE(regex.Create(c.pattern, c.subject));
        // Set to a value no real offset has, to show when a call writes the position.
        int position = -100;
        const Text text = c.subIndex == 0 ? regex.MatchText(c.index, &position)
                                          : regex.SubMatchText(c.index, c.subIndex, &position);
        EXPECT_EQ(text, c.expectedText);
        EXPECT_EQ(position, c.expectedPosition);
    }
}

TEST(RegexObject, AnUnavailableEngineGivesEmptyResults)
{
    // Makes creating the named COM object fail for this scope, so Create has no engine at all.
    com::ScopedCreationFailure failure("VBScript.RegExp");
    RegexObject regex;
    EXPECT_FALSE(regex.Create("a", "aaa"));
    EXPECT_EQ(regex.GetPattern(), "");
    EXPECT_EQ(regex.ReplaceMatches("b"), "");
    EXPECT_EQ(regex.MatchCount(), 0);
    EXPECT_EQ(regex.SubMatchCount(), 0);
    int position = -100;
    EXPECT_EQ(regex.MatchText(1, &position), "");
    EXPECT_EQ(regex.SubMatchText(1, 1, &position), "");
    // With no engine, neither call writes the position.
    EXPECT_EQ(position, -100);
}

TEST(RegexObject, PairsComInitialisationWithItsLifetime)
{
    // Each RegexObject, a copy included, holds one COM initialisation until it is destroyed.
    const int before = com::initialisationCount();
    {
        RegexObject regex;
        EXPECT_EQ(com::initialisationCount(), before + 1);
        {
            RegexObject copy(regex);
            EXPECT_EQ(com::initialisationCount(), before + 2);
        }
        EXPECT_EQ(com::initialisationCount(), before + 1);
    }
    EXPECT_EQ(com::initialisationCount(), before);
}

TEST(RegexObject, ACopySharesTheEngineAndKeepsItsOwnSubject)
{
    RegexObject original;
    ASSERT_TRUE(original.Create("b", "abc"));
    RegexObject copy(original);
    // Creating the original again does not change what the copy matches or replaces.
    ASSERT_TRUE(original.Create("z", "xyz"));

    EXPECT_EQ(copy.MatchText(1), "b");
    EXPECT_EQ(copy.ReplaceMatches("-"), "a-c");
    EXPECT_EQ(original.ReplaceMatches("-"), "xy-");

    RegexObject assigned;
    // Assignment takes over the original's current pattern and subject.
    assigned = original;
    EXPECT_EQ(assigned.GetPattern(), "z");
    EXPECT_EQ(assigned.ReplaceMatches("+"), "xy+");
}

TEST(RegexObject, ReplacingLeavesTheMatchesAlone)
{
    RegexObject regex;
    ASSERT_TRUE(regex.Create("b", "abcb"));
    // $& inserts the whole match. The second call shows that replacing leaves the matches and the
    // subject as they were.
    EXPECT_EQ(regex.ReplaceMatches("$&$&"), "abbcbb");
    EXPECT_EQ(regex.MatchCount(), 2);
    EXPECT_EQ(regex.ReplaceMatches(""), "ac");
}

} // namespace
