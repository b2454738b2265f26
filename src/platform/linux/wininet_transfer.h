#pragma once

#include "platform/linux/wininet_handles.h"
#include "platform/linux/wininet_headers.h"
#include "platform/linux/wininet_settings.h"

#include <curl/curl.h>

#include <array>
#include <cstddef>
#include <string_view>

// Collecting a response as libcurl hands it over, and what its outcome
// means in WinINet's error codes.
namespace brisma::platform::wininet::detail {

// No body is held beyond this; a longer one fails the exchange.
constexpr std::size_t maxBody = 64 * 1024 * 1024;

// One exchange: the header block of the latest response, the body, and how
// bytes have been moving.
class Transfer
{
public:
    explicit Transfer(const Settings& settings);

    bool addHeaderLine(std::string_view line);
    bool addBody(const char* data, std::size_t size);
    void markConnected();
    // Checks the idle time-out and the minimum rate; both count only once
    // connected (connecting has its own time-out).
    bool tooSlow(curl_off_t uploaded);

    // Ended by the idle time-out or the minimum rate.
    bool timedOut() const { return m_timedOut; }
    bool bodyTooLarge() const { return m_bodyTooLarge; }
    const HeaderBlockReader& headers() const { return m_headers; }
    Response takeResponse();

private:
    struct Sample
    {
        long long ms;
        unsigned long long bytes;
    };

    // The samples of the span, oldest first, in fixed room: samples stand at
    // least a 64th of the span apart and those older than the span go, so
    // a few more than 64 are ever kept. Should the room still run out, the
    // oldest goes first.
    class Samples
    {
    public:
        bool empty() const { return m_count == 0; }
        std::size_t size() const { return m_count; }
        void clear() { m_count = 0; }
        const Sample& operator[](std::size_t i) const { return m_items[(m_first + i) % room]; }
        const Sample& front() const { return (*this)[0]; }
        const Sample& back() const { return (*this)[m_count - 1]; }
        void pop_front()
        {
            m_first = (m_first + 1) % room;
            --m_count;
        }
        void push_back(const Sample& sample)
        {
            if (m_count == room) {
                pop_front();
            }
            m_items[(m_first + m_count) % room] = sample;
            ++m_count;
        }

    private:
        static constexpr std::size_t room = 80;
        std::array<Sample, room> m_items{};
        std::size_t m_first = 0;
        std::size_t m_count = 0;
    };

    void moved(std::size_t bytes);
    void sample(long long now);
    bool belowMinimumRate(long long now) const;

    long m_idleTimeoutMs;
    long m_minimumBytesPerSecond;
    long long m_lastActivityMs;
    bool m_connected = false;
    bool m_timedOut = false;
    bool m_bodyTooLarge = false;
    unsigned long long m_received = 0;
    unsigned long long m_receivedAtLastCheck = 0;
    curl_off_t m_uploaded = 0;
    // Bytes moved so far at points in time, oldest first, reaching back
    // just beyond one idle time-out's span.
    Samples m_samples;
    HeaderBlockReader m_headers;
    std::string m_body;
};

// libcurl's callbacks; user is the Transfer.
std::size_t onHeaderLine(char* data, std::size_t size, std::size_t count, void* user);
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user);
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded);
int onConnected(void* user, char*, char*, int, int);

DWORD errorFor(CURLcode code, bool timedOut, bool redirectPending);

} // namespace brisma::platform::wininet::detail
