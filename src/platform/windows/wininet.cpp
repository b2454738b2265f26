// The program's own declarations come first: <wininet.h> defines the same
// constant names as macros, which would otherwise rewrite them.
#include "platform/wininet.h"

#include "platform/web_address.h"
#include "platform/windows/wininet_settings.h"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <windows.h>

#include <wininet.h>

namespace brisma::platform::wininet {
namespace {

std::mutex g_settingsMutex;
Settings g_settings;

void setTimeout(HINTERNET handle, ::DWORD option, long milliseconds)
{
    ::DWORD value = milliseconds < 0 ? 0 : static_cast<::DWORD>(milliseconds);
    ::InternetSetOptionA(handle, option, &value, sizeof value);
}

// Options put on the internet handle hold for the connections and requests
// opened from it.
void applyTestSettings(HINTERNET internet)
{
    const Settings settings = currentSettings();
    if (settings.connectTimeoutMs) {
        setTimeout(internet, INTERNET_OPTION_CONNECT_TIMEOUT, *settings.connectTimeoutMs);
    }
    if (settings.idleTimeoutMs) {
        setTimeout(internet, INTERNET_OPTION_SEND_TIMEOUT, *settings.idleTimeoutMs);
        setTimeout(internet, INTERNET_OPTION_RECEIVE_TIMEOUT, *settings.idleTimeoutMs);
    }
}

// The text WinINet holds for the level, without its terminating zero.
// Without a response there is no header block: Wine then gives a bare CR LF,
// which counts as nothing found.
std::optional<std::string> queryText(HINTERNET request, DWORD infoLevel, LPDWORD index)
{
    ::DWORD position = index != nullptr ? *index : 0;
    ::DWORD needed = 0;
    if (::HttpQueryInfoA(request, infoLevel, nullptr, &needed, index ? &position : nullptr) ||
        ::GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(needed) + 2, '\0');
    ::DWORD length = static_cast<::DWORD>(text.size());
    if (!::HttpQueryInfoA(request, infoLevel, text.data(), &length, index ? &position : nullptr) ||
        length >= text.size()) {
        return std::nullopt;
    }
    text.resize(length);
    if (index != nullptr) {
        *index = position;
    }
    if ((infoLevel & 0xFFFF) == HTTP_QUERY_RAW_HEADERS_CRLF && text.rfind("HTTP/", 0) != 0) {
        ::SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return std::nullopt;
    }
    return text;
}

// WinINet bounds connecting and each wait for data, not a whole exchange:
// a sender that drips a byte now and then would hold a request for ever.
// Each request's progress is kept here and judged between reads.
struct Progress
{
    // Milliseconds of GetTickCount64 (<chrono> cannot be compiled with the
    // GBK execution charset: it spells the micro sign).
    unsigned long long started = 0;
    unsigned long long windowStarted = 0;
    long long bytesInWindow = 0;
    bool sent = false;
};

std::mutex g_progressMutex;
std::map<HINTERNET, Progress> g_progress;

constexpr long defaultDeadlineMs = 120000;
constexpr long defaultMinimumBytesPerSecond = 1024;
constexpr long defaultIdleMs = 30000;

long msSince(unsigned long long then)
{
    return static_cast<long>(::GetTickCount64() - then);
}

void startProgress(HINTERNET request)
{
    std::lock_guard lock(g_progressMutex);
    const unsigned long long now = ::GetTickCount64();
    g_progress[request] = Progress{now, now, 0};
}

// False once the exchange has run past its deadline or below the rate.
bool progressAllows(HINTERNET request, long long arrived)
{
    const Settings settings = currentSettings();
    const long deadlineMs = settings.transferDeadlineMs.value_or(defaultDeadlineMs);
    const long minimumRate = settings.minimumBytesPerSecond.value_or(defaultMinimumBytesPerSecond);
    const long spanMs = settings.idleTimeoutMs.value_or(defaultIdleMs);
    std::lock_guard lock(g_progressMutex);
    const auto found = g_progress.find(request);
    if (found == g_progress.end()) {
        return true;
    }
    Progress& progress = found->second;
    if (msSince(progress.started) > deadlineMs) {
        return false;
    }
    progress.bytesInWindow += arrived;
    const long windowMs = msSince(progress.windowStarted);
    if (windowMs >= spanMs) {
        if (progress.bytesInWindow * 1000 < static_cast<long long>(minimumRate) * windowMs) {
            return false;
        }
        progress.windowStarted = ::GetTickCount64();
        progress.bytesInWindow = 0;
    }
    return true;
}

void markSent(HINTERNET request)
{
    std::lock_guard lock(g_progressMutex);
    g_progress[request].sent = true;
}

// Wine's WinINet lets a request that was never sent, or whose send failed,
// be read as an empty body; Windows refuses that read, and so do we. A
// handle we do not know (closed, or no request) is left to WinINet to judge.
bool openedButNotSent(HINTERNET request)
{
    std::lock_guard lock(g_progressMutex);
    const auto found = g_progress.find(request);
    return found != g_progress.end() && !found->second.sent;
}

void forgetProgress(HINTERNET handle)
{
    std::lock_guard lock(g_progressMutex);
    g_progress.erase(handle);
}

} // namespace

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

HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass,
                        DWORD flags)
{
    HINTERNET internet = ::InternetOpenA(agent, accessType, proxy, proxyBypass, flags);
    if (internet != nullptr) {
        applyTestSettings(internet);
    }
    return internet;
}

