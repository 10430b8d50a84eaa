#include "html/html_lexer.h"
#include "html/html_line_states.h"

#include "bench_pages.h"

#include <QList>
#include <QString>
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace {

// A generated page and its lines, without their line ends.
struct LinedPage
{
    QString text;
    std::vector<QStringView> lines;
};

const LinedPage &linedPage(const char *name)
{
    static std::map<std::string, LinedPage> pages;
    if (const auto found = pages.find(name); found != pages.end())
        return found->second;
    LinedPage &page = pages[name];
    page.text = QString::fromUtf8(makePageBytes(*findBenchPage(QString::fromLatin1(name))));
    const QStringView text(page.text);
    qsizetype from = 0;
    while (from <= text.size()) {
        qsizetype end = text.indexOf(u'\n', from);
        if (end < 0)
            end = text.size();
        const qsizetype length = end > from && text[end - 1] == u'\r' ? end - 1 - from : end - from;
        page.lines.push_back(text.sliced(from, length));
        from = end + 1;
    }
    return page;
}

void countLines(benchmark::State &state, const LinedPage &page)
{
    state.counters["lines/s"] = benchmark::Counter(double(page.lines.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(state.iterations() * page.text.size() * qsizetype(sizeof(QChar)));
}

// Every line with its spans, each from the state the line above ended in: what drawing the
// whole page would cost.
void BM_LexWithSpans(benchmark::State &state, const char *name)
{
    const LinedPage &page = linedPage(name);
    QList<HtmlSpan> spans;
    qsizetype count = 0;
    for (auto _ : state) {
        HtmlLineState at;
        count = 0;
        for (const QStringView line : page.lines) {
            at = lexHtmlLine(line, at, spans);
            count += spans.size();
        }
        benchmark::DoNotOptimize(at);
    }
    countLines(state, page);
    state.counters["spans"] = double(count);
}
BENCHMARK_CAPTURE(BM_LexWithSpans, 10 MB, "10 MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LexWithSpans, 1 MB line, "1 MB line")->Unit(benchmark::kMillisecond);

// The states alone, as the cache works them out: what reaching the end of a page costs the
// first time.
void BM_LexStatesOnly(benchmark::State &state, const char *name)
{
    const LinedPage &page = linedPage(name);
    for (auto _ : state) {
        HtmlLineState at;
        for (const QStringView line : page.lines)
            at = htmlLineEndState(line, at);
        benchmark::DoNotOptimize(at);
    }
    countLines(state, page);
}
BENCHMARK_CAPTURE(BM_LexStatesOnly, 10 MB, "10 MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LexStatesOnly, 50 MB, "50 MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LexStatesOnly, 1 MB line, "1 MB line")->Unit(benchmark::kMillisecond);

// A view of the 1 MB line lays out pieces of it: the places every 4 K characters along the line
// (worked out once, as the lines' states are), then one 16 K piece from the middle with its
// spans.
void BM_PieceOfTheLongLine(benchmark::State &state, const char *name)
{
    const QStringView line = linedPage(name).lines.front();
    std::vector<HtmlLinePlace> places{HtmlLinePlace{}};
    while (places.back().at < line.size())
        places.push_back(htmlLinePlaceFrom(line, places.back(), places.back().at + 4096));
    const HtmlLinePlace middle = places[places.size() / 2];
    QList<HtmlSpan> spans;
    for (auto _ : state)
        benchmark::DoNotOptimize(lexHtmlLineFrom(line, middle, middle.at + 16384, spans));
    state.counters["places"] = double(places.size());
    state.counters["spans"] = double(spans.size());
}
BENCHMARK_CAPTURE(BM_PieceOfTheLongLine, 1 MB line, "1 MB line")->Unit(benchmark::kMicrosecond);

constexpr int ScreenLines = 50;

// A key typed at the top of a page whose states are all known, then the states of a screen.
void BM_TypedKeyAtTheTop(benchmark::State &state, const char *name)
{
    const LinedPage &page = linedPage(name);
    HtmlLineStates states([&](qsizetype line) { return page.lines[std::size_t(line)]; },
                          qsizetype(page.lines.size()));
    states.stateAt(states.lineCount());
    for (auto _ : state) {
        states.replaceLines(0, 1, 1);
        for (int line = 0; line < ScreenLines; ++line)
            benchmark::DoNotOptimize(states.stateAt(line));
    }
}
BENCHMARK_CAPTURE(BM_TypedKeyAtTheTop, 10 MB, "10 MB")->Unit(benchmark::kMicrosecond);

// Text typed at the top, a screen asked for, the text taken away again, another screen asked
// for. "<!--" turns the lines below into a comment up to the page's first "-->"; "<script>"
// turns every line below into a script, since the page holds none.
void BM_TypedAtTheTop(benchmark::State &state, const char *name, const char *typed)
{
    const LinedPage &page = linedPage(name);
    const QString changed = QLatin1StringView(typed) + page.lines.front().toString();
    bool on = false;
    qsizetype reads = 0;
    HtmlLineStates states(
        [&](qsizetype line) {
            ++reads;
            return line == 0 && on ? QStringView(changed) : page.lines[std::size_t(line)];
        },
        qsizetype(page.lines.size()));
    states.stateAt(states.lineCount());
    reads = 0;
    for (auto _ : state) {
        for (const bool typing : {true, false}) {
            on = typing;
            states.replaceLines(0, 1, 1);
            for (int line = 0; line < ScreenLines; ++line)
                benchmark::DoNotOptimize(states.stateAt(line));
        }
    }
    if (states.stateAt(ScreenLines - 1) != HtmlLineState{})
        state.SkipWithError("the page's states did not come back");
    state.counters["lines read"] =
        benchmark::Counter(double(reads), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_TypedAtTheTop, comment start 10 MB, "10 MB", "<!--")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TypedAtTheTop, script start 10 MB, "10 MB", "<script>")
    ->Unit(benchmark::kMicrosecond);

// A line split at the top and joined again: the states of every line below move.
void BM_LineSplitAtTheTop(benchmark::State &state, const char *name)
{
    const LinedPage &page = linedPage(name);
    HtmlLineStates states([&](qsizetype line) { return page.lines[std::size_t(line)]; },
                          qsizetype(page.lines.size()));
    states.stateAt(states.lineCount());
    for (auto _ : state) {
        states.replaceLines(0, 1, 2);
        states.replaceLines(0, 2, 1);
    }
}
BENCHMARK_CAPTURE(BM_LineSplitAtTheTop, 50 MB, "50 MB")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
