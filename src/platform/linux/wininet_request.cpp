#include "platform/linux/wininet_request.h"

#include "platform/linux/wininet_connections.h"
#include "platform/linux/wininet_settings.h"
#include "platform/linux/wininet_transfer.h"
#include "platform/web_address.h"

#include <algorithm>
#include <charconv>

namespace brisma::platform::wininet::detail {
namespace {

// Appends the host as it may stand in a URL; false when the name could not
// name a host at all (an untrusted address must not smuggle a user name, a
// path or a second host into the URL).
bool appendHostForUrl(std::string& url, std::string_view server)
{
    if (server.size() > 2 && server.front() == '[' && server.back() == ']') {
        server = server.substr(1, server.size() - 2);
    }
    if (server.empty()) {
        return false;
    }
    if (server.find(':') != std::string_view::npos) {
        const bool ipv6 = std::all_of(server.begin(), server.end(),
                                      [](char c) { return isHexDigit(c) || c == ':' || c == '.'; });
        if (!ipv6) {
            return false;
        }
        url += '[';
        url.append(server);
        url += ']';
        return true;
    }
    const bool plain = std::all_of(server.begin(), server.end(), [](char c) {
        return isAsciiLetterOrDigit(c) || c == '-' || c == '.' || c == '_';
    });
    if (!plain) {
        return false;
    }
    url.append(server);
    return true;
}

bool needsEncoding(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || byte <= 0x20 || byte == 0x7F;
}

// Bytes that a URL cannot carry raw (controls, spaces, GBK text) go
// percent-encoded; everything else is sent as the caller wrote it.
void appendObjectName(std::string& url, std::string_view objectName)
{
    if (objectName.empty() || objectName.front() != '/') {
        url += '/';
    }
    if (std::any_of(objectName.begin(), objectName.end(), needsEncoding)) {
        url += percentEncoded(objectName, true);
    } else {
        url.append(objectName);
    }
}

void appendNumber(std::string& text, unsigned number)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(digits, end);
}

bool isHeaderNamed(std::string_view line, std::string_view lowerName)
{
    return startsWithIgnoringCase(line, lowerName) && line.size() > lowerName.size() &&
           (line[lowerName.size()] == ':' || line[lowerName.size()] == ';');
}

// The caller's lines in order, then empty entries that keep libcurl from
// adding lines of its own: an Accept line unless the caller wrote one, and
// for a request with a body the Expect and Content-Type lines libcurl would
// add there.
void fillHeaderLines(HeaderLines& lines, std::string_view text, const std::string& acceptLine,
                     bool withBody)
{
    lines.clear();
    bool hasAccept = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') {
            continue;
        }
        if (i > start) {
            const std::string_view line = text.substr(start, i - start);
            hasAccept = hasAccept || isHeaderNamed(line, "accept");
            lines.add(line);
        }
        start = i + 1;
    }
    if (!acceptLine.empty() && !hasAccept) {
        lines.add(acceptLine);
        hasAccept = true;
    }
    if (!hasAccept) {
        lines.add("Accept:");
    }
    if (withBody) {
        lines.add("Expect:");
        lines.add("Content-Type:");
    }
}

bool carriesBody(const Request& request, const Outgoing& outgoing)
{
    return outgoing.hasBody || request.verb == "POST";
}

// A reused handle may come from a request with another verb or a body, so
// the method is first brought back to a plain GET without body pointers.
void setBody(CURL* easy, const Request& request, const Outgoing& outgoing)
{
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, static_cast<char*>(nullptr));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, static_cast<char*>(nullptr));
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    if (request.verb == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        return;
    }
    if (carriesBody(request, outgoing)) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(outgoing.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, outgoing.body.data());
        if (request.verb != "POST") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
        }
        return;
    }
    if (request.verb != "GET") {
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

// What every request of one pool key shares: the key holds the route and
// whether cookies are used, so these are set once in a handle's life.
void configureOnce(CURL* easy, const Request& request, const Outgoing& outgoing,
                   const Settings& settings)
{
    if (CURLSH* share = sharedCurlState()) {
        curl_easy_setopt(easy, CURLOPT_SHARE, share);
    }
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    if (!(request.flags & INTERNET_FLAG_NO_COOKIES)) {
        // The empty file name switches the cookie engine on for this
        // handle; its jar is the process-wide one of the share.
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    }
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 30L);
    setProxy(easy, outgoing.proxy);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &onConnected);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeaderLine);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    if (settings.freshConnectionPerCall) {
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    }
}

