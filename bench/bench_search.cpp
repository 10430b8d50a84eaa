#include "search/date_finder.h"
#include "search/find_step.h"

#include "markup_page.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

// The one match and the one date at the very end.
const QString &largePage()
{
    static const QString page =
        repeatedMarkupPage(QStringLiteral("<P>Last Updated: 1/16/97</P>\n"));
    return page;
}

void findNext(benchmark::State &state, bool matchCase, const QString &needle)
{
    const QString &page = largePage();
    for (auto _ : state)
        benchmark::DoNotOptimize(findText(page, needle, 0, matchCase));
    state.SetBytesProcessed(state.iterations() * page.size() * qsizetype(sizeof(QChar)));
}

void BM_FindNextIgnoringCase(benchmark::State &state)
{
    findNext(state, false, QStringLiteral("last updated"));
}
BENCHMARK(BM_FindNextIgnoringCase)->Unit(benchmark::kMillisecond);

void BM_FindNextMatchingCase(benchmark::State &state)
{
    findNext(state, true, QStringLiteral("Last Updated"));
}
BENCHMARK(BM_FindNextMatchingCase)->Unit(benchmark::kMillisecond);

// A needle that begins with the page's commonest letter: many starts that fail at once.
void BM_FindNextIgnoringCaseCommonStart(benchmark::State &state)
{
    findNext(state, false, QStringLiteral("s: 1/16"));
}
BENCHMARK(BM_FindNextIgnoringCaseCommonStart)->Unit(benchmark::kMillisecond);

// Every date of the page, both kinds: the whole run of the finder to its end.
void BM_DateScan(benchmark::State &state)
{
    const QString &page = largePage();
    for (auto _ : state) {
        DateFinder finder(page);
        int dates = 0;
        while (finder.next())
            ++dates;
        if (dates != 1)
            state.SkipWithError("the page holds one date");
        benchmark::DoNotOptimize(dates);
    }
    state.SetBytesProcessed(state.iterations() * page.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_DateScan)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
