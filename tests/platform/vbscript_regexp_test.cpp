/*
 * Checks a VBScript.RegExp-style engine against the scripting engine's rules for matching,
 * replacing, rejecting patterns and property changes, mostly through tables of cases. Each case
 * builds an engine with engine(), which applies the options and then the pattern. It then runs
 * Execute or Replace and compares the result. hits() flattens a match collection into text and
 * FirstIndex pairs so a table row can state its expected matches directly. A rejected pattern and
 * an exhausted step budget both show as a null collection from Execute and an empty optional from
 * Replace.
 */
#include "platform/vbscript_regexp.h"

#include "platform/com.h"
#include "platform/testing/com_testing.h"

#include "support/wine.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

using namespace brisma::platform::com;

namespace {

// One match as the tables state it: the matched text and its FirstIndex, compared field by field
// by the defaulted equality.
struct Hit
{
    std::u16string value;
    long firstIndex;

    bool operator==(const Hit&) const = default;
};

std::string narrow(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            out += "\\u" + std::to_string(static_cast<unsigned>(c));
        }
    }
    return out;
}

// Found by gtest through argument-dependent lookup, so a failed comparison of Hit vectors prints
// each hit as {text @index}.
void PrintTo(const Hit& hit, std::ostream* os)
{
    *os << "{" << narrow(hit.value) << " @" << hit.firstIndex << "}";
}

// Global defaults to true here, unlike the engine itself, so rows see every match unless they turn
// it off; rows give the fields by position, so {false, true} means multiline only.
struct Options
{
    bool ignoreCase = false;
    bool multiline = false;
    bool global = true;
};

// Options are set before the pattern; a pattern the engine rejects is not reported here but
// through the null results of Execute and Replace.
std::shared_ptr<VBScriptRegExp> engine(std::u16string_view pattern, Options options = {})
{
    auto regExp = std::make_shared<VBScriptRegExp>();
    regExp->setIgnoreCase(options.ignoreCase);
    regExp->setMultiline(options.multiline);
    regExp->setGlobal(options.global);
    regExp->setPattern(pattern);
    return regExp;
}

// Count() bounds the loop, so an empty collection gives an empty vector, which is how rows
// expecting no match are written.
std::vector<Hit> hits(const RegExpMatchCollection& matches)
{
    std::vector<Hit> result;
    for (long i = 0; i < matches.Count(); ++i) {
        result.push_back({matches.Item(i)->Value(), matches.Item(i)->FirstIndex()});
    }
    return result;
}

// One row of the match table; options default to Options{}, that is case kept, no multiline,
// Global on.
struct MatchCase
{
    const char* name;
    std::u16string pattern;
    std::u16string subject;
    std::vector<Hit> expected;
    Options options = {};
};