// A text option set only when it differs from what the handle holds; an
// empty text is no option at all.
void setText(CURL* easy, CURLoption option, std::string& applied, const std::string& wanted,
             bool configured)
{
    if (configured && applied == wanted) {
        return;
    }
    curl_easy_setopt(easy, option, wanted.empty() ? nullptr : wanted.c_str());
    applied = wanted;
}

void setNumber(CURL* easy, CURLoption option, long& applied, long wanted, bool configured)
{
    if (configured && applied == wanted) {
        return;
    }
    curl_easy_setopt(easy, option, wanted);
    applied = wanted;
}

void configure(EasyHandle& handle, const Request& request, const Outgoing& outgoing,
               Transfer& transfer, const Settings& settings)
{
    CURL* easy = handle.easy;
    AppliedOptions& applied = handle.applied;
    const bool configured = applied.configured;
    if (!configured) {
        configureOnce(easy, request, outgoing, settings);
    }
    curl_easy_setopt(easy, CURLOPT_URL, outgoing.url.c_str());
    fillHeaderLines(handle.headers, outgoing.headerText, request.acceptLine,
                    carriesBody(request, outgoing));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, handle.headers.list());
    setNumber(easy, CURLOPT_HTTP_VERSION, applied.httpVersion, request.httpVersion, configured);
    setText(easy, CURLOPT_USERAGENT, applied.agent, request.connection->session->agent, configured);
    setText(easy, CURLOPT_REFERER, applied.referrer, request.referrer, configured);
    const bool follow = !(request.flags & INTERNET_FLAG_NO_AUTO_REDIRECT);
    setNumber(easy, CURLOPT_FOLLOWLOCATION, applied.follow, follow ? 1L : 0L, configured);
    const char* protocols = redirectProtocols(request.flags);
    if (!configured || applied.redirectProtocols != protocols) {
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
        applied.redirectProtocols = protocols;
    }
    setBody(easy, request, outgoing);
    setNumber(easy, CURLOPT_CONNECTTIMEOUT_MS, applied.connectTimeoutMs, settings.connectTimeoutMs,
              configured);
    setNumber(easy, CURLOPT_TIMEOUT_MS, applied.transferDeadlineMs, settings.transferDeadlineMs,
              configured);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    applied.configured = true;
}

} // namespace

std::optional<Outgoing> prepare(const Request& request, std::string_view headers)
{
    const Connection& connection = *request.connection;
    const bool secure = request.flags & INTERNET_FLAG_SECURE;
    Outgoing outgoing;
    std::string& url = outgoing.url;
    url.reserve(32 + connection.server.size() + request.objectName.size());
    url = secure ? "https://" : "http://";
    if (!appendHostForUrl(url, connection.server)) {
        setLastError(ERROR_INTERNET_NAME_NOT_RESOLVED);
        return std::nullopt;
    }
    INTERNET_PORT port = connection.port;
    if (port == INTERNET_INVALID_PORT_NUMBER) {
        port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    }
    url += ':';
    appendNumber(url, port);
    const std::size_t originLength = url.size();
    appendObjectName(url, request.objectName);
    outgoing.proxy = chooseProxy(connection.session->proxy, secure, connection.server);
    std::string& key = outgoing.poolKey;
    key.reserve(originLength + outgoing.proxy.proxyUrl.size() + 16);
    key.assign(url, 0, originLength);
    key += ' ';
    appendNumber(key, static_cast<unsigned>(outgoing.proxy.route));
    key += outgoing.proxy.proxyUrl;
    key += (request.flags & INTERNET_FLAG_NO_COOKIES) ? " no-cookies" : " cookies";
    outgoing.headerText = headers;
    return outgoing;
}

BOOL exchange(Request& request, Outgoing& outgoing)
{
    const Settings settings = currentSettings();
    Transfer transfer(settings);
    CURLcode code = CURLE_FAILED_INIT;
    {
        EasyLease lease(std::move(outgoing.poolKey), !settings.freshConnectionPerCall);
        if (EasyHandle* handle = lease.get()) {
            configure(*handle, request, outgoing, transfer, settings);
            code = curl_easy_perform(handle->easy);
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
