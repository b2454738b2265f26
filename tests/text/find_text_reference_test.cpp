// FindText against a plain search that walks the text one GBK character at
// a time and compares byte by byte, on random GBK text: space runs, letters
// of both cases, markup, two-byte characters whose second byte looks like
// ASCII, long runs of two-byte characters and stray lead bytes.
#include "text/extract.h"
#include "text/primitives.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>

using namespace brisma;

namespace {

unsigned char lowerAscii(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + 32) : byte;
}

// The needle is read in GBK characters too: a two-byte character of the
// needle compares exactly, even where its second byte is a letter.
bool referenceMatchesAt(const Text& text, std::size_t at, const Text& needle, bool caseSensitive)
{
    if (text.size() - at < needle.size()) {
        return false;
    }
    for (std::size_t j = 0; j < needle.size(); ++j) {
        const auto t = static_cast<unsigned char>(text[at + j]);
        const auto n = static_cast<unsigned char>(needle[j]);
        if (n >= 0x80) {
            if (t != n) {
                return false;
            }
            if (j + 1 < needle.size()) {
                ++j;
                if (text[at + j] != needle[j]) {
                    return false;
                }
            }
        } else if (caseSensitive ? t != n : lowerAscii(t) != lowerAscii(n)) {
            return false;
        }
    }
    return true;
}

int referenceFind(const Text& text, const Text& needle, int startPosition, bool caseSensitive)
{
    const std::size_t start = startPosition <= 1 ? 0 : static_cast<std::size_t>(startPosition) - 1;
    if (start >= text.size()) {
        return -1;
    }
    if (needle.empty()) {
        return static_cast<int>(start) + 1;
    }
    // Characters are counted from the start position.
    for (std::size_t i = start; i < text.size();
         i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1) {
        if (referenceMatchesAt(text, i, needle, caseSensitive)) {
            return static_cast<int>(i) + 1;
        }
    }
    return -1;
}

