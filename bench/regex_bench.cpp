// Cost of the synopsis clean-up and of the regular-expression engine under
// it, on ordinary synopses and on hostile ones: a long run of line feeds
// before "x" CR, where every line feed restarts a whitespace scan to the
// end of the run, and a nested repeat that backtracks without end on every
// line of its subject.
#include "details/clean_synopsis.h"
#include "platform/vbscript_regexp.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace brisma;

namespace {

Text lineFeedSynopsis(std::int64_t lineFeeds)
{
    return Text(static_cast<std::size_t>(lineFeeds), '\n') + "x\r";
}

// Paragraphs of GBK text with a blank line, a line of spaces or a tab
// between them, as movie pages give them after the markup has gone.
Text ordinarySynopsis(std::int64_t paragraphs)
{
    // 影片简介：
    const Text line = "\xD3\xB0\xC6\xAC\xBC\xF2\xBD\xE9\xA3\xBA The story goes on.";
    const Text gaps[] = {"\r\n\r\n", "\r\n  \r\n\r\n", "\r\n\t\r\n"};
    Text text = "\r\n";
    for (std::int64_t i = 0; i < paragraphs; ++i) {
        text += line + gaps[i % 3];
    }
    return text + line + "\r\n";
}

void BM_CleanSynopsisLineFeeds(benchmark::State& state)
{
    const Text synopsis = lineFeedSynopsis(state.range(0));
    for (auto _ : state) {
        Text text = synopsis;
        benchmark::DoNotOptimize(details::CleanSynopsis(text));
    }
}

void BM_CleanSynopsisOrdinary(benchmark::State& state)
{
    const Text synopsis = ordinarySynopsis(state.range(0));
    for (auto _ : state) {
        Text text = synopsis;
        benchmark::DoNotOptimize(details::CleanSynopsis(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * synopsis.size()));
}

// Lines of twenty letters under a nested repeat with no required letter:
// PCRE2's own match limit stops none of the lines, each line costs about
// a million steps.
void BM_ReplaceNestedRepeat(benchmark::State& state)
{
    std::u16string subject;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        subject += std::u16string(20, u'a') + u'\n';
    }
    for (auto _ : state) {
        platform::com::VBScriptRegExp engine;
        engine.setGlobal(true);
        engine.setPattern(u"(.+.+)+[xy]");
        benchmark::DoNotOptimize(engine.Replace(subject, u""));
    }
}

} // namespace

BENCHMARK(BM_CleanSynopsisLineFeeds)
    ->Arg(10'000)
    ->Arg(30'000)
    ->Arg(60'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanSynopsisOrdinary)->Arg(10)->Arg(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplaceNestedRepeat)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
