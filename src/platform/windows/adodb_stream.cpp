#include "platform/adodb_stream.h"

#include "platform/windows/com_registry.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

namespace brisma::platform::com {
namespace {

// The stream decodes and encodes with the system's code pages. UTF-16 in
// either byte order is not a code page that MultiByteToWideChar takes, so
// it is handled here.
constexpr UINT utf16LittleEndian = 1200;
constexpr UINT utf16BigEndian = 1201;

struct Codec
{
    UINT codePage;
    std::string_view byteOrderMark;
};

std::string lowered(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

// "cp1252", "windows-1252", "iso-8859-2": names that carry their code page.
std::optional<UINT> numberedCodePage(std::string_view name)
{
    struct Prefix
    {
        std::string_view text;
        UINT base;
    };
    // The first prefix that matches decides, and its base is added to the number: "iso-8859-2"
    // gives 28590 + 2 = 28592, and "cp437" gives 437. At most five digits are taken, so the number
    // stays far inside UINT.
    static constexpr Prefix prefixes[] = {{"windows-", 0}, {"cp", 0}, {"iso-8859-", 28590}};
    for (const Prefix& prefix : prefixes) {
        if (name.substr(0, prefix.text.size()) != prefix.text) {
            continue;
        }
        const std::string_view digits = name.substr(prefix.text.size());
        if (digits.empty() || digits.size() > 5) {
            return std::nullopt;
        }
        UINT number = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            number = number * 10 + static_cast<UINT>(c - '0');
        }
        const UINT codePage = prefix.base + number;
        // A number is kept only if decode and encode can use it: one of the two UTF-16 numbers
        // handled in this file, or a code page the system reports as valid.
        if (codePage == utf16LittleEndian || codePage == utf16BigEndian ||
            ::IsValidCodePage(codePage)) {
            return codePage;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// Windows' names first, so that "gbk" and "gb2312" mean code page 936 with
// its user-defined areas, exactly as the rest of the program reads GBK.
std::optional<Codec> codecFor(std::string_view charset)
{
    struct Known
    {
        std::string_view name;
        UINT codePage;
        std::string_view byteOrderMark;
    };
    static constexpr Known known[] = {
        {"utf-8", CP_UTF8, "\xEF\xBB\xBF"},
        {"unicode", utf16LittleEndian, "\xFF\xFE"},
        {"utf-16", utf16LittleEndian, "\xFF\xFE"},
        {"unicodefffe", utf16BigEndian, "\xFE\xFF"},
        {"gbk", 936, ""},
        {"gb2312", 936, ""},
        {"cp936", 936, ""},
        {"windows-936", 936, ""},
        {"big5", 950, ""},
        {"gb18030", 54936, ""},
        {"us-ascii", 20127, ""},
        {"iso-8859-1", 28591, ""},
        {"windows-1252", 1252, ""},
    };
    // Matching ignores ASCII case, so "UTF-8" and "Unicode" find their entries. A name found
    // neither in the table nor by numberedCodePage gives nullopt, and every text read and write
    // then fails.
    const std::string name = lowered(charset);
    for (const Known& entry : known) {
        if (entry.name == name) {
            return Codec{entry.codePage, entry.byteOrderMark};
        }
    }
    if (const std::optional<UINT> codePage = numberedCodePage(name)) {
        return Codec{*codePage, {}};
    }
    return std::nullopt;
}

std::u16string decodeUtf16(const std::uint8_t* data, std::size_t size, bool bigEndian)
{
    std::u16string text;
    text.reserve(size / 2 + 1);
    // Bytes are taken in pairs, and with bigEndian the first is the high byte. Example: 41 00 42
    // read little-endian gives "A" followed by U+FFFD for the lone 42.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const unsigned first = data[i];
        const unsigned second = data[i + 1];
        text.push_back(
            static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
    }
    if (size % 2 != 0) {
        text.push_back(u'\xFFFD'); // half a code unit
    }
    return text;
}

Bytes encodeUtf16(std::u16string_view text, bool bigEndian)
{
    Bytes bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        const auto high = static_cast<std::uint8_t>(unit >> 8);
        const auto low = static_cast<std::uint8_t>(unit & 0xFF);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    }
    return bytes;
}

std::optional<std::u16string> decode(const Codec& codec, const std::uint8_t* data, std::size_t size)
{
    if (codec.codePage == utf16LittleEndian || codec.codePage == utf16BigEndian) {
        return decodeUtf16(data, size, codec.codePage == utf16BigEndian);
    }
    if (size == 0) {
        return std::u16string();
    }
    // MultiByteToWideChar takes an int length, so larger buffers fail here. The first call only
    // measures, and the second fills a buffer of exactly that size.
    if (size > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const char*>(data);
    const int length = static_cast<int>(size);
    const int needed = ::MultiByteToWideChar(codec.codePage, 0, bytes, length, nullptr, 0);
    if (needed <= 0) {
        return std::nullopt;
    }
    std::wstring text(static_cast<std::size_t>(needed), L'\0');
    if (::MultiByteToWideChar(codec.codePage, 0, bytes, length, text.data(), needed) != needed) {
        return std::nullopt;
    }
    return std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

// UTF-8 and GB18030 can hold every character and take no flags; the other
// code pages write "?" for what they cannot hold, never a look-alike.
DWORD encodingFlags(UINT codePage)
{
    return codePage == CP_UTF8 || codePage == 54936 ? 0 : WC_NO_BEST_FIT_CHARS;
}

std::optional<Bytes> encode(const Codec& codec, std::u16string_view text)
{
    if (codec.codePage == utf16LittleEndian || codec.codePage == utf16BigEndian) {
        return encodeUtf16(text, codec.codePage == utf16BigEndian);
    }
    if (text.empty()) {
        return Bytes();
    }
    // Keeps within INT_MAX both the length passed as int and an output of up to four bytes per
    // unit; the conversion then measures and fills as decode does.
    if (text.size() > static_cast<std::size_t>(INT_MAX / 4)) {
        return std::nullopt;
    }
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    const DWORD flags = encodingFlags(codec.codePage);
    const int needed =
        ::WideCharToMultiByte(codec.codePage, flags, wide, length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) {
        return std::nullopt;
    }
    std::string out(static_cast<std::size_t>(needed), '\0');
    if (::WideCharToMultiByte(codec.codePage, flags, wide, length, out.data(), needed, nullptr,
                              nullptr) != needed) {
        return std::nullopt;
    }
    return Bytes(out.begin(), out.end());
}

bool startsWith(const Bytes& data, std::size_t from, std::string_view prefix)
{
    // An empty mark never matches, so charsets without a byte-order mark never skip bytes.
    return !prefix.empty() && data.size() - from >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), data.begin() + static_cast<long>(from),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

} // namespace

// A new stream is closed, of text type, with charset "Unicode", which is little-endian UTF-16 with
// the mark FF FE. After setPosition, position may lie past the end of data.
struct AdodbStream::State
{
    bool open = false;
    long type = adTypeText;
    std::string charset = "Unicode";
    Bytes data;
    std::size_t position = 0;
};

AdodbStream::AdodbStream() : m_state(std::make_unique<State>())
{}

AdodbStream::~AdodbStream() = default;

// The source gets a fresh default State rather than null, so every member stays callable on a
// moved-from stream.
AdodbStream::AdodbStream(AdodbStream&& other)
    : m_state(std::exchange(other.m_state, std::make_unique<State>()))
{}

AdodbStream& AdodbStream::operator=(AdodbStream&& other)
{
    if (this != &other) {
        m_state = std::exchange(other.m_state, std::make_unique<State>());
    }
    return *this;
}

long AdodbStream::Type() const
{
    return m_state->type;
}

long AdodbStream::Position() const
{
    return static_cast<long>(m_state->position);
}

std::string AdodbStream::Charset() const
{
    return m_state->charset;
}

long AdodbStream::Size() const
{
    return static_cast<long>(m_state->data.size());
}

bool AdodbStream::setType(long type)
{
    if (type != adTypeBinary && type != adTypeText) {
        return false;
    }
    // While open, the type changes only at position 0; a closed stream takes either type.
    if (m_state->open && m_state->position != 0) {
        return false;
    }
    m_state->type = type;
    return true;
}

bool AdodbStream::setPosition(long position)
{
    if (!m_state->open || position < 0) {
        return false;
    }
    // There is no upper bound: past the end, the next write pads the gap with zero bytes and the
    // next Read returns an empty buffer.
    m_state->position = static_cast<std::size_t>(position);
    return true;
}

bool AdodbStream::setCharset(std::string_view charset)
{
    if (m_state->open && m_state->position != 0) {
        return false;
    }
    m_state->charset = charset;
    return true;
}

bool AdodbStream::Open()
{
    if (m_state->open) {
        return false;
    }
    m_state->open = true;
    m_state->data.clear();
    m_state->position = 0;
    return true;
}

bool AdodbStream::Close()
{
    if (!m_state->open) {
        return false;
    }
    m_state->open = false;
    // Swapping with an empty vector releases the memory, not just the contents, so the data is
    // gone and Open starts from nothing.
    Bytes().swap(m_state->data);
    m_state->position = 0;
    return true;
}

void AdodbStream::writeAtPosition(const Bytes& bytes)
{
    if (bytes.empty()) {
        return;
    }
    // Overwrites in place and grows only as needed. Example: with 3 bytes and position 5, writing
    // 2 bytes makes the size 7, leaves bytes 3 and 4 as zero, and ends at position 7.
    const std::size_t end = m_state->position + bytes.size();
    if (m_state->data.size() < end) {
        m_state->data.resize(end, 0);
    }
    std::copy(bytes.begin(), bytes.end(),
              m_state->data.begin() + static_cast<long>(m_state->position));
    m_state->position = end;
}

bool AdodbStream::Write(const Bytes& buffer)
{
    if (!m_state->open || m_state->type != adTypeBinary) {
        return false;
    }
    writeAtPosition(buffer);
    return true;
}

std::optional<Bytes> AdodbStream::Read(long numBytes)
{
    if (!m_state->open || m_state->type != adTypeBinary ||
        (numBytes < 0 && numBytes != adReadAll)) {
        return std::nullopt;
    }
    // Reading at or past the end gives an empty result, not a failure.
    if (m_state->position >= m_state->data.size()) {
        return Bytes();
    }
    const std::size_t from = m_state->position;
    std::size_t count = m_state->data.size() - from;
    // Example: with size 10 and position 4, Read(3) returns bytes 4 to 6 and leaves the position
    // at 7; adReadAll would return bytes 4 to 9.
    if (numBytes != adReadAll) {
        count = std::min(count, static_cast<std::size_t>(numBytes));
    }
    Bytes result(m_state->data.begin() + static_cast<long>(from),
                 m_state->data.begin() + static_cast<long>(from + count));
    m_state->position = from + count;
    return result;
}

std::optional<std::u16string> AdodbStream::ReadText(long numChars)
{
    // Only reads of the whole rest are served; any count other than adReadAll fails.
    if (!m_state->open || m_state->type != adTypeText || numChars != adReadAll) {
        return std::nullopt;
    }
    const std::optional<Codec> codec = codecFor(m_state->charset);
    if (!codec) {
        return std::nullopt;
    }
    std::size_t from = std::min(m_state->position, m_state->data.size());
    // The mark is skipped only when reading from the very start: with "Unicode" and the data FF FE
    // 41 00, decoding starts at 2 and yields "A".
    if (from == 0 && startsWith(m_state->data, 0, codec->byteOrderMark)) {
        from = codec->byteOrderMark.size();
    }
    std::optional<std::u16string> text =
        decode(*codec, m_state->data.data() + from, m_state->data.size() - from);
    if (text) {
        // On success the position moves to the end, or stays put if it is already past it; a
        // failed decode leaves it unchanged.
        m_state->position = std::max(m_state->position, m_state->data.size());
    }
    return text;
}

bool AdodbStream::WriteText(std::u16string_view text, long options)
{
    if (!m_state->open || m_state->type != adTypeText ||
        (options != adWriteChar && options != adWriteLine)) {
        return false;
    }
    const std::optional<Codec> codec = codecFor(m_state->charset);
    if (!codec) {
        return false;
    }
    std::u16string line(text);
    if (options == adWriteLine) {
        line += u"\r\n";
    }
    std::optional<Bytes> bytes = encode(*codec, line);
    if (!bytes) {
        return false;
    }
    // The mark goes only before text written at position 0, and only if the encoding gave bytes.
    // With "utf-8", WriteText("A") gives EF BB BF 41, while an empty adWriteChar write adds
    // nothing.
    if (m_state->position == 0 && !bytes->empty()) {
        bytes->insert(bytes->begin(), codec->byteOrderMark.begin(), codec->byteOrderMark.end());
    }
    writeAtPosition(*bytes);
    return true;
}

std::shared_ptr<AutomationObject> makeAdodbStream()
{
    // CreateObject uses this for the Adodb.Stream ProgID; each call gives a separate, closed
    // stream.
    return std::make_shared<AdodbStream>();
}

} // namespace brisma::platform::com
