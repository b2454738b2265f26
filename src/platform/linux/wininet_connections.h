#pragma once

#include <curl/curl.h>

#include <string>
#include <string_view>
#include <vector>

// libcurl's side of the process: the state every request shares and the
// easy handles kept with their open connections between requests.
namespace brisma::platform::wininet::detail {

// Cookies, resolved names and TLS sessions of the whole process; null when
// libcurl could not make the share.
CURLSH* sharedCurlState();

// A request's header lines as libcurl reads them, kept in memory of our own
// so that building them costs no allocation once the buffers have grown.
// libcurl only reads the list; it never frees or keeps it.
class HeaderLines
{
public:
    void clear();
    void add(std::string_view line);
    // The list of every line added since clear(); valid until the next
    // clear() or add().
    curl_slist* list();

private:
    std::string m_text; // the lines, each ending in a zero byte
    std::vector<std::size_t> m_starts;
    std::vector<curl_slist> m_nodes;
};

// What an easy handle was last told, so that a reused handle is given only
// the options that differ. The options every request of a pool key shares
// (the share, the cookie engine, the proxy, the callbacks) are set once.
struct AppliedOptions
{
    bool configured = false;
    long httpVersion = 0;
    std::string agent;
    std::string referrer;
    long follow = -1;
    const char* redirectProtocols = nullptr;
    long connectTimeoutMs = -1;
    long transferDeadlineMs = -1;
};

struct EasyHandle
{
    CURL* easy = nullptr;
    AppliedOptions applied;
    HeaderLines headers;
};

// One easy handle for the length of one request. Pooled, it comes from the
// idle handles of the same key (server, route and cookie use) when there is
// one and goes back there afterwards with its options and its connections.
class EasyLease
{
public:
    EasyLease(std::string key, bool pooled);
    ~EasyLease();
    EasyLease(const EasyLease&) = delete;
    EasyLease& operator=(const EasyLease&) = delete;

    // Null when libcurl could not make a handle.
    EasyHandle* get() const { return m_handle; }

private:
    std::string m_key;
    bool m_pooled;
    EasyHandle* m_handle;
};

} // namespace brisma::platform::wininet::detail
