// The GBK-aware search next to glibc's memmem and std::string_view::find on
// the same text, in the same run: the three markers of an index page and a
// long needle led by spaces, on index pages of 12 KB, 1 MiB and 12 MiB; the
// download-link fallback's "thunder://" over a flood of "T"; and the three
// cuts of a page against the same cuts made with memmem. The ratios that
// matter are printed at the end.
#include "catalogue/markers.h"
#include "demo-site/markup.h"
#include "text/extract.h"
#include "text/primitives.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using namespace brisma;

namespace {

namespace markers = catalogue::markers;

constexpr std::size_t kib = 1024;
constexpr std::size_t mib = 1024 * kib;

// Index pages of the demo site, in the movie site's markup and GBK, one
// after another until the text is `size` bytes long. The demo site's UTF-8
// pages are left out: the real index pages are GBK.
Text indexPages(std::size_t size)
{
    const demo::SiteHosts hosts{"127.0.0.1:8936", "www.example.net", "img.example.net"};
    const char* const paths[] = {"/ys/", "/bd/", "/1080p/", "/720P/", "/3d/"};
    Text text;
    for (int round = 0; text.size() < size; ++round) {
        const char* path = paths[round % 5];
        const int page = 1 + (round / 5) % 10;
        const Text html = demo::indexPage(path, page, hosts);
        if (html.find("charset=utf-8") == Text::npos && html.find("charset=UTF-8") == Text::npos) {
            text += html;
        }
    }
    text.resize(size);
    return text;
}

const Text& page(std::size_t size)
{
    static std::map<std::size_t, Text> pages;
    auto found = pages.find(size);
    if (found == pages.end()) {
        found = pages.emplace(size, indexPages(size)).first;
    }
    return found->second;
}

const Text& letterFlood(std::size_t size)
{
    static std::map<std::size_t, Text> floods;
    auto found = floods.find(size);
    if (found == floods.end()) {
        found = floods.emplace(size, Text(size, 'T') + "thunder://QUFodHRwOi8vWlo=\">x").first;
    }
    return found->second;
}

// Every occurrence, one search after another, so that each search walks the
// whole text whatever the needle.
using Search =
    std::function<std::size_t(std::string_view text, std::string_view needle, std::size_t from)>;

std::size_t countAll(std::string_view text, std::string_view needle, const Search& search)
{
    std::size_t count = 0;
    for (std::size_t at = search(text, needle, 0); at != std::string_view::npos;
         at = search(text, needle, at + needle.size())) {
        ++count;
    }
    return count;
}

std::size_t memmemFrom(std::string_view text, std::string_view needle, std::size_t from)
{
    if (from > text.size()) {
        return std::string_view::npos;
    }
    const void* found =
        memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                 : std::string_view::npos;
}

std::size_t stringViewFrom(std::string_view text, std::string_view needle, std::size_t from)
{
    return text.find(needle, from);
}

// FindText's positions count from 1 and give -1 for nothing.
std::size_t countAllFindText(const Text& text, const Text& needle, bool caseSensitive)
{
    std::size_t count = 0;
    for (int at = FindText(text, needle, 1, caseSensitive); at != -1;
         at = FindText(text, needle, at + static_cast<int>(needle.size()), caseSensitive)) {
        ++count;
    }
    return count;
}

// The three cuts of an index page, the same way with memmem: find the left
// marker, the right one behind it, trim spaces off the hit and keep it; stop
// at the first empty hit.
void memmemCutAll(std::string_view text, std::string_view left, std::string_view right,
                  TextArray& results)
{
    results.clear();
    std::size_t from = 0;
    for (;;) {
        const std::size_t l = memmemFrom(text, left, from);
        if (l == std::string_view::npos) {
            return;
        }
        const std::size_t hitStart = l + left.size();
        const std::size_t r = memmemFrom(text, right, hitStart);
        if (r == std::string_view::npos) {
            return;
        }
        std::string_view hit = text.substr(hitStart, r - hitStart);
        while (!hit.empty() && hit.front() == ' ') {
            hit.remove_prefix(1);
        }
        while (!hit.empty() && hit.back() == ' ') {
            hit.remove_suffix(1);
        }
        if (hit.empty()) {
            return;
        }
        results.emplace_back(hit);
        from = r;
    }
}

struct Needle
{
    const char* name;
    Text text;
};

const std::vector<Needle>& needles()
{
    // A long needle led by a run of spaces that the pages do not hold.
    static const std::vector<Needle> list = {
        {"title", markers::titleLeft},
        {"date", markers::dateLeft},
        {"address", markers::addressLeft},
        {"spaceLed", Text(40, ' ') + "<div class=\"pagination\">\r\n" + Text(24, ' ') + "<ul>"},
    };
    return list;
}

struct Size
{
    const char* name;
    std::size_t bytes;
};

const Size pageSizes[] = {{"12KB", 12 * kib}, {"1MiB", mib}, {"12MiB", 12 * mib}};
const Size floodSizes[] = {{"1MB", 1000 * 1000}, {"2MB", 2000 * 1000}};

void setBytes(benchmark::State& state, std::size_t size)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(size));
}

