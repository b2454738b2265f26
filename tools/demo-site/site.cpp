/*
 * Turns a request path into a Reply with no server involved. The constructor builds a route table
 * from the index categories and the movies, keyed by path below the site host. serve() applies the
 * fault sets first: a closed path hangs up, a failing path gets a 500 page, and a huge-header path
 * gets filler headers on whatever reply it produced. Otherwise servePath() tries fixed paths, then
 * routes, pictures and /files/, and falls back to 404. closesConnection() and trickles() let the
 * server decide before anything is served.
 */
#include "demo-site/site.h"

#include "demo-site/pictures.h"

#include <cstdio>

namespace brisma::demo {

namespace {

constexpr const char* kGbkHtml = "text/html; charset=gb2312";
// UTF-8 pages name their charset only inside the page, as the movie site's
// UTF-8 pages do, so the program has to find it there.
constexpr const char* kUtf8Html = "text/html";

Reply htmlReply(Text body, bool utf8 = false)
{
    return Reply{false, 200, utf8 ? kUtf8Html : kGbkHtml, std::move(body), {}};
}

Reply errorReply(int status, std::string_view reason)
{
    return Reply{false, status, kGbkHtml, errorPage(status, reason), {}};
}

// Only closeConnection is meaningful; status, type and body keep their defaults and are never
// sent.
Reply hangUp()
{
    Reply reply;
    reply.closeConnection = true;
    return reply;
}

// A target without '?' or '#' comes back whole, because find returns npos and substr(0, npos)
// keeps everything; "/a.html?x=1" becomes "/a.html".
std::string_view withoutQuery(std::string_view target)
{
    return target.substr(0, target.find_first_of("?#"));
}

// substr clamps to the text's length, so a text shorter than the prefix simply compares unequal.
bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

// Each line counts name, ": ", value and CR LF: 14 + 2 + 83 + 2 = 101 bytes. For 250 bytes that
// gives three lines (303 bytes), and zero bytes gives none.
std::vector<HeaderLine> fillerHeaders(std::size_t bytes)
{
    const std::string value =
        "filler-to-make-the-header-block-large-0123456789-abcdefghijklmnopqrstuvwxyz-ABCDEFG";
    std::vector<HeaderLine> lines;
    std::size_t size = 0;
    while (size < bytes) {
        char name[32];
        std::snprintf(name, sizeof name, "X-Filler-%05zu", lines.size() + 1);
        lines.emplace_back(name, value);
        size += lines.back().first.size() + 2 + value.size() + 2;
    }
    return lines;
}

Site::Site(SiteSettings settings) : m_settings(std::move(settings))
{
    addRoutes();
}

void Site::addRoute(const Text& address, Route route)
{
    const Text root = "http://" + m_settings.hosts.site;
    if (startsWith(address, root)) {
        m_routes.emplace(address.substr(root.size()), route);
    }
}

void Site::addRoutes()
{
    for (std::string_view indexPath : indexPaths()) {
        for (int page = 1; page <= pagesPerCategory; ++page) {
            m_routes.emplace(indexPagePath(indexPath, page),
                             Route{PageKind::Index, nullptr, page, indexPath});
        }
    }
    const Text& host = m_settings.hosts.site;
    for (const Movie& movie : movies()) {
        addRoute(movieAddress(movie, host), Route{PageKind::Movie, &movie, 0, {}});
        const LinkKind links = movie.links();
        if (links == LinkKind::DownloadPage) {
            addRoute(downloadPageAddress(movie, host),
                     Route{PageKind::DownloadPage, &movie, 0, {}});
        } else if (links == LinkKind::DownloadPageClosed) {
            // The closed download page is routed so that closesConnection() can find it as a
            // Hangup.
            addRoute(downloadPageAddress(movie, host), Route{PageKind::Hangup, &movie, 0, {}});
        }
        // A missing download page has no route and so answers 404.
        if (!kuaichuanAddress(movie, host).empty()) {
            addRoute(kuaichuanAddress(movie, host), Route{PageKind::Kuaichuan, &movie, 0, {}});
        }
    }
}

Reply Site::serve(std::string_view target) const
{
    const std::string_view path = withoutQuery(target);
    const SiteFaults& faults = m_settings.faults;
    // closed is checked before failing, so a path in both hangs up rather than answering 500.
    if (faults.closed.count(std::string(path)) != 0) {
        return hangUp();
    }
    Reply reply = faults.failing.count(std::string(path)) != 0
                      ? errorReply(500, "Internal Server Error")
                      : servePath(path);
    // This replaces rather than extends the headers, and it applies to 500 and 404 replies too.
    if (faults.hugeHeader.count(std::string(path)) != 0) {
        reply.headers = fillerHeaders(faults.hugeHeaderBytes);
    }
    return reply;
}

bool Site::trickles(std::string_view target) const
{
    return m_settings.faults.trickled.count(std::string(withoutQuery(target))) != 0;
}

MoviePageFault Site::movieFault(std::string_view path) const
{
    const SiteFaults& faults = m_settings.faults;
    if (faults.letterFlood.count(std::string(path)) != 0) {
        return MoviePageFault::LetterFlood;
    }
    if (faults.lineFeedSynopsis.count(std::string(path)) != 0) {
        return MoviePageFault::LineFeedSynopsis;
    }
    return MoviePageFault::None;
}

bool Site::closesConnection(std::string_view target) const
{
    const std::string_view path = withoutQuery(target);
    if (m_settings.faults.closed.count(std::string(path)) != 0) {
        return true;
    }
    // A Hangup route that is also failing is answered by serve() with a 500 page, so it must not
    // count as closing here.
    const auto route = m_routes.find(path);
    return route != m_routes.end() && route->second.kind == PageKind::Hangup &&
           m_settings.faults.failing.count(std::string(path)) == 0;
}

Reply Site::servePath(std::string_view path) const
{
    if (path == "/vorpel.txt") {
        return Reply{false, 200, "text/plain", m_settings.versionText, {}};
    }
    if (path == "/") {
        return htmlReply(homePage(m_settings.hosts));
    }
    if (auto route = m_routes.find(path); route != m_routes.end()) {
        return serveRoute(route->second, path);
    }
    if (startsWith(path, "/tupian/")) {
        // The picture name is whatever follows the 8 characters of "/tupian/"; an unknown name
        // falls through to the 404 below.
        const std::string_view bytes = picture(path.substr(8));
        if (!bytes.empty()) {
            return Reply{false, 200, "image/jpeg", std::string(bytes), {}};
        }
    }
    // The addresses that download tools would fetch; nothing real is here.
    if (startsWith(path, "/files/") && path.size() > 7) {
        return Reply{false, 200, "text/plain; charset=gb2312", "演示站没有真正的文件。\r\n", {}};
    }
    return errorReply(404, "Not Found");
}

Reply Site::serveRoute(const Route& route, std::string_view path) const
{
    const SiteHosts& hosts = m_settings.hosts;
    switch (route.kind) {
    case PageKind::Index:
        return htmlReply(
            indexPage(route.indexPath, route.page, hosts, indexFaults(route.indexPath, route.page)),
            indexPageIsUtf8(route.indexPath, route.page));
    case PageKind::Movie: {
        const MoviePageFault fault = movieFault(path);
        // A faulty page is sent with the gb2312 content type even when its movie is UTF-8.
        return htmlReply(moviePage(*route.movie, hosts, fault),
                         route.movie->isUtf8() && fault == MoviePageFault::None);
    }
    case PageKind::DownloadPage:
        return htmlReply(downloadPage(*route.movie, hosts));
    case PageKind::Kuaichuan:
        return htmlReply(kuaichuanPage(*route.movie, hosts));
    case PageKind::Hangup:
        return hangUp();
    }
    // Reached only for a kind value the switch does not list.
    return errorReply(404, "Not Found");
}

IndexPageFaults Site::indexFaults(std::string_view indexPath, int page) const
{
    // A fault set's entry matches only when both the category path and the page number match.
    const IndexPageRef ref{std::string(indexPath), page};
    const SiteFaults& faults = m_settings.faults;
    return IndexPageFaults{faults.dateMissing.count(ref) != 0, faults.misindented.count(ref) != 0,
                           faults.surplusAddress.count(ref) != 0};
}

} // namespace brisma::demo
