#include "platform/browser.h"

#include "platform/web_address.h"

#include <cerrno>
#include <optional>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>

extern char** environ;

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
