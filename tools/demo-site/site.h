#pragma once

#include "base/types.h"
#include "demo-site/markup.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the demo site answers for a request path, without any server: the
// server only carries these replies over HTTP.
namespace brisma::demo {

// An index page: its category's path ("/3d/") and its number (1..10).
using IndexPageRef = std::pair<std::string, int>;

// How a trickled body goes out: this many bytes, then a pause, and again.
struct TricklePace
{
    int bytes = 1;
    int intervalMs = 1000;
};

struct SiteFaults
{
    std::set<IndexPageRef> dateMissing;
    std::set<IndexPageRef> misindented;
    std::set<IndexPageRef> surplusAddress;
    std::set<std::string> closed;  // paths answered by closing the connection
    std::set<std::string> failing; // paths answered with 500 and an error page
    // Paths whose body the server sends at the trickle pace (the head at once).
    std::set<std::string> trickled;
    TricklePace tricklePace;
    // Paths answered with at least hugeHeaderBytes of extra header lines.
    std::set<std::string> hugeHeader;
    std::size_t hugeHeaderBytes = 400 * 1024;
    // Movie pages served as MoviePageFault::LineFeedSynopsis or LetterFlood;
    // a page named in both is a letter flood.
    std::set<std::string> lineFeedSynopsis;
    std::set<std::string> letterFlood;
};

struct SiteSettings
{
    SiteHosts hosts;
    // The body of /vorpel.txt, byte for byte.
    std::string versionText = "1";
    SiteFaults faults;
};

using HeaderLine = std::pair<std::string, std::string>; // name, value

struct Reply
{
    bool closeConnection = false; // answer nothing; everything below is unused
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<HeaderLine> headers; // besides Content-Type and Content-Length
};

// Header lines "X-Filler-NNNNN: ..." that take at least bytes, counting each
// line's colon, space and CR LF.
std::vector<HeaderLine> fillerHeaders(std::size_t bytes);

class Site
{
public:
    explicit Site(SiteSettings settings);

    // target is the request target as sent: a path, perhaps with a query.
    Reply serve(std::string_view target) const;
    // Whether serve() would close the connection; cheaper than serving.
    bool closesConnection(std::string_view target) const;
    // Whether the body of target goes out at the trickle pace.
    bool trickles(std::string_view target) const;

    const SiteSettings& settings() const { return m_settings; }

private:
    enum class PageKind
    {
        Index,
        Movie,
        DownloadPage,
        Kuaichuan,
        Hangup,
    };
    struct Route
    {
        PageKind kind;
        const Movie* movie = nullptr; // all but Index
        int page = 0;                 // Index
        std::string_view indexPath;   // Index
    };

    void addRoutes();
    void addRoute(const Text& address, Route route);
    Reply servePath(std::string_view path) const;
    Reply serveRoute(const Route& route, std::string_view path) const;
    MoviePageFault movieFault(std::string_view path) const;
    IndexPageFaults indexFaults(std::string_view indexPath, int page) const;

    SiteSettings m_settings;
    std::map<std::string, Route, std::less<>> m_routes;
};

} // namespace brisma::demo
