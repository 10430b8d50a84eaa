/*
 * Times reading a BODY colour, adding one and looking for the head's end, each over the same
 * generated page. The first call of largePage() builds that page and the benchmarks share it, so
 * its making is not timed.
 */
#include "html/body_tag.h"

#include "markup_page.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

// The BODY tag at the very end.
const QString &largePage()
{
    static const QString page =
        repeatedMarkupPage(QStringLiteral("<body bgcolor=\"#C0C0C0\" text=\"#000000\">"));
    return page;
}

void BM_ReadBodyColor(benchmark::State &state)
{
    const QString &page = largePage();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadBodyColor(page, u"text"));
    // Counts the text as held in memory, two bytes a QChar: 1,000 characters add 2,000 bytes an
    // iteration.
    state.SetBytesProcessed(state.iterations() * page.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_ReadBodyColor)->Unit(benchmark::kMillisecond);

void BM_WriteBodyColorNewAttribute(benchmark::State &state)
{
    const QString &page = largePage();
    // The page is const, so each iteration meets the same tag, still without vlink.
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteBodyColor(page, u"vlink", PageColor::Purple));
    state.SetBytesProcessed(state.iterations() * page.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_WriteBodyColorNewAttribute)->Unit(benchmark::kMillisecond);

void BM_FindHeadEndWithoutHead(benchmark::State &state)
{
    const QString &page = largePage();
    for (auto _ : state)
        benchmark::DoNotOptimize(FindHeadEnd(page));
    state.SetBytesProcessed(state.iterations() * page.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_FindHeadEndWithoutHead)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