HINTERNET InternetConnectA(HINTERNET internet, LPCSTR serverName, INTERNET_PORT serverPort,
                           LPCSTR userName, LPCSTR password, DWORD service, DWORD flags,
                           DWORD_PTR context)
{
    return ::InternetConnectA(internet, serverName, serverPort, userName, password, service, flags,
                              context);
}

HINTERNET HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR objectName, LPCSTR version,
                           LPCSTR referrer, LPCSTR* acceptTypes, DWORD flags, DWORD_PTR context)
{
    // WinINet sends control bytes of the object name as they are, so a line
    // break in an address would start a header line of its own.
    const std::string encoded =
        objectName != nullptr ? percentEncoded(objectName, true) : std::string();
    HINTERNET request = ::HttpOpenRequestA(connect, verb, objectName ? encoded.c_str() : nullptr,
                                           version, referrer, acceptTypes, flags, context);
    if (request != nullptr) {
        applyTestSettings(request);
        startProgress(request);
    }
    if (request != nullptr && currentSettings().freshConnectionPerCall.value_or(false)) {
        // WinINet has no switch for this; asking the server to close makes
        // the next request open a connection of its own.
        ::HttpAddRequestHeadersA(request, "Connection: close\r\n", static_cast<::DWORD>(-1),
                                 HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE);
    }
    return request;
}

BOOL HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional,
                      DWORD optionalLength)
{
    startProgress(request);
    if (!::HttpSendRequestA(request, headers, headersLength, optional, optionalLength)) {
        return FALSE;
    }
    if (!progressAllows(request, 0)) {
        ::SetLastError(ERROR_INTERNET_TIMEOUT);
        return FALSE;
    }
    markSent(request);
    return TRUE;
}

BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD numberOfBytesToRead,
                      LPDWORD numberOfBytesRead)
{
    ::DWORD read = 0;
    if (openedButNotSent(file)) {
        if (numberOfBytesRead != nullptr) {
            *numberOfBytesRead = 0;
        }
        ::SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return FALSE;
    }
    if (!progressAllows(file, 0)) {
        if (numberOfBytesRead != nullptr) {
            *numberOfBytesRead = 0;
        }
        ::SetLastError(ERROR_INTERNET_TIMEOUT);
        return FALSE;
    }
    const BOOL result = ::InternetReadFile(file, buffer, numberOfBytesToRead, &read);
    if (numberOfBytesRead != nullptr) {
        *numberOfBytesRead = read;
    }
    // What arrived is handed out; the next read fails if the exchange is
    // now out of time or too slow.
    if (result && read > 0) {
        progressAllows(file, read);
    }
    return result;
}

// Text levels are read into a buffer of our own first, sized by asking
// WinINet, so that the caller's buffer is written only when block and zero
// fit: Wine's HttpQueryInfoA has been seen to hand back more than the length
// it was given.
BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength,
                    LPDWORD index)
{
    if ((infoLevel & HTTP_QUERY_FLAG_NUMBER) != 0 || bufferLength == nullptr) {
        ::DWORD length = bufferLength != nullptr ? *bufferLength : 0;
        ::DWORD position = index != nullptr ? *index : 0;
        const BOOL result = ::HttpQueryInfoA(request, infoLevel, buffer,
                                             bufferLength != nullptr ? &length : nullptr,
                                             index != nullptr ? &position : nullptr);
        if (bufferLength != nullptr) {
            *bufferLength = length;
        }
        if (index != nullptr) {
            *index = position;
        }
        return result;
    }
    const std::optional<std::string> text = queryText(request, infoLevel, index);
    if (!text) {
        return FALSE;
    }
    if (text->size() + 1 > *bufferLength || buffer == nullptr) {
        *bufferLength = static_cast<DWORD>(text->size() + 1);
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, text->c_str(), text->size() + 1);
    *bufferLength = static_cast<DWORD>(text->size());
    return TRUE;
}

BOOL InternetCloseHandle(HINTERNET handle)
{
    forgetProgress(handle);
    return ::InternetCloseHandle(handle);
}

DWORD GetLastError()
{
    return ::GetLastError();
}

} // namespace brisma::platform::wininet
