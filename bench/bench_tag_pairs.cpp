#include "html/tag_pairs.h"

#include "bench_pages.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <limits>
#include <map>
#include <string>

namespace {

constexpr qsizetype Everything = std::numeric_limits<qsizetype>::max();
// What a slice of idle time reads, about half a millisecond.
constexpr qsizetype SliceBudget = 256 * 1024;

QString &pageText(const char *name)
{
    static std::map<std::string, QString> pages;
    QString &page = pages[name];
    if (page.isEmpty()) {
        page = QString::fromUtf8(makePageBytes(*findBenchPage(QString::fromLatin1(name))));
        page.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    return page;
}

// The whole page paired from nothing, as after opening it, in slices; and what it keeps.
void BM_PairWholePage(benchmark::State &state, const char *name)
{
    QString &page = pageText(name);
    StringPageText text(page);
    qsizetype memory = 0;
    qsizetype chunks = 0;
    qsizetype slices = 0;
    qsizetype marks = 0;
    for (auto _ : state) {
        TagPairs pairs(text);
        slices = 1;
        while (!pairs.settle(SliceBudget))
            ++slices;
        state.PauseTiming();
        memory = pairs.memoryUse();
        chunks = pairs.chunkCount();
        marks = pairs.marksIn(0, page.size()).size();
        state.ResumeTiming();
    }
    state.counters["marks"] = double(marks);
    state.counters["memory KB"] = double(memory) / 1024;
    state.counters["% of page"] = 100.0 * double(memory) / double(page.size());
    state.counters["chunks"] = double(chunks);
    state.counters["slices"] = double(slices);
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK_CAPTURE(BM_PairWholePage, 10 MB, "10 MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PairWholePage, 50 MB, "50 MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PairWholePage, 1 MB line, "1 MB line")->Unit(benchmark::kMillisecond);

// An edit in the middle of the settled page and the slices that settle it again: a letter in
// text, or an element left open at the top, which changes where the rules stand at every
// chunk below it, and taking it away again. The text's own edit is not timed.
enum class Edit { Letter, OpenElementAtTheTop };

void BM_EditAndSettle(benchmark::State &state, const char *name, Edit edit)
{
    QString &page = pageText(name);
    StringPageText text(page);
    TagPairs pairs(text);
    pairs.settle(Everything);
    const QString typed = edit == Edit::Letter ? QStringLiteral("x") : QStringLiteral("<div>");
    const qsizetype at = edit == Edit::Letter ? page.indexOf(u'\n', page.size() / 2) : 0;
    qsizetype slices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        page.insert(at, typed);
        state.ResumeTiming();
        pairs.textChanged(at, 0, typed.size());
        slices = 1;
        while (!pairs.settle(SliceBudget))
            ++slices;
        state.PauseTiming();
        page.remove(at, typed.size());
        state.ResumeTiming();
        pairs.textChanged(at, typed.size(), 0);
        while (!pairs.settle(SliceBudget))
            ++slices;
    }
    state.counters["slices"] = double(slices);
}
BENCHMARK_CAPTURE(BM_EditAndSettle, letter 10 MB, "10 MB", Edit::Letter)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EditAndSettle, letter 50 MB, "50 MB", Edit::Letter)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EditAndSettle, open element at the top 10 MB, "10 MB",
                  Edit::OpenElementAtTheTop)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditAndSettle, open element at the top 50 MB, "50 MB",
                  Edit::OpenElementAtTheTop)
    ->Unit(benchmark::kMillisecond);

// What typing costs before any settling: the edit's bookkeeping alone.
void BM_TypedKey(benchmark::State &state, const char *name)
{
    QString &page = pageText(name);
    StringPageText text(page);
    TagPairs pairs(text);
    pairs.settle(Everything);
    const qsizetype at = page.size() / 2;
    for (auto _ : state) {
        pairs.textChanged(at, 0, 1);
        pairs.textChanged(at, 1, 0);
    }
}
BENCHMARK_CAPTURE(BM_TypedKey, 50 MB, "50 MB")->Unit(benchmark::kMicrosecond);

// The pair at the caret and the marks of a screen, on the settled page: the HTML tag at the top,
// whose partner is far off, and a screen of rows in the middle.
void BM_Asks(benchmark::State &state, const char *name)
{
    QString &page = pageText(name);
    StringPageText text(page);
    TagPairs pairs(text);
    pairs.settle(Everything);
    const qsizetype html = page.indexOf(u"<HTML>") + 1;
    const qsizetype middle = page.size() / 2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pairs.pairAt(html));
        benchmark::DoNotOptimize(pairs.marksIn(middle, middle + 4000));
    }
}
BENCHMARK_CAPTURE(BM_Asks, 50 MB, "50 MB")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