// Each row is a place where the scripting engine's rules differ from what
// PCRE2 does by default.
TEST(VBScriptRegExp, MatchesByTheScriptingEnginesRules)
{
    // Each expected list is the full sequence of hits with Global on: x* over "ab" gives empty
    // matches at 0, 1 and 2, the last one at the very end of the subject.
    const MatchCase cases[] = {
        {"\\s covers space, tab, LF, VT, FF and CR",
         u"\\s",
         u"a \t\n\v\f\r\u00A0\u3000",
         {{u" ", 1}, {u"\t", 2}, {u"\n", 3}, {u"\v", 4}, {u"\f", 5}, {u"\r", 6}}},
        {"a dot stops at LF but not at CR", u"a.", u"a\ra\na", {{u"a\r", 0}}},
        {"\\v is the vertical tab only", u"\\v", u"\n\v\f\r", {{u"\v", 1}}},
        {"$ without multiline: only at the very end, not before a final LF", u"a$", u"a\n", {}},
        {"$ without multiline at the end", u"a$", u"ba", {{u"a", 1}}},
        {"^ without multiline: only at the start", u"^b", u"a\nb", {}},
        {"multiline ^ and $ next to LF", u"^b$", u"a\nb\nc", {{u"b", 2}}, {false, true}},
        {"multiline ^ and $ next to CR", u"^b$", u"a\rb\rc", {{u"b", 2}}, {false, true}},
        {"multiline ^ at the start of every line",
         u"^.",
         u"ab\r\ncd",
         {{u"a", 0}, {u"c", 4}},
         {false, true}},
        {"an unknown letter escape is the letter", u"\\e\\y\\h", u"eyh", {{u"eyh", 0}}},
        {"\\u and \\x escapes", u"\\u4E2D\\x41", u"x\u4E2DA", {{u"\u4E2DA", 1}}},
        {"\\u without four hex digits is the letter u", u"\\u12", u"u12", {{u"u12", 0}}},
        {"octal escape beyond the group count", u"\\101", u"A", {{u"A", 0}}},
        {"\\8 is the digit", u"\\8", u"8", {{u"8", 0}}},
        {"\\c takes a control letter", u"\\cJ", u"\n", {{u"\n", 0}}},
        {"a back reference to a group not yet set matches empty", u"\\1(a)", u"a", {{u"a", 0}}},
        {"a back reference", u"(a)\\1", u"aab", {{u"aa", 0}}},
        {"[] matches nothing", u"a[]", u"a", {}},
        {"[^] matches anything, LF too", u"a[^]", u"a\n", {{u"a\n", 0}}},
        {"[ inside a class is a plain character", u"[[:a]]", u"a]", {{u"a]", 0}}},
        {"a dash after a class escape is literal", u"[\\d-z]", u"-q", {{u"-", 0}}},
        {"\\b inside a class is backspace", u"[\\b]", u"b\b", {{u"\b", 1}}},
        {"a lone brace is a plain character", u"a{,2}}", u"a{,2}}", {{u"a{,2}}", 0}}},
        {"braced quantifiers", u"a{2,3}", u"aaaa", {{u"aaa", 0}}},
        {"lazy quantifier", u"<.+?>", u"<a><b>", {{u"<a>", 0}, {u"<b>", 3}}},
        {"an empty match moves on by one", u"x*", u"ab", {{u"", 0}, {u"", 1}, {u"", 2}}},
        {"after a match an empty one may follow", u"a*", u"baa", {{u"", 0}, {u"aa", 1}, {u"", 3}}},
        {"without Global only the first match", u"a", u"aa", {{u"a", 0}}, {false, false, false}},
        {"FirstIndex counts UTF-16 units", u"abc", u"\u4E2D\u6587abc", {{u"abc", 2}}},
        {"case is kept by default", u"ABC", u"abc", {}},
        {"ignoring case folds ASCII", u"ABC", u"abc", {{u"abc", 0}}, {true}},
        {"ignoring case folds beyond ASCII",
         u"\u00C4\uFF21",
         u"\u00E4\uFF41",
         {{u"\u00E4\uFF41", 0}},
         {true}},
        {"\\w keeps to ASCII", u"\\w+", u"\u00E4ab", {{u"ab", 1}}},
        {"an empty pattern matches everywhere", u"", u"ab", {{u"", 0}, {u"", 1}, {u"", 2}}},
        {"lookahead", u"a(?=b)", u"acab", {{u"a", 2}}},
    };
    // Rows that meet a known difference of Wine's engine from Windows';
    // passed over under Wine only.
    const std::map<std::string_view, const char*> wineDifferences = {
        {"\\s covers space, tab, LF, VT, FF and CR", brisma::test::wineWideWhiteSpace},
        {"ignoring case folds beyond ASCII", brisma::test::wineAsciiCaseFolding},
        {"an empty pattern matches everywhere", brisma::test::wineEmptyGlobalMatchHangs},
        {"an empty match moves on by one", brisma::test::wineEmptyGlobalMatchHangs},
        {"after a match an empty one may follow", brisma::test::wineEmptyGlobalMatchHangs},
        {"a dot stops at LF but not at CR", brisma::test::wineDotStopsAtCr},
        {"\\u without four hex digits is the letter u", brisma::test::wineOddEscapes},
        {"\\8 is the digit", brisma::test::wineOddEscapes},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup runs everywhere, but a row is skipped only when both conditions hold, so away
        // from Wine every row runs.
        if (const auto known = wineDifferences.find(c.name);
            brisma::test::underWine() && known != wineDifferences.end()) {
            std::cout << "[ WINE     ] skipped \"" << c.name << "\": " << known->second << "\n";
            continue;
        }
        // A fresh engine per row, so no compiled state carries over from the row before.
        const auto regExp = engine(c.pattern, c.options);
        const auto matches = regExp->Execute(c.subject);
        // ASSERT ends the whole test at the first row whose pattern fails to compile, since every
        // row here is meant to be valid.
        ASSERT_NE(matches, nullptr);
        EXPECT_EQ(hits(*matches), c.expected);
    }
}

