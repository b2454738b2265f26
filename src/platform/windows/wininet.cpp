// The program's own declarations come first: <wininet.h> defines the same
// constant names as macros, which would otherwise rewrite them.
#include "platform/wininet.h"

#include "platform/windows/wininet_settings.h"

#include <mutex>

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
    HINTERNET request = ::HttpOpenRequestA(connect, verb, objectName, version, referrer,
                                           acceptTypes, flags, context);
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
    return ::HttpSendRequestA(request, headers, headersLength, optional, optionalLength);
}

BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD numberOfBytesToRead,
                      LPDWORD numberOfBytesRead)
{
    ::DWORD read = 0;
    const BOOL result = ::InternetReadFile(file, buffer, numberOfBytesToRead, &read);
    if (numberOfBytesRead != nullptr) {
        *numberOfBytesRead = read;
    }
    return result;
}

BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength,
                    LPDWORD index)
{
    ::DWORD length = bufferLength != nullptr ? *bufferLength : 0;
    ::DWORD position = index != nullptr ? *index : 0;
    const BOOL result =
        ::HttpQueryInfoA(request, infoLevel, buffer, bufferLength != nullptr ? &length : nullptr,
                         index != nullptr ? &position : nullptr);
    if (bufferLength != nullptr) {
        *bufferLength = length;
    }
    if (index != nullptr) {
        *index = position;
    }
    return result;
}

BOOL InternetCloseHandle(HINTERNET handle)
{
    return ::InternetCloseHandle(handle);
}

DWORD GetLastError()
{
    return ::GetLastError();
}

} // namespace brisma::platform::wininet
