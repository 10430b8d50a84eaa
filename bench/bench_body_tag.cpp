#include "html/body_tag.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

// A 10 MB page of ordinary markup, a "<" every few words, with its BODY tag at the very end
// and no HEAD element, so each search runs through the whole page.
const QString &largePage()
{
    static const QString page = [] {
        const QString line = QStringLiteral(
            "<P>Some ordinary text of a page, with <B>tags</B> and words, and a link to "
            "<A HREF=\"http://example.com/index.htm\">a site</A>.</P>\n");
        QString text;
        text.reserve(10 * 1024 * 1024 + 64);
        while (text.size() < 10 * 1024 * 1024)
            text += line;
        text += QStringLiteral("<body bgcolor=\"#C0C0C0\" text=\"#000000\">");
        return text;
    }();
    return page;
}

void BM_ReadBodyColor(benchmark::State &state)
{
    const QString &page = largePage();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadBodyColor(page, u"text"));
    state.SetBytesProcessed(state.iterations() * page.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_ReadBodyColor)->Unit(benchmark::kMillisecond);

void BM_WriteBodyColorNewAttribute(benchmark::State &state)
{
    const QString &page = largePage();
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
