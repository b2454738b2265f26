/*
 * Fetches the body of a web address with a plain GET and hands back empty Bytes on any failure.
 * The address is split into host, port and path by hand. Then three WinINet handles are opened in
 * turn (internet, connection, request), each needing the one before. Handle objects close them
 * whichever way the function leaves. The body is read under a size cap and kept only when it
 * arrived whole.
 */
#include "platform/url_reader.h"

#include "platform/web_address.h"
#include "platform/wininet.h"
#include "platform/wininet_body.h"

#include <optional>
#include <string_view>

namespace brisma::platform {
namespace {

namespace wininet = platform::wininet;

struct WebAddress
{
    bool secure = false;
    std::string host;
    wininet::INTERNET_PORT port = wininet::INTERNET_INVALID_PORT_NUMBER;
    std::string path; // with the query, without the fragment
};

std::optional<wininet::INTERNET_PORT> portOf(std::string_view digits)
{
    // Five digits at most keeps the value far from overflowing. "65536" passes this check and
    // fails the range check below, while "080" gives 80.
    if (digits.empty() || digits.size() > 5) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<wininet::INTERNET_PORT>(value);
}

// Splits scheme://host[:port]/path. A user name, an empty host or a port
// that is no number makes the address unusable; the host itself is checked
// by the request layer.
std::optional<WebAddress> parseWebAddress(std::string_view address)
{
    // Host and path are later passed as C strings, where an embedded NUL would cut them short.
    if (address.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    if (!hasWebScheme(address)) {
        return std::nullopt;
    }
    WebAddress parsed;
    const std::size_t schemeEnd = address.find("://");
    parsed.secure = schemeEnd == 5; // "https"
    // Skips the scheme and "://", leaving the authority and what follows.
    address.remove_prefix(schemeEnd + 3);
    const std::size_t authorityEnd = address.find_first_of("/?#");
    std::string_view authority = address.substr(0, authorityEnd);
    std::string_view rest =
        authorityEnd == std::string_view::npos ? std::string_view() : address.substr(authorityEnd);
    if (authority.find('@') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view host = authority;
    std::string_view port;
    // A bracketed IPv6 host keeps its brackets: "[::1]:8080" gives host "[::1]" and port "8080".
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        host = authority.substr(0, close + 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                return std::nullopt;
            }
            port = after.substr(1);
        }
    } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) {
        return std::nullopt;
    }
    if (!port.empty()) {
        const std::optional<wininet::INTERNET_PORT> number = portOf(port);
        if (!number) {
            return std::nullopt;
        }
        parsed.port = *number;
    }
    parsed.host = std::string(host);
    // The fragment is dropped and a path not starting with a slash gains one, so "?x=1#f" becomes
    // "/?x=1" and an empty rest becomes "/".
    rest = rest.substr(0, rest.find('#'));
    parsed.path = rest.empty() || rest.front() != '/' ? "/" + std::string(rest) : std::string(rest);
    return parsed;
}

// Closes its handle when it goes out of scope; declared in the order they
// are opened, the handles close request first.
class Handle
{
public:
    explicit Handle(wininet::HINTERNET handle) : m_handle(handle) {}
    ~Handle()
    {
        // A failed open leaves the handle null, with nothing to close.
        if (m_handle) {
            wininet::InternetCloseHandle(m_handle);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    wininet::HINTERNET get() const { return m_handle; }

private:
    wininet::HINTERNET m_handle;
};

// A body that broke off, ran out of time or grew too long is no answer.
Bytes readBody(wininet::HINTERNET request)
{
    Bytes body;
    // Anything short of Complete discards what was read so far.
    if (wininet::readBodyInto(request, body, maximumUrlBodySize) != wininet::BodyEnd::Complete) {
        return {};
    }
    return body;
}

} // namespace

Bytes readUrlIntoBytes(const Text& address)
{
    const std::optional<WebAddress> parsed = parseWebAddress(address);
    if (!parsed) {
        return {};
    }
    const Handle internet(
        wininet::InternetOpenA(nullptr, wininet::INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    if (!internet.get()) {
        return {};
    }
    const Handle connection(wininet::InternetConnectA(internet.get(), parsed->host.c_str(),
                                                      parsed->port, nullptr, nullptr,
                                                      wininet::INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection.get()) {
        return {};
    }
    // Redirections may change the scheme either way, as a browser allows.
    const wininet::DWORD flags =
        wininet::INTERNET_FLAG_RELOAD | wininet::INTERNET_FLAG_NEED_FILE |
        (parsed->secure
             ? wininet::INTERNET_FLAG_SECURE | wininet::INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP
             : wininet::INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS);
    const Handle request(wininet::HttpOpenRequestA(connection.get(), "GET", parsed->path.c_str(),
                                                   nullptr, nullptr, nullptr, flags, 0));
    // The request is sent with no extra headers and no body; a failure to open or to send gives
    // empty Bytes.
    if (!request.get() || !wininet::HttpSendRequestA(request.get(), nullptr, 0, nullptr, 0)) {
        return {};
    }
    return readBody(request.get());
}

} // namespace brisma::platform
