/*
 * Builds the site's addresses from its port and turns its request log back into requests.
 * requests() rereads the whole log file on every call, so it sees requests logged after the
 * previous call.
 */
#include "support/demo_site.h"

#include <fstream>
#include <sstream>

// What the demo site's launcher does the same on every platform; starting and
// stopping the site are in demo_site_posix.cpp and demo_site_windows.cpp.
namespace brisma::test {

namespace {

// Splits the line on whitespace into method, target and version; any missing word stays empty.
LoggedRequest parseRequestLine(const std::string& line)
{
    LoggedRequest request;
    std::istringstream words(line);
    words >> request.method >> request.target >> request.version;
    return request;
}

} // namespace

Text DemoSite::host() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

Text DemoSite::url(const std::string& path) const
{
    return "http://" + host() + path;
}

// A blank line ends a request. The next non-empty line is then read as a request line, and the
// lines after it as that request's headers.
std::vector<LoggedRequest> DemoSite::requests() const
{
    std::vector<LoggedRequest> result;
    std::ifstream log(m_logPath, std::ios::binary);
    std::string line;
    bool inRequest = false;
    while (std::getline(log, line)) {
        if (line.empty()) {
            inRequest = false;
        } else if (!inRequest) {
            result.push_back(parseRequestLine(line));
            inRequest = true;
        } else {
            result.back().headers.push_back(line);
        }
    }
    return result;
}

std::vector<std::string> DemoSite::requestedTargets() const
{
    std::vector<std::string> targets;
    for (const LoggedRequest& request : requests()) {
        targets.push_back(request.target);
    }
    return targets;
}

} // namespace brisma::test
