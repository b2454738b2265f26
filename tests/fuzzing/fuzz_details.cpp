// Feeds arbitrary movie pages to the detail window's loading: the poster and
// synopsis cuts, the markup clean-up and CleanSynopsis, the download-link
// block and its fallback (thunder:// address, separate download page,
// 迅雷快传). The request routine is replaced at link time by one that hands
// out the input's pages, so no request leaves the process.
//
// The input is the movie page, a zero byte, the separate download page, a
// zero byte, then the poster's bytes. Any address but the movie's gets the
// download page; an empty poster counts as a poster that did not arrive.
#include "details/detail_loader.h"
#include "fake_views.h"
#include "fuzz_input.h"
#include "web/web_request.h"

#include <string_view>

using namespace brisma;
using fuzz::check;

namespace {

const Text movieAddress = "http://127.0.0.1:8936/html/movie.html";

Text moviePage;
Text downloadPage;
Bytes poster;

} // namespace

namespace brisma::web {

Text WebRequest(const Text& url, int, const Text&, Text*, Text*, const Text&, Text*, bool,
                const Bytes&, const std::optional<Text>&, Text*)
{
    if (url.empty()) {
        return {};
    }
    return url == movieAddress ? moviePage : downloadPage;
}

Bytes WebRequestBytes(const Text& url, int, const Text&, Text*, Text*, const Text&, Text*, bool,
                      const Bytes&, const std::optional<Text>&, Text*)
{
    return url.empty() ? Bytes() : poster;
}

} // namespace brisma::web

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const std::string_view zero("\0", 1);
    moviePage = input.takeUntil(zero);
    downloadPage = input.takeUntil(zero);
    poster = bytesFromText(input.takeRest());

    fuzz::List list;
    list.insertRow();
    list.setCell(0, 0, "title");
    list.setCell(0, 2, movieAddress);
    fuzz::Caption window;
    fuzz::Picture picture;
    fuzz::Edit synopsis;
    fuzz::Edit links;
    const details::DetailView view{list, window, picture, synopsis, links};
    const Hosts hosts{"127.0.0.1:8936", "img.brisma-demo.test", "www.brisma-third.test",
                      "127.0.0.1:8936"};
    details::loadDetailWindow(view, hosts);

    // The links box always says something: addresses, a note or that there
    // are none. A synopsis is shown only beside a poster that arrived.
    check(!links.text().empty());
    check(!picture.picture().empty());
    if (poster.empty()) {
        check(synopsis.text().empty());
    } else {
        check(synopsis.text().size() <= moviePage.size() || synopsis.text() == "暂无信息");
    }
    return 0;
}