TEST(VBScriptRegExp, PatternsTheScriptingEngineRejectsFailExecuteAndReplace)
{
    // Every pattern here must be refused: unbalanced parentheses or brackets, a trailing
    // backslash, a quantifier with nothing to repeat or after another quantifier, reversed ranges
    // and counts, and the (?<=, (?<n>, (?i), (?> and (?# forms.
    const char16_t* const patterns[] = {
        u"(",     u"a)",      u"[a",      u"a\\",   u"*a",    u"a**",    u"a*+", u"a{2}*",
        u"[z-a]", u"(?<=a)b", u"(?<n>a)", u"(?i)a", u"(?>a)", u"(?#x)a", u"^*",  u"a{3,2}",
    };
    for (const char16_t* pattern : patterns) {
        SCOPED_TRACE(narrow(pattern));
        // Setting the pattern gives no error; the failure shows on each use, and both Execute and
        // Replace must report it.
        const auto regExp = engine(pattern);
        EXPECT_EQ(regExp->Execute(u"a"), nullptr);
        EXPECT_EQ(regExp->Replace(u"a", u"b"), std::nullopt);
    }
}

TEST(VBScriptRegExp, SubMatchesTellAGroupThatTookNoPartFromAnEmptyOne)
{
    // On "b" the first alternative fails, so group 1 never takes part, while group 3 takes part
    // with an empty value; only the participated flag tells these apart.
    const auto regExp = engine(u"(a)|(b)()");
    const auto matches = regExp->Execute(u"b");
    ASSERT_NE(matches, nullptr);
    ASSERT_EQ(matches->Count(), 1);
    const auto subMatches = matches->Item(0)->SubMatches();
    ASSERT_EQ(subMatches->Count(), 3);
    EXPECT_FALSE(subMatches->Item(0)->participated);
    EXPECT_TRUE(subMatches->Item(1)->participated);
    EXPECT_EQ(subMatches->Item(1)->value, u"b");
    EXPECT_TRUE(subMatches->Item(2)->participated);
    EXPECT_EQ(subMatches->Item(2)->value, u"");
    // Indices outside 0..Count()-1, negative ones too, give an empty optional for submatches and a
    // null pointer for matches.
    EXPECT_EQ(subMatches->Item(3), std::nullopt);
    EXPECT_EQ(subMatches->Item(-1), std::nullopt);
    EXPECT_EQ(matches->Item(1), nullptr);
    EXPECT_EQ(matches->Item(-1), nullptr);
}

// One row of the replacement table; global defaults to true, and the runner always turns multiline
// on.
struct ReplaceCase
{
    const char* name;
    std::u16string pattern;
    std::u16string subject;
    std::u16string replacement;
    std::u16string expected;
    bool global = true;
};

TEST(VBScriptRegExp, ReplaceExpandsDollarForms)
{
    // Twelve groups make $12 and $11 real references, so the row shows two digits being read when
    // that group exists.
    const std::u16string twelveGroups = u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)";
    // Worked: "$10" with one group reads $1 and then a literal 0, giving "ab0c"; "$12$11$01" gives
    // "l", "k" and then group 1's "a". In "blank lines", \n\s*\r matches "\n  \r" at index 2, and
    // removing it leaves "a\r\nb".
    const ReplaceCase cases[] = {
        {"groups", u"(\\w)(\\d)", u"a1 b2", u"$2$1", u"1a 2b"},
        {"whole match, before and after", u"b", u"abc", u"[$`|$&|$']", u"a[a|b|c]c"},
        {"dollar dollar", u"b", u"abc", u"$$", u"a$c"},
        {"$10 with one group is group 1 and a zero", u"(b)", u"abc", u"$10", u"ab0c"},
        {"$0 and unknown forms stay", u"b", u"abc", u"$0$x$", u"a$0$x$c"},
        {"a group number beyond the groups stays", u"(b)", u"abc", u"$2", u"a$2c"},
        {"two-digit group", twelveGroups, u"abcdefghijkl", u"$12$11$01", u"lka"},
        {"a group that took no part is empty", u"(x)?b", u"abc", u"[$1]", u"a[]c"},
        {"without Global only the first", u"a", u"aaa", u"b", u"baa", false},
        {"with Global every match", u"a", u"aaa", u"b", u"bbb"},
        {"empty matches", u"x*", u"ab", u"-", u"-a-b-"},
        {"no match leaves the subject", u"z", u"abc", u"-", u"abc"},
        {"blank lines", u"\\n\\s*\\r", u"a\r\n  \r\nb", u"", u"a\r\nb"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // x* is the only empty global match in this table, so matching on the pattern skips
        // exactly that row under Wine.
        if (brisma::test::underWine() && std::u16string_view(c.pattern) == u"x*") {
            std::cout << "[ WINE     ] skipped \"" << c.name
                      << "\": " << brisma::test::wineEmptyGlobalMatchHangs << "\n";
            continue;
        }
        const auto regExp = engine(c.pattern, {false, true, c.global});
        EXPECT_EQ(regExp->Replace(c.subject, c.replacement), c.expected);
    }
}

