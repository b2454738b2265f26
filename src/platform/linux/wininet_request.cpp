#include "platform/linux/wininet_request.h"

#include "platform/linux/wininet_connections.h"
#include "platform/linux/wininet_settings.h"
#include "platform/linux/wininet_transfer.h"
#include "platform/web_address.h"

#include <algorithm>
#include <vector>

namespace brisma::platform::wininet::detail {
namespace {

bool appendLine(HeaderList& list, const std::string& line)
{
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (!grown) {
        return false;
    }
    (void)list.release();
    list.reset(grown);
    return true;
}

// The host as it may stand in a URL, or nothing when it could not name a
// host at all (an untrusted address must not smuggle a user name, a path or
// a second host into the URL).
std::optional<std::string> hostForUrl(std::string_view server)
{
    if (server.size() > 2 && server.front() == '[' && server.back() == ']') {
        server = server.substr(1, server.size() - 2);
    }
    if (server.empty()) {
        return std::nullopt;
    }
    if (server.find(':') != std::string_view::npos) {
        const bool ipv6 = std::all_of(server.begin(), server.end(),
                                      [](char c) { return isHexDigit(c) || c == ':' || c == '.'; });
        if (!ipv6) {
            return std::nullopt;
        }
        return "[" + std::string(server) + "]";
    }
    const bool plain = std::all_of(server.begin(), server.end(), [](char c) {
        return isAsciiLetterOrDigit(c) || c == '-' || c == '.' || c == '_';
    });
    if (!plain) {
        return std::nullopt;
    }
    return std::string(server);
}

// Bytes that a URL cannot carry raw (controls, spaces, GBK text) go
// percent-encoded; everything else is sent as the caller wrote it.
std::string encodedObjectName(std::string_view objectName)
{
    const std::string encoded = percentEncoded(objectName, true);
    return objectName.empty() || objectName.front() != '/' ? "/" + encoded : encoded;
}

bool isHeaderNamed(std::string_view line, std::string_view lowerName)
{
    return startsWithIgnoringCase(line, lowerName) && line.size() > lowerName.size() &&
           (line[lowerName.size()] == ':' || line[lowerName.size()] == ';');
}

// The caller's lines in order, then empty entries that keep libcurl from
// adding an Accept, Expect or Content-Type line of its own.
std::optional<HeaderList> headerList(std::string_view text, const std::string& acceptLine)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        if (end > 0) {
            lines.emplace_back(text.substr(0, end));
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    const bool hasAccept = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return isHeaderNamed(l, "accept");
    });
    if (!acceptLine.empty() && !hasAccept) {
        lines.push_back(acceptLine);
    }
    for (const char* suppressed : {"Accept:", "Expect:", "Content-Type:"}) {
        lines.emplace_back(suppressed);
    }
    HeaderList list;
    for (const std::string& each : lines) {
        if (!appendLine(list, each)) {
            return std::nullopt;
        }
    }
    return list;
}

void setBody(CURL* easy, const Request& request, const Outgoing& outgoing)
{
    if (request.verb == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        return;
    }
    if (outgoing.hasBody || request.verb == "POST") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(outgoing.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, outgoing.body.data());
        if (request.verb != "POST") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
        }
        return;
    }
    if (request.verb == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
    }
}

void setProxy(CURL* easy, const ProxyChoice& proxy)
{
    switch (proxy.route) {
    case Route::Environment:
        break;
    case Route::Direct:
        // An empty proxy overrides http_proxy and friends.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
        break;
    case Route::ViaProxy:
        curl_easy_setopt(easy, CURLOPT_PROXY, proxy.proxyUrl.c_str());
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
        curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        break;
    }
}

const char* redirectProtocols(DWORD flags)
{
    if (flags & INTERNET_FLAG_SECURE) {
        return (flags & INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP) ? "https,http" : "https";
    }
    return (flags & INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS) ? "http,https" : "http";
}

