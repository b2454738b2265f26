/*
 * The proxy rules of a session. proxyConfig turns InternetOpenA's proxy and bypass lists into a
 * ProxyConfig once. For each request, chooseProxy then picks one of three routes: leave libcurl's
 * environment settings in charge, go direct, or go through a proxy URL. It asks bypassesProxy
 * whether the server is exempt.
 */
#include "platform/linux/wininet_proxy.h"

#include "platform/linux/wininet_common.h"

#include <algorithm>

namespace brisma::platform::wininet::detail {
namespace {

std::vector<std::string> splitList(std::string_view text)
{
    std::vector<std::string> items;
    std::string item;
    for (char c : text) {
        // Any run of separators ends an item and empty items are dropped: "a;;b, c" gives a, b and
        // c.
        if (c == ' ' || c == '\t' || c == ';' || c == ',') {
            if (!item.empty()) {
                items.push_back(std::move(item));
                item.clear();
            }
        } else {
            item.push_back(c);
        }
    }
    if (!item.empty()) {
        items.push_back(std::move(item));
    }
    return items;
}

bool wildcardMatch(std::string_view pattern, std::string_view text)
{
    // Only '*' is special and matching is case-sensitive, so callers lower-case both sides. On a
    // mismatch after a star, the star takes one more text character and matching retries: "*.lan"
    // against "pc.lan" succeeds with the star covering "pc".
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = std::string_view::npos;
    std::size_t resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

bool isLoopbackHost(const std::string& host)
{
    if (host == "localhost" || host == "::1" || host == "[::1]") {
        return true;
    }
    if (host.rfind("127.", 0) != 0) {
        return false;
    }
    return std::all_of(host.begin(), host.end(), [](char c) { return isDigit(c) || c == '.'; });
}

} // namespace

ProxyConfig proxyConfig(DWORD accessType, std::string_view proxyList, std::string_view bypassList)
{
    ProxyConfig config;
    config.accessType = accessType;
    if (accessType != INTERNET_OPEN_TYPE_PROXY) {
        return config;
    }
    for (const std::string& entry : splitList(proxyList)) {
        const std::size_t equals = entry.find('=');
        // A later entry of the same scheme replaces an earlier one. An entry such as "ftp=host:21"
        // with another scheme is ignored.
        if (equals == std::string::npos) {
            // A proxy without a scheme serves every scheme.
            config.httpProxy = entry;
            config.httpsProxy = entry;
            continue;
        }
        const std::string scheme = lowered(entry.substr(0, equals));
        if (scheme == "http") {
            config.httpProxy = entry.substr(equals + 1);
        } else if (scheme == "https") {
            config.httpsProxy = entry.substr(equals + 1);
        }
    }
    for (const std::string& entry : splitList(bypassList)) {
        // This entry switches off the implicit bypass of loopback names instead of adding a
        // pattern.
        if (entry == "<-loopback>") {
            config.bypassLoopback = false;
        } else {
            config.bypass.push_back(lowered(entry));
        }
    }
    return config;
}

bool bypassesProxy(const ProxyConfig& config, const std::string& server)
{
    const std::string host = lowered(server);
    if (config.bypassLoopback && isLoopbackHost(host)) {
        return true;
    }
    for (const std::string& pattern : config.bypass) {
        // "<local>" matches any name without a dot, such as "intranet"; other entries are wildcard
        // patterns.
        if (pattern == "<local>" ? host.find('.') == std::string::npos
                                 : wildcardMatch(pattern, host)) {
            return true;
        }
    }
    return false;
}

ProxyChoice chooseProxy(const ProxyConfig& config, bool secure, const std::string& server)
{
    // Preconfigured access leaves the choice to libcurl's own environment-based proxy settings.
    if (config.accessType == INTERNET_OPEN_TYPE_PRECONFIG) {
        return {Route::Environment, {}};
    }
    if (config.accessType != INTERNET_OPEN_TYPE_PROXY) {
        return {Route::Direct, {}};
    }
    const std::string& proxy = secure ? config.httpsProxy : config.httpProxy;
    if (proxy.empty() || bypassesProxy(config, server)) {
        return {Route::Direct, {}};
    }
    if (proxy.find("://") != std::string::npos) {
        return {Route::ViaProxy, proxy};
    }
    return {Route::ViaProxy, "http://" + proxy};
}
} // namespace brisma::platform::wininet::detail