class RandomGbk
{
public:
    explicit RandomGbk(unsigned seed) : m_random(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    Text text(int pieces, bool asciiOnly)
    {
        Text text;
        for (int i = 0; i < pieces; ++i) {
            text += piece(asciiOnly);
        }
        return text;
    }

    // A cut of the text at any byte (so also from a second byte), left alone
    // or mutated.
    Text needleFrom(const Text& text)
    {
        Text needle;
        if (!text.empty() && below(8) != 0) {
            const std::size_t at = static_cast<std::size_t>(below(static_cast<int>(text.size())));
            needle = text.substr(at, static_cast<std::size_t>(1 + below(40)));
        } else {
            needle = piece(false);
        }
        switch (below(7)) {
        case 0: // flip the case of the letters
            for (char& c : needle) {
                if (std::isalpha(static_cast<unsigned char>(c))) {
                    c = static_cast<char>(c ^ 0x20);
                }
            }
            break;
        case 1: // change one byte
            if (!needle.empty()) {
                needle[static_cast<std::size_t>(below(static_cast<int>(needle.size())))] =
                    anyByte();
            }
            break;
        case 2:
            needle = Text(static_cast<std::size_t>(1 + below(30)), ' ') + needle;
            break;
        case 3: // the bit that case folding ignores, on any one byte: '@' and '`' differ in it
            if (!needle.empty()) {
                needle[static_cast<std::size_t>(below(static_cast<int>(needle.size())))] ^= 0x20;
            }
            break;
        default:
            break;
        }
        return needle;
    }

private:
    char anyByte()
    {
        // Letters, the bytes next to the letters in ASCII, markup and high bytes.
        static const char bytes[] = "aAbBtTzZ@[`{_~ <>\"=\r\n\x81\xA1\xB0\xC4\xFE";
        return bytes[below(sizeof bytes - 1)];
    }

    // Second bytes run from 0x40 to 0xFE: often one that reads as an ASCII
    // letter or '@'.
    Text twoByteCharacter()
    {
        static const char leads[] = "\x81\xA1\xB0\xC4\xD6\xFE";
        static const char trails[] = "@AaTtbB\x7E\x80\xA1\xB0\xE3\xFE";
        return Text{leads[below(sizeof leads - 1)], trails[below(sizeof trails - 1)]};
    }

    // Pieces of ASCII come first, so that a text can be made of them alone.
    Text piece(bool asciiOnly)
    {
        static const char* const markup[] = {"<td>", "<TBODY>",    "\r\n", "\"",
                                             "=",    "thunder://", "tt",   "T"};
        switch (below(asciiOnly ? 4 : 7)) {
        case 0:
            return Text(static_cast<std::size_t>(1 + below(30)), ' ');
        case 1: { // letters and their neighbours in ASCII, which must not fold
            Text word;
            for (int i = below(8); i >= 0; --i) {
                word += "aAbBtTzZ@`[{_~"[below(14)];
            }
            return word;
        }
        case 2:
            return markup[below(8)];
        case 3:
            return Text(1, "<>\"=\r\n/:"[below(8)]);
        case 4: {
            Text run;
            for (int i = below(12); i >= 0; --i) {
                run += twoByteCharacter();
            }
            return run;
        }
        case 5: // a lone high byte shifts the pairing of what follows
            return Text(1, "\x81\xB0\xA1"[below(3)]);
        default:
            return twoByteCharacter();
        }
    }

    std::mt19937 m_random;
};

TEST(FindText, AgreesWithAPlainCharacterByCharacterSearch)
{
    RandomGbk random(20261212);
    int found = 0;
    for (int round = 0; round < 3000; ++round) {
        // Mostly short texts, some long enough for many blocks of the scan.
        const Text text =
            random.text(random.below(10) == 0 ? 400 : 1 + random.below(40), round % 3 == 0);
        for (int trial = 0; trial < 8; ++trial) {
            const Text needle = random.needleFrom(text);
            const int size = static_cast<int>(text.size());
            const int start = random.below(3) == 0 ? 1 : random.below(size + 4) - 2;
            const bool caseSensitive = random.below(2) == 0;
            const int expected = referenceFind(text, needle, start, caseSensitive);
            found += expected != -1;
            ASSERT_EQ(FindText(text, needle, start, caseSensitive), expected)
                << "round " << round << ", start " << start << ", case "
                << (caseSensitive ? "sensitive" : "ignored") << ", needle [" << needle
                << "], text [" << text << "]";
        }
    }
    // Most needles are cut from the text, so many searches find something.
    EXPECT_GT(found, 3000 * 8 / 4);
}

// Every byte of the flood is an upper-case candidate for the needle's first
// letter; the address behind it must still come out whole.
TEST(FindText, FindsTheAddressBehindAFloodOfItsFirstLetter)
{
    const std::size_t flood = 2 * 1024 * 1024;
    const Text page = Text(flood, 'T') + "THUNDER://QUFodHRwOi8vWlo=\">x";
    EXPECT_EQ(FindText(page, "thunder://", 1, false), static_cast<int>(flood) + 1);
    EXPECT_EQ(FindText(page, "thunder://", 1, true), -1);
    EXPECT_EQ(ExtractBetween(page, "thunder://", "\">"), "QUFodHRwOi8vWlo=");
    // A needle made of the flood's letter: the first place is the answer.
    EXPECT_EQ(FindText(page, "tttt", 7, false), 7);
}

TEST(FindText, DecidesTheBoundaryAfterALongRunOfTwoByteCharacters)
{
    const std::size_t run = 1000 * 1000;
    // An even run of high bytes ends on a character start, an odd one in the
    // middle of a character, however long it is.
    EXPECT_EQ(FindText(Text(run, '\xB0') + "ab", "ab"), static_cast<int>(run) + 1);
    EXPECT_EQ(FindText(Text(run + 1, '\xB0') + "ab", "ab"), -1);
    EXPECT_EQ(FindText(Text(run + 1, '\xB0') + "abab", "AB", 1, false), static_cast<int>(run) + 4);
    // Counted from the start position: one byte later, the pairs shift.
    EXPECT_EQ(FindText(Text(run + 1, '\xB0') + "ab", "ab", 2), static_cast<int>(run) + 2);
}

} // namespace