void configure(CURL* easy, const Request& request, const Outgoing& outgoing, Transfer& transfer,
               const Settings& settings)
{
    if (CURLSH* share = sharedCurlState()) {
        curl_easy_setopt(easy, CURLOPT_SHARE, share);
    }
    curl_easy_setopt(easy, CURLOPT_URL, outgoing.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, request.httpVersion);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, outgoing.headers.get());
    const std::string& agent = request.connection->session->agent;
    if (!agent.empty()) {
        curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());
    }
    if (!request.referrer.empty()) {
        curl_easy_setopt(easy, CURLOPT_REFERER, request.referrer.c_str());
    }
    if (!(request.flags & INTERNET_FLAG_NO_COOKIES)) {
        // The empty file name switches the cookie engine on for this
        // handle; its jar is the process-wide one of the share.
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    }
    const bool follow = !(request.flags & INTERNET_FLAG_NO_AUTO_REDIRECT);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 30L);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols(request.flags));
    setProxy(easy, outgoing.proxy);
    setBody(easy, request, outgoing);

    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, settings.transferDeadlineMs);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &onConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    if (settings.freshConnectionPerCall) {
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    }
}

} // namespace

std::optional<Outgoing> prepare(const Request& request, std::string_view headers)
{
    const Connection& connection = *request.connection;
    const bool secure = request.flags & INTERNET_FLAG_SECURE;
    const std::optional<std::string> host = hostForUrl(connection.server);
    if (!host) {
        setLastError(ERROR_INTERNET_NAME_NOT_RESOLVED);
        return std::nullopt;
    }
    INTERNET_PORT port = connection.port;
    if (port == INTERNET_INVALID_PORT_NUMBER) {
        port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    }
    std::optional<HeaderList> list = headerList(headers, request.acceptLine);
    if (!list) {
        setLastError(ERROR_INTERNET_INTERNAL_ERROR);
        return std::nullopt;
    }
    Outgoing outgoing;
    const std::string origin =
        std::string(secure ? "https://" : "http://") + *host + ":" + std::to_string(port);
    outgoing.url = origin + encodedObjectName(request.objectName);
    outgoing.proxy = chooseProxy(connection.session->proxy, secure, connection.server);
    outgoing.poolKey = origin + " " + std::to_string(static_cast<int>(outgoing.proxy.route)) +
                       outgoing.proxy.proxyUrl +
                       ((request.flags & INTERNET_FLAG_NO_COOKIES) ? " no-cookies" : " cookies");
    outgoing.headers = std::move(*list);
    return outgoing;
}

BOOL exchange(Request& request, Outgoing& outgoing)
{
    const Settings settings = currentSettings();
    Transfer transfer(settings);
    CURLcode code = CURLE_FAILED_INIT;
    {
        EasyLease easy(outgoing.poolKey, !settings.freshConnectionPerCall);
        if (easy.get()) {
            configure(easy.get(), request, outgoing, transfer, settings);
            code = curl_easy_perform(easy.get());
        }
    }
    const bool follow = !(request.flags & INTERNET_FLAG_NO_AUTO_REDIRECT);
    const int status = transfer.headers().statusCode();
    const bool redirectPending = follow && transfer.headers().hasLocation() && status >= 300 &&
                                 status < 400 && status != 304;
    const bool answered = transfer.headers().complete() && (code == CURLE_OK || !redirectPending);
    request.response = transfer.takeResponse();
    request.sent = true;
    if (transfer.bodyTooLarge()) {
        // Only part of the body could be handed out, and that must not pass
        // for the whole.
        request.response.body.clear();
        request.response.readError = ERROR_NOT_ENOUGH_MEMORY;
        return failWith(ERROR_NOT_ENOUGH_MEMORY);
    }
    if (code != CURLE_OK) {
        request.response.readError = errorFor(code, transfer.timedOut(), redirectPending);
    }
    if (!answered) {
        request.response.body.clear();
        return failWith(code == CURLE_OK ? ERROR_HTTP_INVALID_SERVER_RESPONSE
                                         : request.response.readError);
    }
    return 1;
}
} // namespace brisma::platform::wininet::detail
