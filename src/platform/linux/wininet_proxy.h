#pragma once

#include "platform/wininet.h"

#include <string>
#include <string_view>
#include <vector>

// The proxy rules of InternetOpenA: which requests go through which proxy.
// Pure functions of the session's settings and the server's name.
namespace brisma::platform::wininet::detail {

struct ProxyConfig
{
    DWORD accessType = INTERNET_OPEN_TYPE_DIRECT;
    std::string httpProxy; // host:port; empty: requests go direct
    std::string httpsProxy;
    std::vector<std::string> bypass; // lower-case patterns
    bool bypassLoopback = true;
};

// The lists as InternetOpenA takes them; entries are separated by spaces,
// tabs, ";" or ",".
ProxyConfig proxyConfig(DWORD accessType, std::string_view proxyList, std::string_view bypassList);

bool bypassesProxy(const ProxyConfig& config, const std::string& server);

enum class Route
{
    Environment,
    Direct,
    ViaProxy
};

struct ProxyChoice
{
    Route route = Route::Direct;
    std::string proxyUrl;
};

ProxyChoice chooseProxy(const ProxyConfig& config, bool secure, const std::string& server);

} // namespace brisma::platform::wininet::detail
