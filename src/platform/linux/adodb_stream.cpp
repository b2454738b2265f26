/*
 * Keeps a stream object's bytes in memory with one read/write position, in one of two modes:
 * binary, where Write and Read move raw bytes, or text, where WriteText and ReadText convert
 * through ICU by the charset's name. The stream must be opened before any transfer, and its type
 * and charset may change only while it is closed or still at position 0. A text write at position
 * 0 starts with the charset's byte order mark, and a text read from position 0 skips it. Close
 * drops the bytes, and makeAdodbStream hands out new streams as automation objects.
 */
#include "platform/adodb_stream.h"

#include "platform/linux/com_registry.h"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

namespace brisma::platform::com {
namespace {

// A charset resolved to its ICU converter name and the mark that opens its text; the mark is empty
// for charsets without one.
struct Codec
{
    std::string icuName;
    std::string_view byteOrderMark;
};

// Only ASCII letters are folded, so the lookup does not depend on the locale.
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

// Windows' names first, so that "gbk" and "gb2312" mean code page 936 with
// its user-defined areas, exactly as the rest of the program reads GBK.
std::optional<Codec> codecFor(std::string_view charset)
{
    struct Known
    {
        std::string_view name;
        const char* icuName;
        std::string_view byteOrderMark;
    };
    static constexpr Known known[] = {
        {"utf-8", "UTF-8", "\xEF\xBB\xBF"},   {"unicode", "UTF-16LE", "\xFF\xFE"},
        {"utf-16", "UTF-16LE", "\xFF\xFE"},   {"unicodefffe", "UTF-16BE", "\xFE\xFF"},
        {"gbk", "windows-936-2000", ""},      {"gb2312", "windows-936-2000", ""},
        {"cp936", "windows-936-2000", ""},    {"windows-936", "windows-936-2000", ""},
        {"big5", "windows-950-2000", ""},     {"gb18030", "GB18030", ""},
        {"us-ascii", "US-ASCII", ""},         {"iso-8859-1", "ISO-8859-1", ""},
        {"windows-1252", "windows-1252", ""},
    };
    // The lookup ignores case: "UTF-8" and "utf-8" find the same entry.
    const std::string name = lowered(charset);
    for (const Known& entry : known) {
        if (entry.name == name) {
            return Codec{entry.icuName, entry.byteOrderMark};
        }
    }
    // An empty name is refused here rather than handed to ICU.
    if (name.empty()) {
        return std::nullopt;
    }
    // A name outside the table is accepted only when ICU can open a converter for it; that
    // converter is closed at once, and the lowered name is kept with no mark.
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name.c_str(), &status);
    if (U_FAILURE(status) || !converter) {
        return std::nullopt;
    }
    ucnv_close(converter);
    return Codec{name, {}};
}

struct ConverterCloser
{
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Null when ICU does not know the codec's name.
Converter openConverter(const Codec& codec)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(codec.icuName.c_str(), &status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    // "?" for what the charset cannot hold, as WideCharToMultiByte does.
    // Charsets whose characters are wider keep ICU's own substitute.
    UErrorCode substitution = U_ZERO_ERROR;
    // The substitution has its own status, so a failure to set "?" leaves the converter usable
    // instead of failing the open.
    ucnv_setSubstChars(converter.get(), "?", 1, &substitution);
    return converter;
}

std::optional<std::u16string> decode(const Codec& codec, const std::uint8_t* data, std::size_t size)
{
    // icu::UnicodeString takes its length as int32_t, so a larger buffer is refused rather than
    // cut short.
    if (size > static_cast<std::size_t>(INT32_MAX)) {
        return std::nullopt;
    }
    Converter converter = openConverter(codec);
    if (!converter) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text(reinterpret_cast<const char*>(data), static_cast<int32_t>(size),
                                  converter.get(), status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

std::optional<Bytes> encode(const Codec& codec, std::u16string_view text)
{
    // Each UTF-16 unit is allowed up to four bytes, so this limit keeps the output size within
    // int32_t.
    if (text.size() > static_cast<std::size_t>(INT32_MAX / 4)) {
        return std::nullopt;
    }
    Converter converter = openConverter(codec);
    if (!converter) {
        return std::nullopt;
    }
    const auto length = static_cast<int32_t>(text.size());
    UErrorCode status = U_ZERO_ERROR;
    // The first call has no buffer and only measures: ICU reports the needed byte count with
    // U_BUFFER_OVERFLOW_ERROR, which is therefore not taken as a failure.
    const int32_t needed =
        ucnv_fromUChars(converter.get(), nullptr, 0, text.data(), length, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return std::nullopt;
    }
    // One spare byte beyond the measured size; only the written count goes into the result.
    std::string out(static_cast<std::size_t>(needed) + 1, '\0');
    status = U_ZERO_ERROR;
    const int32_t written =
        ucnv_fromUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                        length, &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return Bytes(out.begin(), out.begin() + written);
}

// An empty prefix never matches, so a charset without a mark never skips bytes.
bool startsWith(const Bytes& data, std::size_t from, std::string_view prefix)
{
    return !prefix.empty() && data.size() - from >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), data.begin() + static_cast<long>(from),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

} // namespace

// A new stream is closed and in text mode, with the "Unicode" charset, which codecFor reads as
// UTF-16LE.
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

// The moved-from stream gets a fresh State, so it stays usable as a new, closed stream.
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
    // Changing the type is refused once an open stream has moved off position 0.
    if (m_state->open && m_state->position != 0) {
        return false;
    }
    m_state->type = type;
    return true;
}

bool AdodbStream::setPosition(long position)
{
    // A position past the end is accepted: a later write fills the gap with zero bytes, and a read
    // there gives nothing.
    if (!m_state->open || position < 0) {
        return false;
    }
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
    // Opening twice fails; a successful Open always starts from an empty buffer at position 0.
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
    // Swapping with an empty vector gives the memory back, which clear() would keep.
    Bytes().swap(m_state->data);
    m_state->position = 0;
    return true;
}

// Overwrites from the position, grows the buffer as needed and leaves the position after the last
// byte. Example: with 4 bytes of data and the position at 6, writing 2 bytes makes 8 bytes, with
// zeros at 4 and 5, and the position becomes 8.
void AdodbStream::writeAtPosition(const Bytes& bytes)
{
    if (bytes.empty()) {
        return;
    }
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
    // Only a non-negative count or adReadAll is accepted.
    if (!m_state->open || m_state->type != adTypeBinary ||
        (numBytes < 0 && numBytes != adReadAll)) {
        return std::nullopt;
    }
    // At or past the end, the read succeeds with no bytes and the position stays put.
    if (m_state->position >= m_state->data.size()) {
        return Bytes();
    }
    const std::size_t from = m_state->position;
    std::size_t count = m_state->data.size() - from;
    // Example: with 10 bytes at position 8, Read(5) gives the last 2 bytes and moves the position
    // to 10.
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
    // Text is read only whole: any count other than adReadAll is refused.
    if (!m_state->open || m_state->type != adTypeText || numChars != adReadAll) {
        return std::nullopt;
    }
    const std::optional<Codec> codec = codecFor(m_state->charset);
    if (!codec) {
        return std::nullopt;
    }
    // setPosition can leave the position past the end; clamping keeps the decode inside the
    // buffer.
    std::size_t from = std::min(m_state->position, m_state->data.size());
    // The mark is skipped only when reading from the very start.
    if (from == 0 && startsWith(m_state->data, 0, codec->byteOrderMark)) {
        from = codec->byteOrderMark.size();
    }
    std::optional<std::u16string> text =
        decode(*codec, m_state->data.data() + from, m_state->data.size() - from);
    if (text) {
        // On success the position moves to the end, but never back from a position set beyond it;
        // a failed decode leaves it where it was.
        m_state->position = std::max(m_state->position, m_state->data.size());
    }
    return text;
}

bool AdodbStream::WriteText(std::u16string_view text, long options)
{
    // Only adWriteChar and adWriteLine are valid options; adWriteLine appends CR LF before
    // encoding, so the line ending is in the charset too.
    if (!m_state->open || m_state->type != adTypeText ||
        (options != adWriteChar && options != adWriteLine)) {
        return false;
    }
    // An unknown charset refuses the write and leaves the stream untouched.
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
    // Example: with the default "Unicode" charset, WriteText(u"ab") at position 0 writes the
    // two-byte mark and then four bytes of text, six in all; a second write follows at position 6
    // with no mark. Empty text writes nothing, not even a mark.
    if (m_state->position == 0 && !bytes->empty()) {
        bytes->insert(bytes->begin(), codec->byteOrderMark.begin(), codec->byteOrderMark.end());
    }
    writeAtPosition(*bytes);
    return true;
}

std::shared_ptr<AutomationObject> makeAdodbStream()
{
    return std::make_shared<AdodbStream>();
}

} // namespace brisma::platform::com
