/*
 * Implements a Linux version of the WinINet HTTP calls: a session, its connections and their
 * requests are shared objects kept in a handle table, and each one holds a shared pointer to its
 * parent. Callers go from InternetOpenA through InternetConnectA and HttpOpenRequestA to
 * HttpSendRequestA, then read the stored response with InternetReadFile and HttpQueryInfoA, and
 * release handles with InternetCloseHandle. Each request's mutex serialises sending, reading and
 * querying on that request. Errors are kept per thread for GetLastError, and process-wide settings
 * sit behind their own mutex.
 */
#include "platform/wininet.h"

#include "platform/linux/wininet_connections.h"
#include "platform/linux/wininet_handles.h"
#include "platform/linux/wininet_request.h"
#include "platform/linux/wininet_settings.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// The WinINet calls: argument checks, the handles, and the body and header
// block of a sent request handed out. Sending is in wininet_request.cpp.
namespace brisma::platform::wininet {
namespace detail {
namespace {

// Thread-local, so GetLastError on one thread never sees an error recorded by a call on another
// thread.
thread_local DWORD t_lastError = 0;

// Guards g_settings; currentSettings and replaceSettings copy the whole struct under this lock.
std::mutex g_settingsMutex;
Settings g_settings;

} // namespace

void setLastError(DWORD error)
{
    t_lastError = error;
}

DWORD lastError()
{
    return t_lastError;
}

namespace {

// The text and its terminating zero, when they fit; a text that was not kept
// never does.
BOOL copyText(const std::string& text, std::size_t size, bool kept, LPVOID buffer,
              LPDWORD bufferLength)
{
    // The space needed counts the terminating zero. On failure the caller gets that size back. On
    // success it gets the length without the zero, so for "12345" a 5-byte buffer fails and
    // reports 6, and a 6-byte buffer succeeds and reports 5.
    const std::size_t needed = size + 1;
    if (!kept || !buffer || *bufferLength < needed) {
        *bufferLength = static_cast<DWORD>(std::min<std::size_t>(needed, 0xFFFFFFFF));
        return failWith(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(buffer, text.c_str(), needed);
    *bufferLength = static_cast<DWORD>(text.size());
    return 1;
}

BOOL copyNumber(std::uint64_t value, LPVOID buffer, LPDWORD bufferLength)
{
    // A value wider than 32 bits is reported as not found rather than truncated into the DWORD.
    if (value > 0xFFFFFFFF) {
        return failWith(ERROR_HTTP_HEADER_NOT_FOUND);
    }
    // A missing or short buffer reports the four bytes a DWORD needs.
    if (!buffer || *bufferLength < sizeof(DWORD)) {
        *bufferLength = sizeof(DWORD);
        return failWith(ERROR_INSUFFICIENT_BUFFER);
    }
    const auto number = static_cast<DWORD>(value);
    std::memcpy(buffer, &number, sizeof number);
    *bufferLength = sizeof number;
    return 1;
}

} // namespace
} // namespace detail

using namespace detail;

HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD)
{
    // Only these three access types are accepted; any other value yields no handle.
    if (accessType != INTERNET_OPEN_TYPE_PRECONFIG && accessType != INTERNET_OPEN_TYPE_DIRECT &&
        accessType != INTERNET_OPEN_TYPE_PROXY) {
        return noHandle(ERROR_INVALID_PARAMETER);
    }
    sharedCurlState();
    auto session = std::make_shared<Session>();
    session->agent = textOrEmpty(agent);
    session->proxy = proxyConfig(accessType, textOrEmpty(proxy), textOrEmpty(proxyBypass));
    return handleTable().add(std::move(session));
}

HINTERNET InternetConnectA(HINTERNET internet, LPCSTR serverName, INTERNET_PORT serverPort, LPCSTR,
                           LPCSTR, DWORD service, DWORD, DWORD_PTR)
{
    auto session = lookUp<Session>(internet, HandleKind::Internet);
    if (!session) {
        return nullptr;
    }
    // Only the HTTP service with a non-empty server name is accepted; the port is stored without
    // checks.
    if (!serverName || !*serverName || service != INTERNET_SERVICE_HTTP) {
        return noHandle(ERROR_INVALID_PARAMETER);
    }
    auto connection = std::make_shared<Connection>();
    // The shared pointer keeps the Session object alive while this connection lives, even after
    // the session's own handle is closed.
    connection->session = std::move(session);
    connection->server = serverName;
    connection->port = serverPort;
    return handleTable().add(std::move(connection));
}

HINTERNET HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR objectName, LPCSTR version,
                           LPCSTR referrer, LPCSTR* acceptTypes, DWORD flags, DWORD_PTR)
{
    auto connection = lookUp<Connection>(connect, HandleKind::Connection);
    if (!connection) {
        return nullptr;
    }
    auto request = std::make_shared<Request>();
    request->connection = std::move(connection);
    // A null or empty verb falls back to GET.
    request->verb = (verb && *verb) ? verb : "GET";
    request->objectName = textOrEmpty(objectName);
    request->referrer = textOrEmpty(referrer);
    // Only the exact text "HTTP/1.0" changes the version; any other text keeps the Request
    // default.
    if (version && std::string_view(version) == "HTTP/1.0") {
        request->httpVersion = CURL_HTTP_VERSION_1_0;
    }
    if (acceptTypes) {
        for (LPCSTR* type = acceptTypes; *type; ++type) {
            request->acceptLine += request->acceptLine.empty() ? "Accept: " : ", ";
            request->acceptLine += *type;
        }
    }
    request->flags = flags;
    return handleTable().add(std::move(request));
}

BOOL HttpSendRequestA(HINTERNET handle, LPCSTR headers, DWORD headersLength, LPVOID optional,
                      DWORD optionalLength)
{
    auto request = lookUp<Request>(handle, HandleKind::Request);
    if (!request) {
        return 0;
    }
    // A nonzero length without its pointer is rejected.
    if ((!optional && optionalLength > 0) || (!headers && headersLength > 0)) {
        return failWith(ERROR_INVALID_PARAMETER);
    }
    std::string_view headerText;
    if (headers) {
        // A length of 0xFFFFFFFF means the headers end at their zero byte; any other length takes
        // exactly that many bytes.
        headerText = headersLength == 0xFFFFFFFF ? std::string_view(headers)
                                                 : std::string_view(headers, headersLength);
    }
    // The lock is held through the whole exchange, so reads and queries on this request wait until
    // the send finishes.
    std::lock_guard lock(request->mutex);
    // Clears any earlier response, so sending again starts from an empty body and header block.
    request->response = Response{};
    request->sent = false;
    std::optional<Outgoing> outgoing = prepare(*request, headerText);
    if (!outgoing) {
        // Marking the request sent with the error stored lets a later InternetReadFile report that
        // error instead of an incorrect handle state.
        request->sent = true;
        request->response.readError = lastError();
        return 0;
    }
    // A non-null pointer marks a body even when its length is zero.
    if (optional) {
        outgoing->body.assign(static_cast<const char*>(optional), optionalLength);
        outgoing->hasBody = true;
    }
    return exchange(*request, *outgoing);
}

BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD numberOfBytesToRead,
                      LPDWORD numberOfBytesRead)
{
    auto request = lookUp<Request>(file, HandleKind::Request);
    if (!request) {
        return 0;
    }
    // The count pointer is required; a null buffer is allowed only for a zero-byte read.
    if (!numberOfBytesRead || (!buffer && numberOfBytesToRead > 0)) {
        return failWith(ERROR_INVALID_PARAMETER);
    }
    *numberOfBytesRead = 0;
    std::lock_guard lock(request->mutex);
    if (!request->sent) {
        return failWith(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    }
    Response& response = request->response;
    // With a 10-byte body at offset 6 and 8 bytes asked, 4 bytes are copied. The offset then
    // reaches 10, so the body is freed and the offset reset.
    const std::size_t remaining = response.body.size() - response.readOffset;
    const std::size_t count = std::min<std::size_t>(remaining, numberOfBytesToRead);
    if (count > 0) {
        std::memcpy(buffer, response.body.data() + response.readOffset, count);
        response.readOffset += count;
        *numberOfBytesRead = static_cast<DWORD>(count);
        if (response.readOffset == response.body.size()) {
            // The caller holds its own copy by now.
            std::string().swap(response.body);
            response.readOffset = 0;
        }
        return 1;
    }
    // The stored error surfaces only once the body is drained; otherwise success with zero bytes
    // read marks the end.
    if (response.readError != 0) {
        return failWith(response.readError);
    }
    return 1;
}

BOOL HttpQueryInfoA(HINTERNET handle, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD)
{
    auto request = lookUp<Request>(handle, HandleKind::Request);
    if (!request) {
        return 0;
    }
    if (!bufferLength) {
        return failWith(ERROR_INVALID_PARAMETER);
    }
    std::lock_guard lock(request->mutex);
    const Response& response = request->response;
    // No header value can be queried until the exchange has completed the header block.
    if (!request->sent || !response.headerBlockComplete) {
        return failWith(ERROR_HTTP_HEADER_NOT_FOUND);
    }
    // The low 16 bits pick the item, and modifier flags such as HTTP_QUERY_FLAG_NUMBER sit in the
    // high bits.
    const DWORD level = infoLevel & 0xFFFF;
    if (level == HTTP_QUERY_RAW_HEADERS_CRLF) {
        return copyText(response.headerBlock, response.headerBlockSize, response.headerBlockKept,
                        buffer, bufferLength);
    }
    // Only status code and content length are answered; a content length left empty counts as not
    // found.
    std::optional<std::uint64_t> value;
    if (level == HTTP_QUERY_STATUS_CODE) {
        value = static_cast<std::uint64_t>(response.statusCode);
    } else if (level == HTTP_QUERY_CONTENT_LENGTH) {
        value = response.contentLength;
    }
    if (!value) {
        return failWith(ERROR_HTTP_HEADER_NOT_FOUND);
    }
    if (infoLevel & HTTP_QUERY_FLAG_NUMBER) {
        return copyNumber(*value, buffer, bufferLength);
    }
    // Without the number flag the value goes out as decimal text, so status 200 needs a 4-byte
    // buffer.
    const std::string text = std::to_string(*value);
    return copyText(text, text.size(), true, buffer, bufferLength);
}

BOOL InternetCloseHandle(HINTERNET handle)
{
    if (!handleTable().remove(handle)) {
        return failWith(ERROR_INVALID_HANDLE);
    }
    return 1;
}

DWORD GetLastError()
{
    return lastError();
}

Settings currentSettings()
{
    std::lock_guard lock(g_settingsMutex);
    return g_settings;
}

void replaceSettings(const Settings& settings)
{
    std::lock_guard lock(g_settingsMutex);
    g_settings = settings;
}

} // namespace brisma::platform::wininet
