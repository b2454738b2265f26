// Feeds arbitrary addresses and proxy lists to the request layer's address
// helpers: the web-scheme check and percent-encoding that the browser and
// the reader share, and the proxy rules of the WinINet stand-in (which
// requests go through which proxy). UrlHost, UrlPort and UrlPath are fuzzed
// in fuzz-url-cookies.
//
// The first byte picks the mode:
//   mode 0: hasWebScheme and percentEncoded on the rest;
//   mode 1: proxy list, bypass list and server name from the input.
#include "fuzz_input.h"
#include "platform/linux/wininet_proxy.h"
#include "platform/web_address.h"

#include <string>

using namespace brisma;
using fuzz::check;
namespace wininet = platform::wininet;

namespace {

int hexDigit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Undoes percentEncoded, which writes only upper-case digits.
std::string percentDecoded(const std::string& text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
            hexDigit(text[i + 2]) >= 0) {
            decoded.push_back(
                static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2])));
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

void fuzzWebAddress(std::uint8_t options, fuzz::Input& input)
{
    const Text address = input.takeRest();
    Text head = address.substr(0, 8);
    for (char& c : head) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    check(platform::hasWebScheme(address) ==
          (head.starts_with("http://") || head.starts_with("https://")));

    const bool controls = options & 1;
    const std::string encoded = platform::percentEncoded(address, controls);
    for (char c : encoded) {
        const auto byte = static_cast<unsigned char>(c);
        check(byte < 0x80 && (!controls || (byte > 0x20 && byte != 0x7F)));
    }
    // A "%" already in the address stays as it is, so only an address
    // without one comes back whole.
    if (address.find('%') == Text::npos) {
        check(percentDecoded(encoded) == address);
    }
}

void fuzzProxy(std::uint8_t options, fuzz::Input& input)
{
    static constexpr wininet::DWORD accessTypes[] = {wininet::INTERNET_OPEN_TYPE_PRECONFIG,
                                                     wininet::INTERNET_OPEN_TYPE_DIRECT,
                                                     wininet::INTERNET_OPEN_TYPE_PROXY, 7};
    const Text proxyList = input.takePiece();
    const Text bypassList = input.takePiece();
    const std::string server = input.takeRest();
    const auto config =
        wininet::detail::proxyConfig(accessTypes[options & 3], proxyList, bypassList);
    const bool bypassed = wininet::detail::bypassesProxy(config, server);
    const auto choice = wininet::detail::chooseProxy(config, options & 4, server);
    if (choice.route == wininet::detail::Route::ViaProxy) {
        check(!bypassed && !choice.proxyUrl.empty());
    } else {
        check(choice.proxyUrl.empty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const std::uint8_t selector = input.takeByte();
    if (selector & 1) {
        fuzzProxy(selector >> 1, input);
    } else {
        fuzzWebAddress(selector >> 1, input);
    }
    return 0;
}
