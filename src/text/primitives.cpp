#include "text/primitives.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

// The candidate scan tests sixteen places at once where SSE2 is there for
// sure (every x86-64, and 32-bit builds that target it); elsewhere it runs on
// memchr. BRISMA_TEXT_NO_SIMD forces the memchr scan, so that a test build
// covers it too.
#if !defined(BRISMA_TEXT_NO_SIMD) &&                                                               \
    (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
#define BRISMA_TEXT_SSE2 1
#include <emmintrin.h>
#else
#define BRISMA_TEXT_SSE2 0
#endif

namespace brisma {
namespace {

constexpr unsigned char fullWidthSpaceByte = 0xA1;

bool isLeadByte(unsigned char byte)
{
    return byte >= 0x80;
}

// How often a byte turns up in the pages and headers the program reads: GBK
// HTML with deep indentation. Only the order matters; the search anchors on
// the needle bytes that rank lowest, so that it stops as rarely as it can.
constexpr unsigned char byteFrequency(unsigned char byte)
{
    // a..z, after English text and HTML tag names.
    constexpr unsigned char lowerCase[26] = {100, 40, 60, 75, 110, 45, 40,  80, 90, 8,  15, 75, 50,
                                             85,  90, 50, 3,  85,  85, 110, 50, 20, 40, 10, 30, 3};
    if (byte >= 'a' && byte <= 'z') {
        return lowerCase[byte - 'a'];
    }
    if (byte >= 'A' && byte <= 'Z') {
        return 8;
    }
    if (byte >= '0' && byte <= '9') {
        return 60;
    }
    if (byte >= 0x80) {
        return byte >= 0xA1 ? 35 : 15;
    }
    switch (byte) {
    case ' ':
        return 255;
    case '\r':
    case '\n':
    case '"':
        return 120;
    case '<':
    case '>':
    case '=':
    case '/':
        return 90;
    case '.':
        return 50;
    case ':':
    case '-':
    case ';':
    case ',':
    case '\t':
        return 25;
    default:
        return 5;
    }
}

struct FrequencyTable
{
    unsigned char of[256];

    constexpr FrequencyTable() : of()
    {
        for (unsigned byte = 0; byte < 256; ++byte) {
            of[byte] = byteFrequency(static_cast<unsigned char>(byte));
        }
    }
};

constexpr FrequencyTable frequency;

// One byte of the needle as the search sees it: a text byte b matches when
// (b | fold) == value. fold is 0x20 for an ASCII letter when case is ignored
// (0x20 joins exactly the two cases of a letter and nothing else) and 0 for
// every other byte, which must match exactly.
struct Anchor
{
    std::size_t offset = 0;
    unsigned char value = 0;
    unsigned char fold = 0;

    bool matches(const unsigned char* at) const { return (at[offset] | fold) == value; }
};

// The needle prepared for one search: what each of its bytes accepts, and two
// rare bytes that every candidate start must show before it is compared in
// full. Searches are short and many (a page cut calls one per hit), so the
// preparation is one pass over the needle without allocating for the usual
// marker lengths.
class Pattern
{
public:
    Pattern(const Text& needle, bool caseSensitive)
        : m_bytes(reinterpret_cast<const unsigned char*>(needle.data())), m_length(needle.size())
    {
        if (!caseSensitive) {
            buildFolding();
        }
        chooseAnchors();
    }
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    const Anchor& first() const { return m_first; }
    const Anchor& second() const { return m_second; }

    bool matchesAt(const unsigned char* at) const
    {
        if (m_fold == nullptr) {
            return std::memcmp(at, m_bytes, m_length) == 0;
        }
        std::size_t i = 0;
        for (; i + 8 <= m_length; i += 8) {
            if ((load64(at + i) | load64(m_fold + i)) != load64(m_value + i)) {
                return false;
            }
        }
        for (; i < m_length; ++i) {
            if ((at[i] | m_fold[i]) != m_value[i]) {
                return false;
            }
        }
        return true;
    }

private:
    static constexpr std::uint64_t ones = 0x0101010101010101u;
    static constexpr std::uint64_t highBits = ones * 0x80;

    static std::uint64_t load64(const unsigned char* p)
    {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }

    static void store64(unsigned char* p, std::uint64_t word)
    {
        std::memcpy(p, &word, sizeof word);
    }

    static bool isAsciiLetter(unsigned char byte)
    {
        return static_cast<unsigned char>((byte | 0x20) - 'a') < 26;
    }

    // The needle is walked in GBK characters like the text: its two-byte
    // characters compare exactly, trail bytes that look like letters included;
    // only its ASCII letters fold.
    void buildFolding()
    {
        unsigned char* value = m_inline;
        if (m_length > inlineLength) {
            m_heap.resize(2 * m_length);
            value = m_heap.data();
        }
        unsigned char* fold = value + m_length;
        const bool folds = hasHighByte() ? foldGbk(value, fold) : foldAscii(value, fold);
        if (folds) {
            m_value = value;
            m_fold = fold;
        }
    }

    bool hasHighByte() const
    {
        std::size_t i = 0;
        for (; i + 8 <= m_length; i += 8) {
            if ((load64(m_bytes + i) & highBits) != 0) {
                return true;
            }
        }
        for (; i < m_length; ++i) {
            if (isLeadByte(m_bytes[i])) {
                return true;
            }
        }
        return false;
    }

    // Eight bytes at a time: with no byte above 0x7F, adding 0x1F to b | 0x20
    // sets the top bit from 'a' on, adding 0x05 from '{' on, and neither
    // carries into the next byte.
    bool foldAscii(unsigned char* value, unsigned char* fold) const
    {
        std::uint64_t any = 0;
        std::size_t i = 0;
        for (; i + 8 <= m_length; i += 8) {
            const std::uint64_t lower = load64(m_bytes + i) | (ones * 0x20);
            const std::uint64_t letters = (lower + ones * 0x1F) & ~(lower + ones * 0x05) & highBits;
            const std::uint64_t foldWord = letters >> 2;
            store64(fold + i, foldWord);
            store64(value + i, load64(m_bytes + i) | foldWord);
            any |= foldWord;
        }
        for (; i < m_length; ++i) {
            fold[i] = isAsciiLetter(m_bytes[i]) ? 0x20 : 0;
            value[i] = m_bytes[i] | fold[i];
            any |= fold[i];
        }
        return any != 0;
    }

    bool foldGbk(unsigned char* value, unsigned char* fold) const
    {
        bool folds = false;
        for (std::size_t i = 0; i < m_length; ++i) {
            const unsigned char byte = m_bytes[i];
            value[i] = byte;
            fold[i] = 0;
            if (isLeadByte(byte)) {
                if (i + 1 < m_length) {
                    ++i;
                    value[i] = m_bytes[i];
                    fold[i] = 0;
                }
            } else if (isAsciiLetter(byte)) {
                value[i] = byte | 0x20;
                fold[i] = 0x20;
                folds = true;
            }
        }
        return folds;
    }

    Anchor anchorAt(std::size_t offset) const
    {
        const unsigned char fold = m_fold ? m_fold[offset] : 0;
        return {offset, static_cast<unsigned char>(m_bytes[offset] | fold), fold};
    }

    // A folded letter stops the scan at both of its cases.
    static unsigned cost(const Anchor& anchor)
    {
        const unsigned own = frequency.of[anchor.value];
        return anchor.fold == 0 ? own : own + frequency.of[anchor.value & ~0x20u];
    }

    // The rarest byte, and the rarest byte of another value, so that the two
    // together rule out most places at once. A needle of one repeated byte
    // anchors twice on the same place.
    void chooseAnchors()
    {
        m_first = anchorAt(0);
        m_second = m_first;
        unsigned firstCost = cost(m_first);
        unsigned secondCost = ~0u;
        for (std::size_t i = 1; i < m_length; ++i) {
            // Spaces rank last, so the indentation of a marker goes by a word
            // at a time.
            while (i + 8 <= m_length && load64(m_bytes + i) == ones * ' ') {
                i += 8;
            }
            if (i >= m_length) {
                break;
            }
            const Anchor anchor = anchorAt(i);
            const unsigned c = cost(anchor);
            if (c < firstCost) {
                if (anchor.value != m_first.value) {
                    m_second = m_first;
                    secondCost = firstCost;
                }
                m_first = anchor;
                firstCost = c;
            } else if (c < secondCost && anchor.value != m_first.value) {
                m_second = anchor;
                secondCost = c;
            }
        }
    }

    static constexpr std::size_t inlineLength = 160;

    const unsigned char* m_bytes;
    std::size_t m_length;
    // With case ignored and a letter in the needle: the needle with its letters
    // in lower case, and 0x20 at each letter; null otherwise.
    const unsigned char* m_value = nullptr;
    const unsigned char* m_fold = nullptr;
    unsigned char m_inline[2 * inlineLength];
    std::vector<unsigned char> m_heap;
    Anchor m_first;
    Anchor m_second;
};

constexpr std::size_t notFound = static_cast<std::size_t>(-1);

#if BRISMA_TEXT_SSE2
// Calls visit(s) for each start s in [from, last] where both anchors match,
// in order, until visit returns true; gives that s, or notFound. Sixteen
// starts are tested at a time.
template <typename Visit>
std::size_t scanCandidates(const unsigned char* base, std::size_t from, std::size_t last,
                           const Pattern& pattern, Visit visit)
{
    const Anchor& a = pattern.first();
    const Anchor& b = pattern.second();
    const __m128i valueA = _mm_set1_epi8(static_cast<char>(a.value));
    const __m128i foldA = _mm_set1_epi8(static_cast<char>(a.fold));
    const __m128i valueB = _mm_set1_epi8(static_cast<char>(b.value));
    const __m128i foldB = _mm_set1_epi8(static_cast<char>(b.fold));
    std::size_t s = from;
    // A block's loads end at s + 15 + offset <= last + offset, inside the text.
    for (; last >= 15 && s <= last - 15; s += 16) {
        const __m128i atA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + s + a.offset));
        const __m128i atB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + s + b.offset));
        const __m128i hits = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(atA, foldA), valueA),
                                           _mm_cmpeq_epi8(_mm_or_si128(atB, foldB), valueB));
        auto bits = static_cast<unsigned>(_mm_movemask_epi8(hits));
        while (bits != 0) {
            const std::size_t candidate = s + static_cast<std::size_t>(std::countr_zero(bits));
            if (visit(candidate)) {
                return candidate;
            }
            bits &= bits - 1;
        }
    }
    for (; s <= last; ++s) {
        if (a.matches(base + s) && b.matches(base + s) && visit(s)) {
            return s;
        }
    }
    return notFound;
}
#else
// Finds the next byte at or after `from` and before `end` that the anchor
// accepts. A folded letter is looked for in both cases, each with its own
// memchr whose last answer is kept until the scan passes it, so that no part
// of the text is searched twice for the same byte.
class AnchorScanner
{
public:
    AnchorScanner(const unsigned char* end, const Anchor& anchor)
        : m_end(end), m_lower(anchor.value),
          m_upper(static_cast<unsigned char>(anchor.fold ? anchor.value & ~0x20 : anchor.value))
    {}