void registerSearches()
{
    for (const Size& size : pageSizes) {
        for (const Needle& needle : needles()) {
            const std::string suffix = std::string("/") + needle.name + "/" + size.name;
            const std::size_t bytes = size.bytes;
            const Text marker = needle.text;
            for (bool caseSensitive : {true, false}) {
                benchmark::RegisterBenchmark(
                    ((caseSensitive ? "FindText" : "FindTextIgnoringCase") + suffix).c_str(),
                    [bytes, marker, caseSensitive](benchmark::State& state) {
                        const Text& text = page(bytes);
                        std::size_t count = 0;
                        for (auto _ : state) {
                            count = countAllFindText(text, marker, caseSensitive);
                            benchmark::DoNotOptimize(count);
                        }
                        state.counters["found"] = static_cast<double>(count);
                        setBytes(state, bytes);
                    });
            }
            for (const auto& [name, search] :
                 {std::pair<const char*, Search>{"memmem", memmemFrom},
                  std::pair<const char*, Search>{"string_view::find", stringViewFrom}}) {
                benchmark::RegisterBenchmark(
                    (name + suffix).c_str(),
                    [bytes, marker, search = search](benchmark::State& state) {
                        const Text& text = page(bytes);
                        std::size_t count = 0;
                        for (auto _ : state) {
                            count = countAll(text, marker, search);
                            benchmark::DoNotOptimize(count);
                        }
                        state.counters["found"] = static_cast<double>(count);
                        setBytes(state, bytes);
                    });
            }
        }
    }
}

const Text thunder = "thunder://";

void registerFlood()
{
    for (const Size& size : floodSizes) {
        const std::size_t bytes = size.bytes;
        benchmark::RegisterBenchmark(
            (std::string("FindTextIgnoringCase/thunder/T/") + size.name).c_str(),
            [bytes](benchmark::State& state) {
                const Text& text = letterFlood(bytes);
                for (auto _ : state) {
                    benchmark::DoNotOptimize(FindText(text, thunder, 1, false));
                }
                setBytes(state, bytes);
            })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("ExtractBetween/thunder/T/") + size.name).c_str(),
                                     [bytes](benchmark::State& state) {
                                         const Text& text = letterFlood(bytes);
                                         for (auto _ : state) {
                                             benchmark::DoNotOptimize(
                                                 ExtractBetween(text, thunder, "\">"));
                                         }
                                         setBytes(state, bytes);
                                     })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("memmem/thunder/T/") + size.name).c_str(),
                                     [bytes](benchmark::State& state) {
                                         const Text& text = letterFlood(bytes);
                                         for (auto _ : state) {
                                             benchmark::DoNotOptimize(memmemFrom(text, thunder, 0));
                                         }
                                         setBytes(state, bytes);
                                     })
            ->Unit(benchmark::kMicrosecond);
    }
}

