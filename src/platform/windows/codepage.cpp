#include "platform/codepage.h"

#include "platform/windows/wide_text.h"

#include <windows.h>

#include <climits>

namespace brisma::platform {
namespace {

constexpr UINT codePage936 = 936;

// Code page 936 holds no character beyond the BMP. WideCharToMultiByte
// writes one "?" per UTF-16 unit, so a pair would become two; the program
// counts it as one character.
std::u16string withPairsAsOneUnit(std::u16string_view utf16)
{
    std::u16string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() &&
                          utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF;
        if (pair) {
            out.push_back(u'?');
            ++i;
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

} // namespace

std::u16string gbkToUtf16(std::string_view gbk)
{
    if (gbk.empty() || gbk.size() > static_cast<std::size_t>(INT_MAX)) {
        return {};
    }
    // Every input byte yields at most one UTF-16 unit, so one call with a
    // buffer of that size is enough.
    std::wstring out(gbk.size(), L'\0');
    const int length =
        ::MultiByteToWideChar(codePage936, 0, gbk.data(), static_cast<int>(gbk.size()), out.data(),
                              static_cast<int>(out.size()));
    if (length <= 0) {
        return {};
    }
    return std::u16string(reinterpret_cast<const char16_t*>(out.data()),
                          static_cast<std::size_t>(length));
}

Text utf16ToGbk(std::u16string_view utf16)
{
    if (utf16.empty() || utf16.size() > static_cast<std::size_t>(INT_MAX / 2)) {
        return {};
    }
    const std::u16string units = withPairsAsOneUnit(utf16);
    // No best-fit mapping: what code page 936 cannot hold becomes "?" rather
    // than a look-alike, so that a round trip never changes a character
    // into another one.
    Text out(units.size() * 2, '\0');
    const int length = ::WideCharToMultiByte(
        codePage936, WC_NO_BEST_FIT_CHARS, reinterpret_cast<const wchar_t*>(units.data()),
        static_cast<int>(units.size()), out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    if (length <= 0) {
        return {};
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
}

Text utf8ToGbk(std::string_view utf8)
{
    const std::wstring wide = windows::widened(utf8);
    return utf16ToGbk(
        std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

std::string gbkToUtf8(std::string_view gbk)
{
    const std::u16string wide = gbkToUtf16(gbk);
    return windows::narrowed(
        std::wstring_view(reinterpret_cast<const wchar_t*>(wide.data()), wide.size()));
}

} // namespace brisma::platform