TEST(VBScriptRegExp, SinglelineWriteFailsAndChangesNothing)
{
    const auto regExp = engine(u"a.b");
    // The write reports failure and leaves the engine unchanged, so the dot still stops at LF and
    // "a.b" finds nothing in "a\nb".
    EXPECT_FALSE(regExp->setSingleline(true));
    const auto matches = regExp->Execute(u"a\nb");
    ASSERT_NE(matches, nullptr);
    EXPECT_EQ(matches->Count(), 0);
}

TEST(VBScriptRegExp, ChangingAPropertyRecompiles)
{
    // Each step changes one property against the same subject: ^b needs multiline to match after
    // the LF, B needs ignore-case to match b, and a broken pattern makes Execute return null even
    // after earlier successes.
    const auto regExp = engine(u"^b");
    EXPECT_EQ(regExp->Execute(u"a\nb")->Count(), 0);
    regExp->setMultiline(true);
    EXPECT_EQ(regExp->Execute(u"a\nb")->Count(), 1);
    regExp->setPattern(u"B");
    EXPECT_EQ(regExp->Execute(u"a\nb")->Count(), 0);
    regExp->setIgnoreCase(true);
    EXPECT_EQ(regExp->Execute(u"a\nb")->Count(), 1);
    regExp->setPattern(u"(");
    EXPECT_EQ(regExp->Execute(u"a\nb"), nullptr);
}

TEST(VBScriptRegExp, InvalidUtf16SubjectsDoNotBreakMatching)
{
    // Lone high and low surrogates sit between the a's; they are stepped over as single units, so
    // the second a is at FirstIndex 4 and Replace keeps the stray units as they are.
    const std::u16string subject = {u'a', char16_t(0xD800), u'b', char16_t(0xDC00), u'a'};
    const auto regExp = engine(u"a");
    const auto matches = regExp->Execute(subject);
    ASSERT_NE(matches, nullptr);
    EXPECT_EQ(hits(*matches), (std::vector<Hit>{{u"a", 0}, {u"a", 4}}));
    EXPECT_EQ(regExp->Replace(subject, u"x"),
              (std::u16string{u'x', char16_t(0xD800), u'b', char16_t(0xDC00), u'x'}));
}

TEST(VBScriptRegExp, IsCreatedByItsProgIdOnlyWithComInitialised)
{
    // Creation by ProgID fails before COM is initialised; afterwards the ProgID is matched without
    // regard to case, and ScopedCreationFailure makes creation fail only while its scope lasts.
    EXPECT_EQ(CreateObject("VBScript.RegExp"), nullptr);
    CoInitialize();
    EXPECT_NE(CreateObjectAs<VBScriptRegExp>("VBScript.RegExp"), nullptr);
    EXPECT_NE(CreateObjectAs<VBScriptRegExp>("vbscript.regexp"), nullptr);
    {
        ScopedCreationFailure failure("VBScript.RegExp");
        EXPECT_EQ(CreateObject("VBScript.RegExp"), nullptr);
    }
    EXPECT_NE(CreateObjectAs<VBScriptRegExp>("VBScript.RegExp"), nullptr);
    CoUninitialize();
}

TEST(VBScriptRegExp, StartsWithTheScriptingEnginesDefaults)
{
    // Plain construction, unlike engine(), shows the defaults: all flags off and an empty pattern.
    VBScriptRegExp regExp;
    EXPECT_FALSE(regExp.IgnoreCase());
    EXPECT_FALSE(regExp.Multiline());
    EXPECT_FALSE(regExp.Global());
    EXPECT_EQ(regExp.Pattern(), u"");
}