void registerCuts()
{
    for (const Size& size : pageSizes) {
        const std::size_t bytes = size.bytes;
        benchmark::RegisterBenchmark(
            (std::string("ThreeCuts/") + size.name).c_str(), [bytes](benchmark::State& state) {
                const Text& text = page(bytes);
                TextArray titles, dates, addresses;
                for (auto _ : state) {
                    ExtractBetweenAll(text, markers::titleLeft, markers::titleRight, titles);
                    ExtractBetweenAll(text, markers::dateLeft, markers::dateRight, dates);
                    ExtractBetweenAll(text, markers::addressLeft, markers::addressRight, addresses);
                    benchmark::DoNotOptimize(titles.data());
                }
                state.counters["titles"] = static_cast<double>(titles.size());
                state.counters["dates"] = static_cast<double>(dates.size());
                setBytes(state, bytes);
            });
        benchmark::RegisterBenchmark(
            (std::string("ThreeMemmemCuts/") + size.name).c_str(),
            [bytes](benchmark::State& state) {
                const Text& text = page(bytes);
                TextArray titles, dates, addresses;
                for (auto _ : state) {
                    memmemCutAll(text, markers::titleLeft, markers::titleRight, titles);
                    memmemCutAll(text, markers::dateLeft, markers::dateRight, dates);
                    memmemCutAll(text, markers::addressLeft, markers::addressRight, addresses);
                    benchmark::DoNotOptimize(titles.data());
                }
                state.counters["titles"] = static_cast<double>(titles.size());
                state.counters["dates"] = static_cast<double>(dates.size());
                setBytes(state, bytes);
            });
    }
}

// Keeps each benchmark's CPU time per iteration, in seconds, for the ratios:
// on a shared machine the wall-clock time also counts other processes.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.iterations > 0 && run.aggregate_name.empty()) {
                m_seconds[run.benchmark_name()] =
                    run.cpu_accumulated_time / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // numerator / denominator, or nothing when either did not run.
    void printRatio(const std::string& numerator, const std::string& denominator) const
    {
        const auto top = m_seconds.find(numerator);
        const auto bottom = m_seconds.find(denominator);
        if (top == m_seconds.end() || bottom == m_seconds.end() || bottom->second <= 0) {
            return;
        }
        std::printf("  %-44s / %-32s %10.2f\n", numerator.c_str(), denominator.c_str(),
                    top->second / bottom->second);
    }

private:
    std::map<std::string, double> m_seconds;
};

void printRatios(const RatioReporter& reporter)
{
    std::printf("\nratios of CPU time (lower is better):\n");
    for (const Size& size : pageSizes) {
        for (const Needle& needle : needles()) {
            const std::string suffix = std::string("/") + needle.name + "/" + size.name;
            reporter.printRatio("FindText" + suffix, "memmem" + suffix);
            reporter.printRatio("FindTextIgnoringCase" + suffix, "memmem" + suffix);
            reporter.printRatio("string_view::find" + suffix, "memmem" + suffix);
        }
    }
    for (const Size& size : floodSizes) {
        const std::string suffix = std::string("/thunder/T/") + size.name;
        reporter.printRatio("FindTextIgnoringCase" + suffix, "memmem" + suffix);
        reporter.printRatio("ExtractBetween" + suffix, "memmem" + suffix);
    }
    std::printf("linearity (2 MB over 1 MB; 2 is linear):\n");
    reporter.printRatio("FindTextIgnoringCase/thunder/T/2MB", "FindTextIgnoringCase/thunder/T/1MB");
    reporter.printRatio("ExtractBetween/thunder/T/2MB", "ExtractBetween/thunder/T/1MB");
    std::printf("the three cuts of a page:\n");
    for (const Size& size : pageSizes) {
        reporter.printRatio(std::string("ThreeCuts/") + size.name,
                            std::string("ThreeMemmemCuts/") + size.name);
    }
}

} // namespace

int main(int argc, char** argv)
{
    registerSearches();
    registerFlood();
    registerCuts();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
