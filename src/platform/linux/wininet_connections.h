#pragma once

#include <curl/curl.h>

#include <string>

// libcurl's side of the process: the state every request shares and the
// easy handles kept with their open connections between requests.
namespace brisma::platform::wininet::detail {

// Cookies, resolved names and TLS sessions of the whole process; null when
// libcurl could not make the share.
CURLSH* sharedCurlState();

// One easy handle for the length of one request. Pooled, it comes from the
// idle handles of the same key (server and route) when there is one and
// goes back there afterwards, so its connections are reused.
class EasyLease
{
public:
    EasyLease(std::string key, bool pooled);
    ~EasyLease();
    EasyLease(const EasyLease&) = delete;
    EasyLease& operator=(const EasyLease&) = delete;

    CURL* get() const { return m_easy; }

private:
    std::string m_key;
    bool m_pooled;
    CURL* m_easy;
};

} // namespace brisma::platform::wininet::detail
