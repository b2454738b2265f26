#pragma once

#include "platform/linux/wininet_handles.h"
#include "platform/linux/wininet_proxy.h"

#include <curl/curl.h>

#include <optional>
#include <string>
#include <string_view>

// Composing a request from its handles and sending it: the URL, the route,
// the header lines and the body, then one run of libcurl.
namespace brisma::platform::wininet::detail {

struct Outgoing
{
    std::string url;
    std::string poolKey;
    ProxyChoice proxy;
    std::string_view headerText; // the caller's, alive for the send
    std::string body;
    bool hasBody = false;
};

// Builds the URL and the route. Leaves the error and gives nothing when the
// request cannot go out at all.
std::optional<Outgoing> prepare(const Request& request, std::string_view headers);

// Runs the exchange and files its outcome in the request. The send counts as
// done when a final response's header block arrived, even if the body broke
// off later; a redirection that was to be followed does not count.
BOOL exchange(Request& request, Outgoing& outgoing);

} // namespace brisma::platform::wininet::detail