    const unsigned char* next(const unsigned char* from)
    {
        const unsigned char* lower = nextOf(m_lower, m_nextLower, from);
        if (m_upper == m_lower) {
            return lower;
        }
        const unsigned char* upper = nextOf(m_upper, m_nextUpper, from);
        if (!lower || (upper && upper < lower)) {
            return upper;
        }
        return lower;
    }

private:
    const unsigned char* nextOf(unsigned char byte, const unsigned char*& cached,
                                const unsigned char* from)
    {
        if (cached == m_end) {
            return nullptr; // none left
        }
        if (cached == nullptr || cached < from) {
            const void* found =
                from < m_end ? std::memchr(from, byte, static_cast<std::size_t>(m_end - from))
                             : nullptr;
            cached = found ? static_cast<const unsigned char*>(found) : m_end;
        }
        return cached == m_end ? nullptr : cached;
    }

    const unsigned char* m_end;
    unsigned char m_lower;
    unsigned char m_upper;
    const unsigned char* m_nextLower = nullptr;
    const unsigned char* m_nextUpper = nullptr;
};

// Calls visit(s) for each start s in [from, last] where both anchors match,
// in order, until visit returns true; gives that s, or notFound.
template <typename Visit>
std::size_t scanCandidates(const unsigned char* base, std::size_t from, std::size_t last,
                           const Pattern& pattern, Visit visit)
{
    const Anchor& a = pattern.first();
    const Anchor& b = pattern.second();
    AnchorScanner scanner(base + last + a.offset + 1, a);
    for (const unsigned char* at = scanner.next(base + from + a.offset); at;
         at = scanner.next(at + 1)) {
        const std::size_t s = static_cast<std::size_t>(at - base) - a.offset;
        if (b.matches(base + s) && visit(s)) {
            return s;
        }
    }
    return notFound;
}
#endif

