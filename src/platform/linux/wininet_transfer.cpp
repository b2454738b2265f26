/*
 * Collects one libcurl exchange into a Transfer and maps its outcome to WinINet error codes. The
 * free callbacks get the Transfer as their user pointer: header lines and body pieces are stored,
 * the connect callback starts the rate clock, and the progress callback checks the idle time-out
 * and minimum rate, aborting the exchange when either fails. Every byte moved, whether header,
 * body or upload, adds to one running count that both checks read. After the run, takeResponse
 * moves the parts out and errorFor turns libcurl's code and the Transfer's flags into an error.
 */
#include "platform/linux/wininet_transfer.h"

#include <algorithm>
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
    // The clock is monotonic, so a change of wall time cannot fire or hold off a time-out; 5 s and
    // 250,000,000 ns give 5250.
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Enough points to judge the rate closely, few enough to stay small however
// often libcurl reports progress.
constexpr long samplesPerSpan = 64;

} // namespace

Transfer::Transfer(const Settings& settings)
    : m_idleTimeoutMs(settings.idleTimeoutMs),
      m_minimumBytesPerSecond(settings.minimumBytesPerSecond),
      m_lastActivityMs(monotonicMilliseconds())
{}

bool Transfer::addHeaderLine(std::string_view line)
{
    moved(line.size());
    m_headers.addLine(line);
    return true;
}

bool Transfer::addBody(const char* data, std::size_t size)
{
    moved(size);
    // The subtraction cannot underflow, since the body never exceeds maxBody. With 10 bytes of
    // room left, a 20-byte piece is refused and the exchange ends.
    if (size > maxBody - m_body.size()) {
        m_bodyTooLarge = true;
        return false;
    }
    try {
        // The announced length saves growing the body step by step; it is
        // the sender's word, so never more than the cap.
        const std::optional<std::uint64_t> announced = m_headers.contentLength();
        // This happens only on the first piece, and only when more is announced than that piece
        // holds.
        if (m_body.empty() && announced && *announced > size) {
            m_body.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*announced, maxBody)));
        }
        m_body.append(data, size);
    } catch (const std::bad_alloc&) {
        // Running out of memory fails the exchange without marking the body too large.
        return false;
    }
    return true;
}

void Transfer::markConnected()
{
    m_connected = true;
    // The baseline restarts here, so bytes and time spent before the connection stood weigh on
    // neither check.
    m_receivedAtLastCheck = m_received;
    m_lastActivityMs = monotonicMilliseconds();
    m_samples.clear();
    sample(m_lastActivityMs);
}

bool Transfer::tooSlow(curl_off_t uploaded)
{
    // libcurl passes the total uploaded so far; only the growth since the last call is added.
    if (uploaded > m_uploaded) {
        moved(static_cast<std::size_t>(uploaded - m_uploaded));
        m_uploaded = uploaded;
    }
    if (!m_connected) {
        return false;
    }
    const long long now = monotonicMilliseconds();
    // Any new byte in either direction resets the idle clock.
    if (m_received != m_receivedAtLastCheck) {
        m_receivedAtLastCheck = m_received;
        m_lastActivityMs = now;
    }
    sample(now);
    m_timedOut = now - m_lastActivityMs > m_idleTimeoutMs || belowMinimumRate(now);
    return m_timedOut;
}

Response Transfer::takeResponse()
{
    Response response;
    response.headerBlockComplete = m_headers.complete();
    response.statusCode = m_headers.statusCode();
    response.contentLength = m_headers.contentLength();
    response.headerBlockSize = m_headers.blockSize();
    response.headerBlockKept = m_headers.blockKept();
    response.headerBlock = m_headers.takeBlock();
    response.body = std::move(m_body);
    return response;
}

// The clock is read when progress is checked, not for every piece.
void Transfer::moved(std::size_t bytes)
{
    m_received += bytes;
}

void Transfer::sample(long long now)
{
    // With the default 30000 ms, samples stand at least 468 ms apart; the floor of 1 ms covers a
    // time-out shorter than 64 ms.
    const long spacing = std::max(1L, m_idleTimeoutMs / samplesPerSpan);
    if (m_samples.empty() || now - m_samples.back().ms >= spacing) {
        m_samples.push_back({now, m_received});
    }
    // The newest sample at least one span old is where the span starts;
    // older ones are of no further use.
    while (m_samples.size() >= 2 && m_samples[1].ms <= now - m_idleTimeoutMs) {
        m_samples.pop_front();
    }
}

bool Transfer::belowMinimumRate(long long now) const
{
    if (m_minimumBytesPerSecond <= 0 || m_samples.empty()) {
        return false;
    }
    const Sample& start = m_samples.front();
    const long long span = now - start.ms;
    // Nothing is judged until the samples reach back a whole span, so a young connection is never
    // called slow.
    if (span < m_idleTimeoutMs) {
        return false;
    }
    const unsigned long long needed = static_cast<unsigned long long>(m_minimumBytesPerSecond) *
                                      static_cast<unsigned long long>(span);
    // With 1024 bytes a second over 30000 ms, needed is 30,720,000, so fewer than 30,720 bytes
    // since the oldest sample ends the exchange. The span may run a little past the time-out, and
    // the need grows with it.
    return (m_received - start.bytes) * 1000 < needed;
}

std::size_t onHeaderLine(char* data, std::size_t size, std::size_t count, void* user)
{
    const std::size_t length = size * count;
    // Returning any count other than length, here 0, makes libcurl stop the transfer with an
    // error.
    return static_cast<Transfer*>(user)->addHeaderLine(std::string_view(data, length)) ? length : 0;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user)
{
    const std::size_t length = size * count;
    return static_cast<Transfer*>(user)->addBody(data, length) ? length : 0;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    return static_cast<Transfer*>(user)->tooSlow(uploaded) ? 1 : 0;
}

int onConnected(void* user, char*, char*, int, int)
{
    static_cast<Transfer*>(user)->markConnected();
    return CURL_PREREQFUNC_OK;
}

DWORD errorFor(CURLcode code, bool timedOut, bool redirectPending)
{
    // This is checked first, because an exchange this Transfer aborted would otherwise fall to the
    // generic internal error.
    if (timedOut) {
        return ERROR_INTERNET_TIMEOUT;
    }
    if (redirectPending) {
        // A redirection left unfollowed counts as a redirect failure, unless libcurl's own
        // time-out ended it.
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
