// What the HTML colouring costs the editor box: each figure with the colouring and without it,
// in turns, in one run, through the real main window (offscreen unless QT_QPA_PLATFORM says
// otherwise). A key is timed from its press until the box has painted the result; the view
// starts each time as a page just opened leaves it (no state of a line known below the first
// screen, no layout kept but the first and the last screen's).
#include "bench_session.h"
#include "editor/editor_box.h"
#include "editor/html_colouring.h"
#include "editor/html_display.h"
#include "editor/tag_pair_marks.h"
#include "platform/memory_policy.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

namespace {

BenchSession *session = nullptr;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A row of the table printed at the end.
struct Row
{
    std::string figure;
    std::string page;
    double colouring;
    double plain; // < 0: no comparison
};
std::vector<Row> rows;

HtmlColouring *colouring()
{
    return session->box().findChild<HtmlColouring *>(QString(), Qt::FindDirectChildrenOnly);
}

// Lets the window do what is pending, the colouring's slices included.
void drain()
{
    for (HtmlColouring *c = colouring(); c && c->settling(); c = colouring())
        QCoreApplication::processEvents();
    for (TagPairMarks *m =
             session->box().findChild<TagPairMarks *>(QString(), Qt::FindDirectChildrenOnly);
         m && m->settling();)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The view as a page just opened leaves it, at the top, coloured or not.
void freshView(bool coloured)
{
    EditorBox &box = session->box();
    setHtmlDisplay(box, false);
    box.setLineFormatter(nullptr);
    if (coloured)
        setHtmlDisplay(box, true);
    box.setSelection(0, 0);
    box.viewport()->repaint();
    drain();
}

struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

std::vector<Key> typed(const QString &text)
{
    std::vector<Key> keys;
    for (const QChar c : text)
        keys.push_back({Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c)});
    return keys;
}

// The keys pressed one after the other, each until the box has painted what it asked to (the
// posted requests to paint, and no timer: what the colouring does in its idle slices is
// measured apart).
double timedKeys(const std::vector<Key> &keys)
{
    EditorBox &box = session->box();
    const Clock::time_point start = Clock::now();
    for (const Key &k : keys) {
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
        QKeyEvent release(QEvent::KeyRelease, k.key, k.modifiers, k.text);
        const int before = session->paintCount();
        QApplication::sendEvent(&box, &press);
        QApplication::sendEvent(&box, &release);
        QCoreApplication::sendPostedEvents();
        if (session->paintCount() == before)
            box.viewport()->repaint();
    }
    return msSince(start);
}

void untimedKeys(const std::vector<Key> &keys)
{
    timedKeys(keys);
    drain();
}

const std::vector<Key> ControlEnd = {{Qt::Key_End, Qt::ControlModifier, {}}};
const std::vector<Key> PageDown = {{Qt::Key_PageDown, Qt::NoModifier, {}}};

std::vector<Key> backspaces(int count)
{
    return std::vector<Key>(std::size_t(count), Key{Qt::Key_Backspace, Qt::NoModifier, {}});
}

bool load(benchmark::State &state, const BenchPage *page)
{
    const PageFile &file = session->file(*page);
    setHtmlDisplay(session->box(), true);
    if (session->ensureLoaded(file))
        return true;
    state.SkipWithError("the page could not be opened");
    return false;
}

// One figure with the colouring and without it, in turns; the order of the two changes with
// every iteration.
template <typename Run>
void inTurns(benchmark::State &state, const BenchPage *page, const char *figure, Run run)
{
    std::vector<double> with, without;
    int turn = 0;
    for (auto _ : state) {
        double total = 0;
        for (const bool coloured : {turn % 2 == 0, turn % 2 != 0}) {
            const double ms = run(coloured);
            (coloured ? with : without).push_back(ms);
            total += ms;
        }
        ++turn;
        state.SetIterationTime(total / 1000);
    }
    const double a = median(with), b = median(without);
    state.counters["colouring_ms"] = a;
    state.counters["plain_ms"] = b;
    state.counters["ratio"] = b > 0 ? a / b : 0;
    rows.push_back({figure, page->name.toStdString(), a, b});
    setHtmlDisplay(session->box(), true);
}

void benchOpen(benchmark::State &state, const BenchPage *page)
{
    const PageFile &file = session->file(*page);
    session->platform.messageAnswer = MessageAnswer::No;
    bool idle = true;
    inTurns(state, page, "open, until shown", [&](bool coloured) {
        session->run(Command::New);
        setHtmlDisplay(session->box(), coloured);
        drain();
        session->platform.fileAnswers.enqueue(file.path);
        const Clock::time_point start = Clock::now();
        session->run(Command::Open);
        session->settle();
        const double ms = msSince(start);
        // Opening a page starts nothing in the background.
        if (coloured && colouring()->settling())
            idle = false;
        drain();
        return ms;
    });
    if (!idle)
        state.SkipWithError("the colouring was still working after the page was shown");
    if (session->box().length() != file.textLength)
        state.SkipWithError("the page was not opened whole");
}

void benchControlEnd(benchmark::State &state, const BenchPage *page)
{
    if (!load(state, page))
        return;
    std::vector<double> settleMs, settleCpu;
    inTurns(state, page, "Ctrl+End on a page just opened", [&](bool coloured) {
        freshView(coloured);
        const double ms = timedKeys(ControlEnd);
        if (coloured) {
            // What is worked out after the key, while the program would be idle.
            const Clock::time_point start = Clock::now();
            const double cpu = threadCpuMs();
            drain();
            settleMs.push_back(msSince(start) + ms);
            settleCpu.push_back(threadCpuMs() - cpu);
        }
        return ms;
    });
    state.counters["settled_ms"] = median(settleMs);
    state.counters["settle_cpu_ms"] = median(settleCpu);
    rows.push_back({"Ctrl+End, until the colours are settled", page->name.toStdString(),
                    median(settleMs), -1});
    rows.push_back(
        {"Ctrl+End, CPU of the settling", page->name.toStdString(), median(settleCpu), -1});
}

void benchTypedKeyAtTheTop(benchmark::State &state, const BenchPage *page)
{
    if (!load(state, page))
        return;
    inTurns(state, page, "typed key at the top", [&](bool coloured) {
        freshView(coloured);
        const double ms = timedKeys(typed(QStringLiteral("x")));
        untimedKeys(backspaces(1));
        return ms;
    });
}

void benchPageDown(benchmark::State &state, const BenchPage *page)
{
    if (!load(state, page))
        return;
    inTurns(state, page, "page down from the top", [&](bool coloured) {
        freshView(coloured);
        return timedKeys(PageDown);
    });
}

void benchTypedAtTheTop(benchmark::State &state, const BenchPage *page, const char *text)
{
    if (!load(state, page))
        return;
    const QString what = QString::fromLatin1(text);
    const std::string figure =
        QStringLiteral("\"%1\" typed at the top, key by key").arg(what).toStdString();
    const QString before = session->box().text().first(200).toString();
    inTurns(state, page, figure.c_str(), [&](bool coloured) {
        freshView(coloured);
        const double ms = timedKeys(typed(what));
        untimedKeys(backspaces(int(what.size())));
        return ms;
    });
    if (session->box().text().first(200) != before)
        state.SkipWithError("the typed text did not go again");
}

void registerAll()
{
    using Bench = void (*)(benchmark::State &, const BenchPage *);
    struct Operation
    {
        const char *name;
        Bench run;
        int iterations;
    };
    const Operation operations[] = {
        {"open", benchOpen, 6},
        {"Ctrl+End", benchControlEnd, 16},
        {"typed key at the top", benchTypedKeyAtTheTop, 30},
        {"page down", benchPageDown, 30},
    };
    const char *const pages[] = {"10 MB", "50 MB", "1 MB line"};
    for (const Operation &operation : operations) {
        for (const char *name : pages) {
            const std::string full = std::string(operation.name) + '/' + name;
            benchmark::RegisterBenchmark(full.c_str(), operation.run,
                                         findBenchPage(QString::fromLatin1(name)))
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(operation.iterations);
        }
    }
    // What these cost does not grow with the page: the 50 MB page's figures are the 10 MB's.
    for (const char *text : {"<!--", "<script>"}) {
        for (const char *name : {"10 MB", "50 MB"}) {
            const std::string full = std::string(text) + " typed at the top/" + name;
            benchmark::RegisterBenchmark(full.c_str(), benchTypedAtTheTop,
                                         findBenchPage(QString::fromLatin1(name)), text)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(30);
        }
    }
}

void printRows()
{
    std::printf("\nThe colouring and the box without it (medians, ms)\n\n");
    std::printf("%-44s %-10s %10s %10s %7s\n", "figure", "page", "colouring", "plain", "ratio");
    for (const Row &row : rows) {
        if (row.plain < 0)
            std::printf("%-44s %-10s %10.3f %10s %7s\n", row.figure.c_str(), row.page.c_str(),
                        row.colouring, "-", "-");
        else
            std::printf("%-44s %-10s %10.3f %10.3f %7.3f\n", row.figure.c_str(), row.page.c_str(),
                        row.colouring, row.plain, row.plain > 0 ? row.colouring / row.plain : 0);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    setAllocationBounds();
    QApplication app(argc, argv);
    // No recovery records: they are the same with the colouring and without.
    BenchSession bench(false);
    session = &bench;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    printRows();
    benchmark::Shutdown();
    session = nullptr;
    return 0;
}