// True when `at` begins a character, given that `boundary` (<= at) does. The
// byte after any byte below 0x80 always begins a character, so only the run
// of high bytes right before `at` decides: an even run ends on a boundary.
bool isCharacterStart(const unsigned char* boundary, const unsigned char* at)
{
    std::size_t highRun = 0;
    const unsigned char* p = at;
    while (p > boundary && isLeadByte(p[-1])) {
        --p;
        ++highRun;
    }
    return highRun % 2 == 0;
}

} // namespace

int FindText(const Text& text, const Text& needle, int startPosition, bool caseSensitive)
{
    const std::size_t size = text.size();
    const std::size_t start = startPosition <= 1 ? 0 : static_cast<std::size_t>(startPosition) - 1;
    if (start >= size || needle.size() > size - start) {
        return -1;
    }
    if (needle.empty()) {
        return static_cast<int>(start) + 1;
    }
    const auto* base = reinterpret_cast<const unsigned char*>(text.data());
    const Pattern pattern(needle, caseSensitive);

    // Characters are counted from the start position. `boundary` is a known
    // character start at or before every candidate still to come; it only
    // moves forward, so the walks back over high bytes never cross the same
    // byte twice and the whole search stays linear.
    const unsigned char* boundary = base + start;
    const std::size_t found =
        scanCandidates(base, start, size - needle.size(), pattern, [&](std::size_t s) {
            const unsigned char* candidate = base + s;
            if (!pattern.matchesAt(candidate)) {
                return false;
            }
            if (isCharacterStart(boundary, candidate)) {
                return true;
            }
            boundary = candidate + 1; // candidate was a second byte
            return false;
        });
    return found == notFound ? -1 : static_cast<int>(found) + 1;
}

