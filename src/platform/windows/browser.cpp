#include "platform/browser.h"

#include "platform/web_address.h"
#include "platform/windows/wide_text.h"

#include <windows.h>

#include <shellapi.h>

#include <optional>

namespace brisma::platform {
namespace {

std::optional<std::string> addressForBrowser(const Text& address)
{
    if (!hasWebScheme(address)) {
        return std::nullopt;
    }
    for (char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            return std::nullopt;
        }
    }
    return percentEncoded(address, false);
}

} // namespace

void openInBrowser(const Text& address)
{
    const std::optional<std::string> url = addressForBrowser(address);
    if (!url) {
        return;
    }
    // The shell hands the address to the browser registered for its scheme;
    // the percent-encoded address is plain ASCII.
    const std::wstring wide = windows::widened(*url);
    ::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace brisma::platform
