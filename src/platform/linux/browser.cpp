#include "platform/browser.h"

#include <cerrno>
#include <optional>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>

extern char** environ;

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

std::optional<std::string> addressForBrowser(const Text& address)
{
    if (!startsWithIgnoringCase(address, "http://") &&
        !startsWithIgnoringCase(address, "https://")) {
        return std::nullopt;
    }
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            return std::nullopt;
        }
        if (byte >= 0x80) {
            encoded.push_back('%');
            encoded.push_back(hex[byte >> 4]);
            encoded.push_back(hex[byte & 0x0F]);
        } else {
            encoded.push_back(c);
        }
    }
    return encoded;
}

} // namespace

void openInBrowser(const Text& address)
{
    const std::optional<std::string> url = addressForBrowser(address);
    if (!url) {
        return;
    }
    // xdg-open picks the desktop's browser. It gets the address as its one
    // argument, never through a shell.
    std::string program = "xdg-open";
    std::string argument = *url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv, environ) != 0) {
        return;
    }
    // Reaped in the background, so that no finished helper stays behind as a
    // zombie; nothing waits for it.
    try {
        std::thread([child] {
            int status = 0;
            while (::waitpid(child, &status, 0) == -1 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        // Without a thread the helper stays a zombie until the program ends.
    }
}

} // namespace brisma::platform
