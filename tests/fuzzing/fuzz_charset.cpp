// Feeds arbitrary bytes to the charset conversions a response body goes
// through: ConvertCharset, the "Adodb.Stream" object driven by a script of
// member calls, and the GBK <-> UTF-16 code page.
//
// The first byte picks the mode:
//   mode 0: ConvertCharset with charsets and start position from the input;
//   mode 1: a sequence of stream member calls, each chosen by one byte;
//   mode 2: the code page both ways and the UTF-8 helpers.
#include "fuzz_input.h"
#include "platform/adodb_stream.h"
#include "platform/codepage.h"
#include "web/charset.h"

#include <array>

using namespace brisma;
using fuzz::check;
using platform::com::AdodbStream;

namespace {

// Names the stream knows, so that most inputs reach the conversions; an
// index beyond the table takes the name from the input.
const std::array<Text, 10> knownCharsets = {"",      "utf-8",   "GBK",         "gb2312",
                                            "big5",  "unicode", "unicodeFFFE", "iso-8859-1",
                                            "UTF-8", "x-junk"};

Text takeCharset(fuzz::Input& input)
{
    const std::uint8_t index = input.takeByte();
    return index < knownCharsets.size() ? knownCharsets[index] : input.takePiece();
}

// Small enough that a position beyond the end cannot make a write fill
// gigabytes with zero bytes.
long takePosition(fuzz::Input& input)
{
    const auto high = static_cast<std::int8_t>(input.takeByte());
    return high * 256 + input.takeByte();
}

std::u16string utf16Of(const Text& bytes)
{
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                        static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    }
    return text;
}

void fuzzConvertCharset(fuzz::Input& input)
{
    const Text from = takeCharset(input);
    const Text to = takeCharset(input);
    const std::uint8_t flags = input.takeByte();
    const long start = takePosition(input);
    const Bytes data = bytesFromText(input.takeRest());
    (void)web::ConvertCharset(
        data, from, to, flags & 1 ? std::optional<int>(static_cast<int>(start)) : std::nullopt);
}

void stepStream(AdodbStream& stream, std::uint8_t operation, fuzz::Input& input)
{
    switch (operation % 11) {
    case 0:
        stream.Open();
        break;
    case 1:
        stream.Close();
        break;
    case 2:
        stream.setType(input.takeByte() % 4);
        break;
    case 3:
        stream.setCharset(takeCharset(input));
        break;
    case 4:
        stream.setPosition(takePosition(input));
        break;
    case 5:
        stream.Write(bytesFromText(input.takePiece()));
        break;
    case 6: {
        const long wanted = takePosition(input);
        const std::optional<Bytes> read = stream.Read(wanted);
        check(!read || wanted < 0 || read->size() <= static_cast<std::size_t>(wanted));
        break;
    }
    case 7:
        (void)stream.ReadText(input.takeByte() & 1 ? AdodbStream::adReadAll : 1);
        break;
    case 8:
        stream.WriteText(utf16Of(input.takePiece()), input.takeByte() & 1);
        break;
    case 9:
        stream.WriteText(platform::gbkToUtf16(input.takePiece()));
        break;
    default:
        check(stream.Size() >= 0 && stream.Position() >= 0);
        break;
    }
}

void fuzzStream(fuzz::Input& input)
{
    AdodbStream stream;
    while (!input.empty()) {
        stepStream(stream, input.takeByte(), input);
    }
}

void fuzzCodePage(fuzz::Input& input)
{
    const Text bytes = input.takeRest();
    const std::u16string wide = platform::gbkToUtf16(bytes);
    check(wide.size() <= bytes.size());
    // One round trip settles every byte into what it reads as; a second
    // must change nothing.
    const Text settled = platform::utf16ToGbk(wide);
    check(platform::utf16ToGbk(platform::gbkToUtf16(settled)) == settled);
    // Lone surrogates and every other code unit, read as UTF-16.
    const Text narrowed = platform::utf16ToGbk(utf16Of(bytes));
    check(narrowed.size() <= bytes.size());
    (void)platform::utf8ToGbk(bytes);
    (void)platform::gbkToUtf8(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    switch (input.takeByte() % 3) {
    case 0:
        fuzzConvertCharset(input);
        break;
    case 1:
        fuzzStream(input);
        break;
    default:
        fuzzCodePage(input);
        break;
    }
    return 0;
}