Text MidText(const Text& text, int position, int count)
{
    if (position < 1 || count <= 0 || static_cast<std::size_t>(position) > text.size()) {
        return {};
    }
    return text.substr(static_cast<std::size_t>(position) - 1, static_cast<std::size_t>(count));
}

namespace {

// Length of the space at `i` (1 or 2 bytes), or 0 when none stands there.
std::size_t spaceLengthAt(const Text& text, std::size_t i)
{
    if (text[i] == ' ') {
        return 1;
    }
    if (static_cast<unsigned char>(text[i]) == fullWidthSpaceByte && i + 1 < text.size() &&
        static_cast<unsigned char>(text[i + 1]) == fullWidthSpaceByte) {
        return 2;
    }
    return 0;
}

std::size_t characterLengthAt(const Text& text, std::size_t i)
{
    return isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

} // namespace

Text TrimSpaces(const Text& text)
{
    // Walks forward so that a full-width space is only ever taken at a
    // character start, never from the second byte of another character.
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t space = spaceLengthAt(text, begin);
        if (space == 0) {
            break;
        }
        begin += space;
    }
    std::size_t end = begin;
    for (std::size_t i = begin; i < text.size();) {
        std::size_t space = spaceLengthAt(text, i);
        if (space != 0) {
            i += space;
            continue;
        }
        i += characterLengthAt(text, i);
        end = i;
    }
    return text.substr(begin, end - begin);
}

Text ReplaceText(const Text& text, const Text& oldText, const Text& newText, bool caseSensitive)
{
    if (text.empty() || oldText.empty()) {
        return text;
    }
    Text result;
    result.reserve(text.size());
    int from = 1;
    for (int found = FindText(text, oldText, from, caseSensitive); found != -1;
         found = FindText(text, oldText, from, caseSensitive)) {
        result.append(text, static_cast<std::size_t>(from) - 1,
                      static_cast<std::size_t>(found - from));
        result += newText;
        from = found + static_cast<int>(oldText.size());
    }
    if (static_cast<std::size_t>(from) <= text.size()) {
        result.append(text, static_cast<std::size_t>(from) - 1);
    }
    return result;
}

TextArray SplitText(const Text& text, const Text& separator)
{
    TextArray pieces;
    if (text.empty()) {
        return pieces;
    }
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    int from = 1;
    for (int found = FindText(text, separator, from); found != -1;
         found = FindText(text, separator, from)) {
        pieces.push_back(text.substr(static_cast<std::size_t>(from) - 1,
                                     static_cast<std::size_t>(found - from)));
        from = found + static_cast<int>(separator.size());
    }
    if (static_cast<std::size_t>(from) <= text.size()) {
        pieces.push_back(text.substr(static_cast<std::size_t>(from) - 1));
    }
    return pieces;
}

Text RemoveAllSpaces(const Text& text)
{
    Text result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t space = spaceLengthAt(text, i);
        if (space != 0) {
            i += space;
            continue;
        }
        std::size_t length = characterLengthAt(text, i);
        result.append(text, i, length);
        i += length;
    }
    return result;
}

} // namespace brisma
