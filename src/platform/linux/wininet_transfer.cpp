#include "platform/linux/wininet_transfer.h"

#include <new>
#include <time.h>

namespace brisma::platform::wininet::detail {
namespace {

// <chrono> cannot be used here: it spells the micro sign, which the GBK
// execution character set has not got.
long long monotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

Transfer::Transfer(long idleTimeoutMs)
    : m_idleTimeoutMs(idleTimeoutMs), m_lastActivityMs(monotonicMilliseconds())
{}

bool Transfer::addHeaderLine(std::string_view line)
{
    touch();
    return m_headers.addLine(line);
}

bool Transfer::addBody(const char* data, std::size_t size)
{
    touch();
    try {
        m_body.append(data, size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void Transfer::markConnected()
{
    m_connected = true;
    touch();
}

bool Transfer::idleTooLong(curl_off_t downloaded, curl_off_t uploaded)
{
    if (downloaded != m_downloaded || uploaded != m_uploaded) {
        m_downloaded = downloaded;
        m_uploaded = uploaded;
        touch();
    }
    if (!m_connected) {
        return false;
    }
    m_idleTimedOut = monotonicMilliseconds() - m_lastActivityMs > m_idleTimeoutMs;
    return m_idleTimedOut;
}

Response Transfer::takeResponse()
{
    Response response;
    response.headerBlockComplete = m_headers.complete();
    response.statusCode = m_headers.statusCode();
    response.headerBlock = m_headers.takeBlock();
    response.body = std::move(m_body);
    return response;
}

void Transfer::touch()
{
    m_lastActivityMs = monotonicMilliseconds();
}

std::size_t onHeaderLine(char* data, std::size_t size, std::size_t count, void* user)
{
    const std::size_t length = size * count;
    return static_cast<Transfer*>(user)->addHeaderLine(std::string_view(data, length)) ? length : 0;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user)
{
    const std::size_t length = size * count;
    return static_cast<Transfer*>(user)->addBody(data, length) ? length : 0;
}

int onProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    return static_cast<Transfer*>(user)->idleTooLong(downloaded, uploaded) ? 1 : 0;
}

int onConnected(void* user, char*, char*, int, int)
{
    static_cast<Transfer*>(user)->markConnected();
    return CURL_PREREQFUNC_OK;
}

DWORD errorFor(CURLcode code, bool idleTimedOut, bool redirectPending)
{
    if (idleTimedOut) {
        return ERROR_INTERNET_TIMEOUT;
    }
    if (redirectPending) {
        return code == CURLE_OPERATION_TIMEDOUT ? ERROR_INTERNET_TIMEOUT
                                                : ERROR_HTTP_REDIRECT_FAILED;
    }
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
        return ERROR_INTERNET_SEC_CERT_ERRORS;
    case CURLE_TOO_MANY_REDIRECTS:
        return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_UNSUPPORTED_PROTOCOL: // an answer that is not HTTP/1.x
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_WRITE_ERROR:
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return ERROR_INTERNET_CONNECTION_RESET;
    default:
        return ERROR_INTERNET_INTERNAL_ERROR;
    }
}
} // namespace brisma::platform::wininet::detail