// Gives count copies of line, each ended by LF, so count times (line length + 1) units:
// lines(30'000, u" ") is 60,000 units.
std::u16string lines(int count, std::u16string_view line)
{
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        text += line;
        text += u'\n';
    }
    return text;
}

struct HostileCase
{
    const char* name;
    std::u16string pattern;
    std::u16string subject;
};

// Each of these costs the square of its length or more: every line feed
// restarts a whitespace scan to the end of the run, or a nested repeat
// backtracks through every way of splitting each line (PCRE2's own limit
// counts one start position at a time and stops none of them).
TEST(VBScriptRegExp, HostileSubjectsRunOutOfBudgetAndFailExecuteAndReplace)
{
#ifdef _WIN32
    // The step budget belongs to the Linux engine; the system's
    // VBScript.RegExp has none, so such a subject only runs long there.
    GTEST_SKIP() << "the Windows engine has no step budget";
#endif
    // Worked: with 10,000 line feeds and no CR until after x, the attempts scan about 10,000 +
    // 9,999 + ... + 1 units, some 50 million, before the subject is exhausted.
    const HostileCase cases[] = {
        {"10,000 line feeds before x CR", u"\\n\\s*\\r", std::u16string(10'000, u'\n') + u"x\r"},
        {"60,000 line feeds before x CR", u"\\n\\s*\\r", std::u16string(60'000, u'\n') + u"x\r"},
        {"line feeds and spaces before x CR", u"\\n\\s*\\r", lines(30'000, u" ") + u"x\r"},
        {"nested repeats over lines of letters", u"(.+.+)+[xy]",
         lines(200, u"aaaaaaaaaaaaaaaaaaaa")},
        {"nested repeats in a group", u"((a+)+)+[bc]", lines(200, u"aaaaaaaaaaaaaa")},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto regExp = engine(c.pattern, {true, true, true});
        // Not EXPECT_EQ: a failure would print the whole subject.
        EXPECT_TRUE(regExp->Execute(c.subject) == nullptr);
        EXPECT_FALSE(regExp->Replace(c.subject, u"").has_value());
    }
}

// The budget belongs to one operation: a failure leaves nothing behind.
TEST(VBScriptRegExp, AnOperationAfterARunOutOfBudgetHasAFullBudget)
{
#ifdef _WIN32
    GTEST_SKIP() << "the Windows engine has no step budget";
#endif
    const auto regExp = engine(u"\\n\\s*\\r", {true, true, true});
    // Spends one operation's whole budget first; the two small operations after it must then
    // succeed as if nothing had happened.
    ASSERT_EQ(regExp->Execute(std::u16string(60'000, u'\n') + u"x\r"), nullptr);
    // In "a\r\n\r\n\r\nb" the match starts at the first LF, runs to b and backtracks to
    // "\n\r\n\r", so removing it leaves "a\r\nb".
    EXPECT_EQ(regExp->Replace(u"a\r\n\r\n\r\nb", u""), u"a\r\nb");
    const auto matches = regExp->Execute(u"a\r\n \r\nb");
    ASSERT_NE(matches, nullptr);
    // \s* first takes " \r\n", fails at b and gives back to " ", so the match is "\n \r" at index
    // 2.
    EXPECT_EQ(hits(*matches), (std::vector<Hit>{{u"\n \r", 2}}));
}

// Work that grows with the subject alone always fits: the budget grows with
// it.
TEST(VBScriptRegExp, LinearWorkOnALongSubjectFitsTheBudget)
{
    // a*b matches all two million a's and the b in one pass, so Replace leaves a single "-".
    const std::u16string letters(2'000'000, u'a');
    const auto scan = engine(u"a*b");
    EXPECT_EQ(scan->Replace(letters + u'b', u"-"), u"-");
    // The 500 line feeds before b never reach a CR and stay; only the "\n\r" inside "b\r\n\r\nc"
    // is removed, leaving "b\r\nc".
    const auto fewLineFeeds = engine(u"\\n\\s*\\r", {true, true, true});
    EXPECT_EQ(fewLineFeeds->Replace(u"a" + std::u16string(500, u'\n') + u"b\r\n\r\nc", u""),
              u"a" + std::u16string(500, u'\n') + u"b\r\nc");
}

} // namespace
