// The demo site's pages, read the way the program reads them: the index
// markers of the category loader, the poster and synopsis cuts of the detail
// window, and the download-link search with its fallback.

#include "demo-site/markup.h"
#include "demo-site/movies.h"
#include "demo-site/site.h"
#include "platform/codepage.h"
#include "text/extract.h"
#include "text/primitives.h"

#include <gtest/gtest.h>

#include <set>

namespace brisma::demo {
namespace {

// The site's own host and port. Addresses on its pages carry it, and fetch strips it off as the
// root.
const Text kHost = "127.0.0.1:8123";

SiteSettings settingsWith(SiteFaults faults = {})
{
    SiteSettings settings;
    // The site's own host, then the host of third-party links, then the image host seen in the
    // synopsis pieces below.
    settings.hosts = SiteHosts{kHost, "third.example", "img.example"};
    settings.faults = std::move(faults);
    return settings;
}

Text spaces(int count)
{
    // Builds the runs of indentation that the index markers are made of.
    return Text(static_cast<std::size_t>(count), ' ');
}

struct Markers
{
    Text left;
    Text right;
};

// The title is the image's alt text, cut between the end of the picture name and the picture's
// size attributes.
const Markers kTitle{".jpg\" alt=\"", "\" width=\"120\" height=\"150\" border=\"0\" "};
// The date cell sits in a nested table whose lines are indented 26, 28 and 30 spaces. A page
// indented any other way yields no dates at all.
const Markers kDate{spaces(26) + "<tbody>\r\n" + spaces(28) + "<tr>\r\n" + spaces(30) + "<td>",
                    "</td>\r\n" + spaces(28) + "</tr>\r\n" + spaces(26) + "</tbody>\r\n" +
                        spaces(24) + "</table></td>"};
// The address cell's lines are indented 23, 26 and 28 spaces, and the address ends where the link
// opens its image.
const Markers kAddress{spaces(23) + "<tbody>\r\n" + spaces(26) + "<tr>\r\n" + spaces(28) +
                           "<td><a href=\"",
                       "\" target=\"_blank\"><img src=\""};

// A body counts as UTF-8 when "utf-8" starts within its first 499 bytes; the
// program then converts it to GBK before it looks at it.
Text asTheProgramReadsIt(const Text& body)
{
    // FindText counts from 1 and gives -1 when absent. For example, "utf-8" starting at byte 60
    // gets the body converted, while at byte 500 the body is left as it came.
    const int position = FindText(body, "utf-8");
    return position >= 1 && position < 500 ? platform::utf8ToGbk(body) : body;
}

struct IndexCut
{
    TextArray titles;
    TextArray dates;
    TextArray addresses;
};

IndexCut cutIndexPage(const Text& body)
{
    // The three lists are cut independently. Their counts are what the tests compare, since a page
    // whose counts differ is a mismatched page.
    const Text page = asTheProgramReadsIt(body);
    IndexCut cut;
    ExtractBetweenAll(page, kTitle.left, kTitle.right, cut.titles);
    ExtractBetweenAll(page, kDate.left, kDate.right, cut.dates);
    ExtractBetweenAll(page, kAddress.left, kAddress.right, cut.addresses);
    return cut;
}

// The page behind an address of the site, as the program's request gives it:
// the body of any status, and nothing when the connection is closed.
Text fetch(const Site& site, const Text& address)
{
    const Text root = "http://" + kHost;
    // An address outside the site's root gives an empty page, as an unreachable host would.
    if (address.rfind(root, 0) != 0) {
        return {};
    }
    const Reply reply = site.serve(address.substr(root.size()));
    return reply.closeConnection ? Text() : asTheProgramReadsIt(reply.body);
}

bool isValidUtf8(const std::string& text)
{
    // Each lead byte gives the sequence length and its payload bits. C0, C1 and F5 to FF are
    // refused outright, since no valid sequence starts with them.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(length) > text.size()) {
            return false;
        }
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            // Every byte after the lead must have the form 10xxxxxx.
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = code << 6 | (next & 0x3F);
        }
        // The smallest code point each length may carry, indexed by length; slots 0 and 1 are
        // never compared. For example, E0 80 80 decodes to 0, below 0x800, and is refused as
        // overlong.
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Surrogates D800 to DFFF and anything above 10FFFF are not characters.
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

TEST(DemoSiteMarkers, HaveTheLengthsTheLoaderUses)
{
    EXPECT_EQ(kTitle.left.size(), 11u);
    EXPECT_EQ(kTitle.right.size(), 38u);
    // For example, the date's left marker is 26 spaces, "<tbody>\r\n" (9), 28 spaces, "<tr>\r\n"
    // (6), 30 spaces and "<td>" (4), which adds up to 103.
    EXPECT_EQ(kDate.left.size(), 103u);
    EXPECT_EQ(kDate.right.size(), 115u);
    EXPECT_EQ(kAddress.left.size(), 105u);
    EXPECT_EQ(kAddress.right.size(), 28u);
}

TEST(DemoSiteIndexPages, EveryPageGivesTwelveTitlesDatesAndAddressesOfItsMovies)
{
    const Site site(settingsWith());
    for (std::string_view indexPath : indexPaths()) {
        for (int page = 1; page <= pagesPerCategory; ++page) {
            SCOPED_TRACE(indexPagePath(indexPath, page));
            const Reply reply = site.serve(indexPagePath(indexPath, page));
            ASSERT_EQ(reply.status, 200);
            // Cut the way the program reads the page, after converting it when it declares UTF-8.
            const IndexCut cut = cutIndexPage(reply.body);
            const auto onPage = moviesOnPage(indexPath, page);
            ASSERT_EQ(onPage.size(), 12u);
            ASSERT_EQ(cut.titles.size(), 12u);
            ASSERT_EQ(cut.dates.size(), 12u);
            ASSERT_EQ(cut.addresses.size(), 12u);
            for (std::size_t i = 0; i < onPage.size(); ++i) {
                EXPECT_EQ(cut.titles[i], onPage[i]->title);
                EXPECT_EQ(cut.dates[i], onPage[i]->date);
                // The i-th title, date and address must all belong to the i-th movie on the page,
                // so pairing by index is right.
                EXPECT_EQ(cut.addresses[i], movieAddress(*onPage[i], kHost));
            }
        }
    }
}

TEST(DemoSiteIndexPages, SomePagesWriteTheirTbodyTagsInCapitals)
{
    const Site site(settingsWith());
    int pagesInCapitals = 0;
    for (std::string_view indexPath : indexPaths()) {
        for (int page = 1; page <= pagesPerCategory; ++page) {
            const Text body = asTheProgramReadsIt(site.serve(indexPagePath(indexPath, page)).body);
            const bool capitals = indexPageHasCapitalTbody(indexPath, page);
            // Each page uses one case only: the capital search succeeds exactly where the
            // lower-case one fails.
            EXPECT_EQ(FindText(body, "<TBODY>") > 0, capitals) << indexPagePath(indexPath, page);
            EXPECT_EQ(FindText(body, "<tbody>") > 0, !capitals) << indexPagePath(indexPath, page);
            pagesInCapitals += capitals ? 1 : 0;
        }
    }
    // At least two capital pages, so the loader's handling of them is exercised.
    EXPECT_GE(pagesInCapitals, 2);
}

struct IndexFaultCase
{
    const char* name;
    SiteFaults faults;
    std::string indexPath;
    int page;
    std::size_t titles;
    std::size_t dates;
    std::size_t addresses;
};

// Takes a pointer to one of SiteFaults' page sets, so each case says which fault it switches on.
SiteFaults pageFault(std::set<IndexPageRef> SiteFaults::*field, IndexPageRef page)
{
    SiteFaults faults;
    (faults.*field).insert(std::move(page));
    return faults;
}

TEST(DemoSiteIndexPages, FaultsChangeOnlyTheirPage)
{
    // Titles always stay at 12. A missing date leaves 11, misindentation leaves 0 dates, and a
    // surplus address gives 13 addresses.
    const std::vector<IndexFaultCase> cases{
        {"date missing", pageFault(&SiteFaults::dateMissing, {"/3d/", 2}), "/3d/", 2, 12, 11, 12},
        {"date missing, UTF-8 page", pageFault(&SiteFaults::dateMissing, {"/bd/", 2}), "/bd/", 2,
         12, 11, 12},
        {"misindented", pageFault(&SiteFaults::misindented, {"/ys/", 1}), "/ys/", 1, 12, 0, 12},
        {"misindented, capitals", pageFault(&SiteFaults::misindented, {"/3d/", 2}), "/3d/", 2, 12,
         0, 12},
        {"surplus address", pageFault(&SiteFaults::surplusAddress, {"/720P/", 4}), "/720P/", 4, 12,
         12, 13},
        {"surplus, capitals", pageFault(&SiteFaults::surplusAddress, {"/1080p/", 5}), "/1080p/", 5,
         12, 12, 13},
    };
    for (const IndexFaultCase& test : cases) {
        SCOPED_TRACE(test.name);
        const Site site(settingsWith(test.faults));
        const IndexCut cut =
            cutIndexPage(site.serve(indexPagePath(test.indexPath, test.page)).body);
        EXPECT_EQ(cut.titles.size(), test.titles);
        EXPECT_EQ(cut.dates.size(), test.dates);
        EXPECT_EQ(cut.addresses.size(), test.addresses);
        // The surplus link comes last, so the first twelve still pair up.
        const auto onPage = moviesOnPage(test.indexPath, test.page);
        for (std::size_t i = 0; i < onPage.size() && i < cut.addresses.size(); ++i) {
            EXPECT_EQ(cut.addresses[i], movieAddress(*onPage[i], kHost));
        }
        // The page after the faulty one, wrapping from the last page to page 1, must be untouched.
        const int neighbour = test.page == pagesPerCategory ? 1 : test.page + 1;
        const IndexCut other =
            cutIndexPage(site.serve(indexPagePath(test.indexPath, neighbour)).body);
        EXPECT_EQ(other.dates.size(), 12u);
        EXPECT_EQ(other.addresses.size(), 12u);
    }
}

TEST(DemoSiteCharsets, Utf8PagesAreValidAndSayItEarlyOthersNeverMentionIt)
{
    const Site site(settingsWith());
    std::vector<std::pair<std::string, bool>> pages; // path, UTF-8 expected
    for (std::string_view indexPath : indexPaths()) {
        for (int page = 1; page <= pagesPerCategory; ++page) {
            pages.emplace_back(indexPagePath(indexPath, page), indexPageIsUtf8(indexPath, page));
        }
    }
    for (const Movie& movie : movies()) {
        pages.emplace_back(movie.path, movie.isUtf8());
    }
    int utf8Pages = 0;
    for (const auto& [path, utf8] : pages) {
        SCOPED_TRACE(path);
        const Reply reply = site.serve(path);
        ASSERT_EQ(reply.status, 200);
        // Charset is never declared in the content type, so the program must find it in the body.
        EXPECT_EQ(FindText(reply.contentType, "utf-8", 1, false), -1);
        if (!utf8) {
            EXPECT_EQ(FindText(reply.body, "utf-8", 1, false), -1);
            continue;
        }
        ++utf8Pages;
        EXPECT_TRUE(isValidUtf8(reply.body));
        const int declared = FindText(reply.body, "utf-8");
        // The declaration must fall in the same window that asTheProgramReadsIt checks, positions
        // 1 to 499.
        EXPECT_GE(declared, 1);
        EXPECT_LT(declared, 500);
        // Nothing was lost on the way from GBK, and there was Chinese to lose.
        const Text gbk = platform::utf8ToGbk(reply.body);
        EXPECT_EQ(platform::gbkToUtf8(gbk), reply.body);
        EXPECT_NE(gbk, reply.body);
    }
    // Enough UTF-8 pages that conversion is exercised in more than one place.
    EXPECT_GE(utf8Pages, 3);
}

// What the detail window's links box ends up holding for a movie, following
// the same steps as the program: the block, else the download page, else the
// first thunder:// address, else a 迅雷快传 address.
Text linksBoxFor(const Site& site, const Movie& movie)
{
    Text page = fetch(site, movieAddress(movie, kHost));
    TextArray links;
    // First try: the anchors between the download heading and the help marker. Each becomes a
    // numbered line ending in CRLF.
    ExtractBetweenAll(ExtractBetween(page, "【下载地址】", "下载帮助"), "<a href=\"", "\">", links);
    if (!links.empty()) {
        Text box;
        for (std::size_t i = 0; i < links.size(); ++i) {
            box += "下载地址" + std::to_string(i + 1) + "： " + links[i] + "\r\n";
        }
        return box;
    }
    // The movie page is fetched again, and the later searches work on this copy.
    page = fetch(site, movieAddress(movie, kHost));
    // When the page links to a separate download page, the later searches run on that page
    // instead. If that page is missing or closed they find nothing there, and the movie page's own
    // addresses are not used.
    if (FindText(page, ".htm\">点击进入下载地址</a></td>\r") > 0) {
        page = fetch(site, ExtractBetween(page, "<a target=\"_blank\" href=\"",
                                          "\">点击进入下载地址</a></td>"));
    }
    if (FindText(page, "thunder://") > 0) {
        return "下载地址： thunder://" + ExtractBetween(page, "thunder://", "\">");
    }
    if (FindText(page, "迅雷快传") > 0) {
        return "该资源为迅雷快传,请手动负责地址在浏览器打开即可下载\r\n" +
               ExtractBetween(page, "<a target=\"_blank\" href=\"", "\">迅雷快传</a></td>\r");
    }
    // Reached when none of the searches matched.
    return "没有找到下载资源地址";
}

Text expectedLinksBox(const Movie& movie)
{
    switch (movie.links()) {
    case LinkKind::Block: {
        Text box;
        const TextArray links = blockLinks(movie, kHost);
        for (std::size_t i = 0; i < links.size(); ++i) {
            box += "下载地址" + std::to_string(i + 1) + "： " + links[i] + "\r\n";
        }
        return box;
    }
    // Only the first of the download page's addresses is expected, because ExtractBetween keeps
    // the first match.
    case LinkKind::DownloadPage:
        return "下载地址： " + downloadPageLinks(movie, kHost).front();
    case LinkKind::Kuaichuan:
        return "该资源为迅雷快传,请手动负责地址在浏览器打开即可下载\r\n" +
               kuaichuanAddress(movie, kHost);
    // Both anchors are on the page, but the thunder search runs first (see linksBoxFor).
    case LinkKind::ThunderAndKuaichuan:
        return "下载地址： " + pageThunderLink(movie, kHost);
    case LinkKind::None:
    case LinkKind::DownloadPageMissing:
    case LinkKind::DownloadPageClosed:
        break;
    }
    return "没有找到下载资源地址";
}

TEST(DemoSiteMoviePages, EachLinkVariantLeadsTheLinkSearchWhereItSays)
{
    const Site site(settingsWith());
    for (const Movie& movie : movies()) {
        SCOPED_TRACE(movie.path + " " + std::string(variantName(movie.variant)));
        // Every movie of the catalogue is checked, so every variant is covered in every category.
        EXPECT_EQ(linksBoxFor(site, movie), expectedLinksBox(movie));
    }
}

TEST(DemoSiteMoviePages, LinkVariantsHoldWhatMakesThemHard)
{
    const Site site(settingsWith());
    for (const Movie& movie : movies()) {
        SCOPED_TRACE(movie.path);
        const Text page = fetch(site, movieAddress(movie, kHost));
        switch (movie.links()) {
        case LinkKind::Block:
            // Three block links, so the numbering of the lines goes past 1.
            EXPECT_EQ(blockLinks(movie, kHost).size(), 3u);
            break;
        case LinkKind::DownloadPage: {
            // Several thunder:// addresses, none of them on the movie page.
            const Text download = fetch(site, downloadPageAddress(movie, kHost));
            for (const Text& link : downloadPageLinks(movie, kHost)) {
                EXPECT_GT(FindText(download, "<a href=\"" + link + "\">"), 0);
            }
            EXPECT_EQ(downloadPageLinks(movie, kHost).size(), 3u);
            EXPECT_EQ(FindText(page, "thunder://"), -1);
            break;
        }
        case LinkKind::DownloadPageMissing:
        case LinkKind::DownloadPageClosed: {
            const Text address = downloadPageAddress(movie, kHost);
            // Served directly rather than through fetch, because fetch would hide the status and
            // the closing.
            const Reply reply = site.serve(address.substr(("http://" + kHost).size()));
            if (movie.links() == LinkKind::DownloadPageMissing) {
                EXPECT_EQ(reply.status, 404);
                EXPECT_EQ(FindText(reply.body, "thunder://"), -1);
            } else {
                EXPECT_TRUE(reply.closeConnection);
            }
            // The movie page's own address must not rescue it.
            EXPECT_GT(FindText(page, "thunder://"), 0);
            break;
        }
        case LinkKind::ThunderAndKuaichuan:
            EXPECT_GT(FindText(page, "迅雷快传"), 0);
            // The 迅雷快传 anchor comes first on the page.
            EXPECT_LT(FindText(page, "迅雷快传"), FindText(page, "thunder://"));
            break;
        case LinkKind::Kuaichuan:
        case LinkKind::None:
            EXPECT_EQ(FindText(page, "thunder://", 1, false), -1);
            break;
        }
    }
}

Text posterCut(const Text& page)
{
    // The poster is the image right after the closing script and div, up to the end of its
    // paragraph.
    return ExtractBetween(page, "</script></div><p><img alt=\"\" src=\"", "\" /></p>\r");
}

Text synopsisCut(const Text& page)
{
    // The synopsis starts right after the poster's paragraph and runs up to the next image, where
    // the screenshots begin.
    return ExtractBetween(page, ".jpg\" /></p>\r", "<p><img alt=\"\" src=\"");
}

bool isJpeg(const std::string& bytes)
{
    // A JPEG starts with FF D8 followed by a marker's FF and ends with FF D9. The size check keeps
    // the two comparisons inside the body.
    return bytes.size() > 4 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0 &&
           bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") == 0;
}

TEST(DemoSiteMoviePages, PostersAreCutFromThePageAndServedAsJpeg)
{
    const Site site(settingsWith());
    std::set<Text> posters;
    for (const Movie& movie : movies()) {
        SCOPED_TRACE(movie.path);
        const Text page = fetch(site, movieAddress(movie, kHost));
        if (!movie.hasPoster()) {
            EXPECT_EQ(posterCut(page), "");
            EXPECT_GT(FindText(page, "◎简　　介"), 0); // the synopsis is still there
            continue;
        }
        const Text poster = posterCut(page);
        EXPECT_EQ(poster, posterAddress(movie, kHost));
        posters.insert(poster);
        const std::string root = "http://" + kHost;
        const Reply picture = site.serve(poster.substr(root.size()));
        EXPECT_EQ(picture.contentType, "image/jpeg");
        EXPECT_TRUE(isJpeg(picture.body));
        EXPECT_TRUE(isJpeg(site.serve(screenshotAddress(movie, kHost).substr(root.size())).body));
    }
    // All movies with posters share four poster addresses.
    EXPECT_EQ(posters.size(), 4u);
}

TEST(DemoSiteMoviePages, SynopsesCarryEveryPieceTheCleanUpRemoves)
{
    const Site site(settingsWith());
    // Each piece that the cleanup removes must occur in every synopsis except the screenshot-only
    // one.
    const TextArray pieces{
        "<br />\r",
        "<a target=\"_blank\" href=\"http://third.example/\">http://third.example/",
        "<p>",
        "影片截图",
        "</p>",
        "&hellip;",
        "&nbsp;",
        "</a>",
        "下载地址",
        "&middot;",
        "<A href=\"http://" + kHost + "\" target=_blank>电影下载</A>",
        "<img alt=\"\" src=\"http://img.example:888/tupian/",
    };
    for (const Movie& movie : movies()) {
        SCOPED_TRACE(movie.path);
        const Text page = fetch(site, movieAddress(movie, kHost));
        if (!movie.hasPoster()) {
            continue;
        }
        Text synopsis = synopsisCut(page);
        if (movie.variant == Variant::ScreenshotSynopsis) {
            EXPECT_EQ(synopsis, "<p>影片截图</p>");
            continue;
        }
        for (const Text& piece : pieces) {
            EXPECT_GT(FindText(synopsis, piece), 0) << piece;
        }
        // Once the tags are gone a line holding only spaces is left for the
        // blank-line removal.
        synopsis = ReplaceText(synopsis, pieces[0], "\r\n");
        EXPECT_GT(FindText(synopsis, "\n   \r"), 0);
    }
}

// A page named for the line-feed synopsis keeps everything but its synopsis,
// whatever its variant, and is GBK with a poster so the cuts reach the
// synopsis.
TEST(DemoSiteHostilePages, LineFeedSynopsisReplacesOnlyTheSynopsis)
{
    // 60000 line feeds then "x\r", applied only to the movie's path listed in lineFeedSynopsis.
    const Text expectedSynopsis = Text(60000, '\n') + "x\r";
    EXPECT_EQ(lineFeedSynopsis(), expectedSynopsis);
    for (Variant variant : allVariants) {
        const Movie& movie = firstListedMovie(variant, "/720P/");
        SCOPED_TRACE(variantName(variant));
        SiteFaults faults;
        faults.lineFeedSynopsis = {movie.path};
        const Site site(settingsWith(faults));
        const Reply reply = site.serve(movie.path);
        EXPECT_EQ(reply.contentType, "text/html; charset=gb2312");
        EXPECT_EQ(reply.body.find("utf-8"), std::string::npos);
        EXPECT_EQ(posterCut(reply.body), posterAddress(movie, kHost));
        EXPECT_EQ(synopsisCut(reply.body), expectedSynopsis);
        // The links search must still reach the same box as on the untouched page.
        EXPECT_EQ(linksBoxFor(site, movie), expectedLinksBox(movie));
        // The other movies of the page are as ever.
        const Movie& neighbour = *moviesOnPage(movie.indexPath, movie.page)[movie.slot % 2];
        EXPECT_EQ(site.serve(neighbour.path).body, Site(settingsWith()).serve(neighbour.path).body);
    }
}

// The flood page is checked with the standard library's searches: the
// program's own search of a letter-led needle is the slow one the page exists
// for.
TEST(DemoSiteHostilePages, LetterFloodStandsBeforeTheOnlyDownloadAddress)
{
    // A run of 2 MiB of 'T'. The checks below make sure the run on the page is exactly this long.
    const Text flood(2 * 1024 * 1024, 'T');
    for (Variant variant : allVariants) {
        const Movie& movie = firstListedMovie(variant, "/3d/");
        SCOPED_TRACE(variantName(variant));
        SiteFaults faults;
        faults.letterFlood = {movie.path};
        const Site site(settingsWith(faults));
        const Reply reply = site.serve(movie.path);
        const Text& page = reply.body;
        EXPECT_EQ(reply.contentType, "text/html; charset=gb2312");
        EXPECT_EQ(posterCut(page), posterAddress(movie, kHost));
        EXPECT_NE(synopsisCut(page).find("◎简　　介"), std::string::npos);

        // Nothing the links search tries before the fallback is on the page.
        EXPECT_EQ(page.find("【下载地址】"), std::string::npos);
        EXPECT_EQ(page.find("点击进入下载地址"), std::string::npos);
        EXPECT_EQ(page.find("迅雷快传"), std::string::npos);

        const std::size_t floodAt = page.find(flood);
        ASSERT_NE(floodAt, std::string::npos);
        EXPECT_NE(page[floodAt - 1], 'T');
        EXPECT_NE(page[floodAt + flood.size()], 'T');
        const std::size_t thunderAt = page.find("thunder://");
        EXPECT_GT(thunderAt, floodAt);
        // Only one thunder address exists, so the fallback must get past the flood to find it.
        EXPECT_EQ(page.find("thunder://", thunderAt + 1), std::string::npos);
        // The address runs up to the closing quote of its anchor.
        EXPECT_EQ(page.substr(thunderAt, page.find("\">", thunderAt) - thunderAt),
                  fileThunderLink(movie, kHost));
    }
}

TEST(DemoSiteRoutes, HugeHeaderLinesGoWithTheirPathOnly)
{
    SiteFaults faults;
    faults.hugeHeader = {"/vorpel.txt", "/nothing.htm"};
    faults.hugeHeaderBytes = 1000;
    const Site site(settingsWith(faults));
    // A query string does not stop the header fault from applying to the path.
    for (const std::string target : {"/vorpel.txt", "/vorpel.txt?x=1", "/nothing.htm"}) {
        SCOPED_TRACE(target);
        const Reply reply = site.serve(target);
        std::size_t bytes = 0;
        for (const auto& [name, value] : reply.headers) {
            EXPECT_EQ(name.rfind("X-Filler-", 0), 0u);
            // Each header line counts as name, ": ", value and CRLF.
            bytes += name.size() + 2 + value.size() + 2;
        }
        EXPECT_GE(bytes, 1000u);
        // The filler reaches at least the requested 1000 bytes and overshoots by less than 120.
        EXPECT_LT(bytes, 1000u + 120);
    }
    EXPECT_EQ(site.serve("/vorpel.txt").body, "1");
    EXPECT_EQ(site.serve("/nothing.htm").status, 404);
    // Paths not listed in the fault get no headers at all.
    EXPECT_TRUE(site.serve("/ys/").headers.empty());
}

TEST(DemoSiteCatalogue, EveryVariantIsListedInEveryCategory)
{
    EXPECT_EQ(movies().size(), 600u);
    for (std::string_view indexPath : indexPaths()) {
        for (Variant variant : allVariants) {
            const Movie& movie = firstListedMovie(variant, indexPath);
            EXPECT_EQ(movie.variant, variant) << indexPath << " " << variantName(variant);
            EXPECT_EQ(movie.indexPath, indexPath);
            EXPECT_TRUE(movie.isListed());
            // Slots count from 1, hence slot - 1 as the index into the page's movies.
            EXPECT_EQ(moviesOnPage(indexPath, movie.page)[movie.slot - 1], &movie);
        }
    }
    std::set<std::string> paths;
    for (const Movie& movie : movies()) {
        EXPECT_EQ(findMovie(movie.path), &movie);
        paths.insert(movie.path);
    }
    // No two movies share a path, and findMovie gives back each movie from its own path.
    EXPECT_EQ(paths.size(), movies().size());
}

TEST(DemoSiteRoutes, AnswerKnownPathsAndRefuseTheRest)
{
    const Site site(settingsWith());
    const std::vector<std::pair<std::string, int>> cases{
        {"/vorpel.txt", 200},          {"/", 200},
        {"/ys/?from=nav", 200},        {"/3d/index_10.htm", 200},
        {"/3d/index_1.htm", 404},      {"/3d/index_11.htm", 404},
        {"/3d/index_02.htm", 404},     {"/720p/", 404},
        {"/tupian/poster-4.jpg", 200}, {"/tupian/poster-5.jpg", 404},
        {"/nothing.htm", 404},
    };
    for (const auto& [target, status] : cases) {
        EXPECT_EQ(site.serve(target).status, status) << target;
    }
    EXPECT_EQ(site.serve("/vorpel.txt").body, "1");
}

TEST(DemoSiteRoutes, FaultPathsCloseOrFailAndClosingIsAnnouncedAlike)
{
    const std::string root = "http://" + kHost;
    const auto downloadPath = [&](std::string_view indexPath) {
        const Movie& movie = firstListedMovie(Variant::DownloadPageClosed, indexPath);
        return downloadPageAddress(movie, kHost).substr(root.size());
    };
    // A failing path wins over a download page that would close.
    SiteFaults faults;
    faults.closed = {"/ys/"};
    // The /ys/ download page's movie is of the closing variant, but being listed as failing makes
    // it answer 500 instead.
    faults.failing = {"/vorpel.txt", downloadPath("/ys/")};
    const Site site(settingsWith(faults));

    // A closed path also closes with a query string added. The /bd/ download page closes by its
    // variant without any fault.
    for (const std::string& target :
         {std::string("/ys/"), std::string("/ys/?a=1"), downloadPath("/bd/")}) {
        EXPECT_TRUE(site.serve(target).closeConnection) << target;
        // closesConnection must agree with what serve does for the same target.
        EXPECT_TRUE(site.closesConnection(target)) << target;
    }
    for (const std::string& target : {std::string("/vorpel.txt"), downloadPath("/ys/")}) {
        const Reply reply = site.serve(target);
        EXPECT_FALSE(reply.closeConnection) << target;
        EXPECT_FALSE(site.closesConnection(target)) << target;
        EXPECT_EQ(reply.status, 500) << target;
        EXPECT_GT(FindText(reply.body, "500"), 0) << target;
    }
    EXPECT_FALSE(site.closesConnection("/bd/"));
    // Closing the /bd/ download page does not affect the /bd/ index.
    EXPECT_EQ(site.serve("/bd/").status, 200);
}

} // namespace
} // namespace brisma::demo
