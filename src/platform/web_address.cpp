/*
 * Two byte-level helpers for addresses. One checks for the http and https schemes without regard
 * to letter case. The other writes chosen bytes as %XX with uppercase hex digits.
 */
#include "platform/web_address.h"

namespace brisma::platform {
namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix)
{
    if (text.size() < lowerPrefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        const char c = text[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != lowerPrefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool hasWebScheme(std::string_view address)
{
    return startsWithIgnoringCase(address, "http://") ||
           startsWithIgnoringCase(address, "https://");
}

std::string percentEncoded(std::string_view text, bool alsoEncodeControls)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Example: "é" in UTF-8 is the bytes C3 A9 and becomes "%C3%A9"; a space becomes "%20"
        // only when alsoEncodeControls is set.
        if (byte >= 0x80 || (alsoEncodeControls && (byte <= 0x20 || byte == 0x7F))) {
            encoded.push_back('%');
            encoded.push_back(hex[byte >> 4]);
            encoded.push_back(hex[byte & 0x0F]);
        } else {
            encoded.push_back(c);
        }
    }
    return encoded;
}

} // namespace brisma::platform
