// Feeds arbitrary index pages to a category load: the cuts of titles, dates
// and addresses between the index page markers, their pairing, and the rows
// and message that result. The request routine is replaced at link time by
// one that hands out the input's pages, so no request leaves the process.
//
// The input is the ten index pages in order, separated by zero bytes (a
// page as the request routine returns it never holds one); missing pages
// come back empty, as a failed request does.
#include "catalogue/load_category.h"
#include "fake_views.h"
#include "fuzz_input.h"
#include "web/web_request.h"

#include <string_view>

using namespace brisma;
using fuzz::check;

namespace {

std::vector<Text> pages;
std::size_t pagesServed = 0;

} // namespace

namespace brisma::web {

Text WebRequest(const Text&, int, const Text&, Text*, Text*, const Text&, Text*, bool, const Bytes&,
                const std::optional<Text>&, Text*)
{
    return pagesServed < pages.size() ? pages[pagesServed++] : Text();
}

} // namespace brisma::web

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    pages.clear();
    pagesServed = 0;
    while (!input.empty() && pages.size() < 10) {
        pages.push_back(input.takeUntil(std::string_view("\0", 1)));
    }

    fuzz::List list;
    fuzz::FlagLabel spinner;
    fuzz::FlagLabel status;
    fuzz::Toolkit toolkit;
    const catalogue::CategoryView view{list, spinner, status, toolkit};
    const auto sequence = catalogue::LoadSequence::create();
    catalogue::LoadCategory(catalogue::categories()[size % 5], view, "http://127.0.0.1:8936",
                            sequence->begin());

    // One message either way; rows only from the pages read, ten a page.
    check(toolkit.messages.size() == 1);
    check(list.rows.size() <= 10 * pagesServed);
    // Both labels go together: hidden after a load that got through.
    check(spinner.visible == status.visible);
    if (spinner.visible) {
        check(pagesServed <= 3);
    }
    for (const auto& row : list.rows) {
        check(row.size() == 3);
        for (const Text& cell : row) {
            check(cell.size() <= size);
        }
    }
    return 0;
}
