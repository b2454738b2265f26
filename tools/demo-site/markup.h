#pragma once

#include "base/types.h"
#include "demo-site/movies.h"

#include <cstddef>
#include <string_view>

// The pages of the demo site, in the movie site's own markup: its indentation,
// its CR LF line ends and its quoting, byte for byte, because the program cuts
// them apart between fixed marker texts.
namespace brisma::demo {

struct SiteHosts
{
    Text site;        // the host the pages are served from, "127.0.0.1:PORT"
    Text thirdSite;   // named in every synopsis
    Text imageServer; // named in every synopsis, with ":888/tupian/"
};

// Faults a test can ask for on one index page.
struct IndexPageFaults
{
    bool dateMissing = false;    // one movie without its date table
    bool misindented = false;    // date tables indented one space too little
    bool surplusAddress = false; // a thirteenth poster link without title or date
};

// Hostile versions of a movie page a test can ask for. Both are GBK and carry
// the poster paragraph, whatever the movie's variant.
enum class MoviePageFault
{
    None,
    // The synopsis is lineFeedSynopsis(): a pattern that deletes blank lines
    // backtracks over every line feed from every line feed.
    LineFeedSynopsis,
    // No download block or table; after the screenshot, letterFloodBytes of
    // "T" and then fileThunderLink(): a search for "thunder://" that ignores
    // case meets a candidate at every byte of the flood.
    LetterFlood,
};

inline constexpr std::size_t lineFeedSynopsisLineFeeds = 60000;
inline constexpr std::size_t letterFloodBytes = 2 * 1024 * 1024;

// The synopsis of a LineFeedSynopsis page, as the synopsis cut gives it: the
// line feeds, then "x" and CR.
Text lineFeedSynopsis();

// Each returns the body as sent: GBK, or UTF-8 for the pages that are UTF-8.
Text indexPage(std::string_view indexPath, int page, const SiteHosts& hosts,
               const IndexPageFaults& faults = {});
Text moviePage(const Movie& movie, const SiteHosts& hosts,
               MoviePageFault fault = MoviePageFault::None);
Text downloadPage(const Movie& movie, const SiteHosts& hosts);
Text kuaichuanPage(const Movie& movie, const SiteHosts& hosts);
Text homePage(const SiteHosts& hosts);
Text errorPage(int status, std::string_view reason);

} // namespace brisma::demo
