#pragma once

#include "platform/linux/wininet_handles.h"
#include "platform/linux/wininet_headers.h"

#include <curl/curl.h>

#include <cstddef>
#include <string_view>

// Collecting a response as libcurl hands it over, and what its outcome
// means in WinINet's error codes.
namespace brisma::platform::wininet::detail {

// One exchange: the header block of the latest response, the body, and
// when bytes last moved.
class Transfer
{
public:
    explicit Transfer(long idleTimeoutMs);

    bool addHeaderLine(std::string_view line);
    bool addBody(const char* data, std::size_t size);
    void markConnected();
    // The time-out counts only once connected; connecting has its own.
    bool idleTooLong(curl_off_t downloaded, curl_off_t uploaded);

    bool idleTimedOut() const { return m_idleTimedOut; }
    const HeaderBlockReader& headers() const { return m_headers; }
    Response takeResponse();

private:
    void touch();

    long m_idleTimeoutMs;
    long long m_lastActivityMs;
    bool m_connected = false;
    bool m_idleTimedOut = false;
    curl_off_t m_downloaded = 0;
    curl_off_t m_uploaded = 0;
    HeaderBlockReader m_headers;
    std::string m_body;
};

// libcurl's callbacks; user is the Transfer.
std::size_t onHeaderLine(char* data, std::size_t size, std::size_t count, void* user);
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user);
int onProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded);
int onConnected(void* user, char*, char*, int, int);

DWORD errorFor(CURLcode code, bool idleTimedOut, bool redirectPending);

} // namespace brisma::platform::wininet::detail
