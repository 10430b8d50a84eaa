// The editor's own commands on large pages, through the real main window and editor boxes
// (offscreen unless QT_QPA_PLATFORM says otherwise). Each figure is the time from the start of
// the command until the box has painted its result.
#include "bench_session.h"
#include "dialogs/colors_dialog.h"
#include "editor/editor_box.h"
#include "figures_reporter.h"
#include "files/document_file.h"
#include "platform/memory_policy.h"
#include "text/document_codec.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Points at the BenchSession on main's stack: set before the benchmarks are registered and cleared
// once they have run. The functions below use it without a check, so none of them may run outside
// that span.
BenchSession *session = nullptr;

using Clock = std::chrono::steady_clock;

// The steady clock never goes backwards, so a change of the system time cannot spoil a figure.
// Seconds as a double are what SetIterationTime takes.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void reportPageBytes(benchmark::State &state, const PageFile &file)
{
    // Works from the number of iterations done, so it belongs after the timing loop. With manual
    // time the library divides the total by the seconds handed to SetIterationTime, not by the
    // time the untimed preparation took as well.
    state.SetBytesProcessed(state.iterations() * file.bytes);
}

// Fails the benchmark unless the box holds the whole page, unchanged.
bool loaded(benchmark::State &state, const PageFile &file)
{
    if (session->ensureLoaded(file))
        return true;
    state.SkipWithError("the page could not be opened");
    return false;
}

// Settles before it returns, so that the work of moving the caret to the end falls outside the
// time its callers go on to measure.
void placeCaretAtEnd()
{
    EditorBox &box = session->box();
    box.setSelection(box.length(), 0);
    session->settle();
}

// Each iteration first empties the box with New, untimed, and queues the path that Open is to
// receive as its file answer. Only Open and the settling after it lie between the two readings of
// the clock.
void benchOpen(benchmark::State &state, const BenchPage *page)
{
    const PageFile &file = session->file(*page);
    // The reference is held across New and Open in every iteration, so it counts on both commands
    // going on with the same active slot.
    DocumentSlot &slot = *session->window->workspace().ActiveSlot;
    session->platform.messageAnswer = MessageAnswer::No;
    for (auto _ : state) {
        session->run(Command::New);
        session->settle();
        session->platform.fileAnswers.enqueue(file.path);
        const Clock::time_point start = Clock::now();
        session->run(Command::Open);
        session->settle();
        state.SetIterationTime(secondsSince(start));
        // Checked after the time is taken, so the check costs the figure nothing. The length is
        // compared in characters, not in bytes, and the slot must count as saved, as a page just
        // read does.
        if (session->box().length() != file.textLength || slot.changeState != ChangeState::Saved) {
            // SkipWithError marks the run as failed but does not leave the loop, hence the break
            // after it here and in the loops below.
            state.SkipWithError("the page was not opened whole");
            break;
        }
    }
    reportPageBytes(state, file);
}

// The resident memory of this process.
double residentMb()
{
    // The proc file system is Linux's own. Where the file cannot be opened, or has no such line,
    // the result is -1 instead of a size.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The line reads like "VmRSS:   204800 kB": mid(6) drops the label, trimming leaves
        // "204800 kB", the first word is 204800, and dividing by 1024 gives 200 MB.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// The steps Open takes, one by one, into an empty box.
void benchOpenSteps(benchmark::State &state, const BenchPage *page)
{
    // Does by hand what the Open command does, so that each of the four steps gets a clock reading
    // of its own. The iteration's time is their sum; New and its settling are left out.
    const PageFile &file = session->file(*page);
    EditorBox &box = session->box();
    double read = 0, decode = 0, fill = 0, paint = 0;
    for (auto _ : state) {
        session->run(Command::New);
        session->settle();
        Clock::time_point start = Clock::now();
        // The buffer is sized from the file before reading, and its allocation counts as part of
        // the read step.
        DocumentMemory memory(QFileInfo(file.path).size());
        QFile in(file.path);
        in.open(QIODevice::ReadOnly);
        const qint64 got = in.read(memory.bytes(), memory.byteCount());
        const double readTime = secondsSince(start);
        start = Clock::now();
        // The buffer is moved into the decoder, so memory must not be used after this line. The
        // decoder is given the number of bytes really read, apart from the size of the buffer.
        DecodedDocument document = decodeDocument(std::move(memory), got);
        const double decodeTime = secondsSince(start);
        start = Clock::now();
        // The document is moved in as well; from here on the text is to be had from the box alone.
        box.loadDocument(std::move(document));
        const double fillTime = secondsSince(start);
        start = Clock::now();
        session->settle();
        const double paintTime = secondsSince(start);
        state.SetIterationTime(readTime + decodeTime + fillTime + paintTime);
        read += readTime;
        decode += decodeTime;
        fill += fillTime;
        paint += paintTime;
        if (box.length() != file.textLength) {
            state.SkipWithError("the page was not loaded whole");
            break;
        }
    }
    // The slot no longer holds the file as Open left it.
    session->window->workspace().ActiveSlot->filePath.clear();
    // At least 1, so that a run without a finished iteration does not divide by zero. The counters
    // are means: 0.2 s of reading over 4 iterations gives a read_ms of 50.
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["read_ms"] = read * 1000 / n;
    state.counters["decode_ms"] = decode * 1000 / n;
    state.counters["fill_ms"] = fill * 1000 / n;
    state.counters["paint_ms"] = paint * 1000 / n;
    reportPageBytes(state, file);
}

void benchSave(benchmark::State &state, const BenchPage *page)
{
    const PageFile &file = session->file(*page);
    if (!loaded(state, file))
        return;
    // Into a file of its own, so the page stays as it was made.
    DocumentSlot &slot = *session->window->workspace().ActiveSlot;
    slot.filePath = session->home.filePath(QStringLiteral("saved.htm"));
    // The slot has not read that file: no stamp of it to hold the save against.
    slot.stamp = FileStamp();
    // The count of messages before the first save. The session answers messages by itself, so one
    // raised by a save would go unseen unless the count were compared after each iteration.
    const int messages = session->platform.messageCount;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        session->run(Command::Save);
        session->settle();
        state.SetIterationTime(secondsSince(start));
        // The page was not edited, so the copy must have exactly as many bytes as the file it was
        // read from.
        if (QFileInfo(slot.filePath).size() != file.bytes ||
            session->platform.messageCount != messages) {
            state.SkipWithError("the page was not saved as it was read");
            break;
        }
    }
    QFile::remove(slot.filePath);
    reportPageBytes(state, file);
}

// CPU seconds the whole process has used.
double processCpuSeconds()
{
    // This clock adds up the time of all the process's threads, so the CPU figure can be larger
    // than the elapsed time when work is shared between threads.
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// One character typed into the middle of the page, then File, Save: the text then lies on both
// sides of the place of the edit, as after any ordinary edit.
void benchSaveAfterEdit(benchmark::State &state, const BenchPage *page)
{
    const PageFile &file = session->file(*page);
    if (!loaded(state, file))
        return;
    DocumentSlot &slot = *session->window->workspace().ActiveSlot;
    const QString saved = session->home.filePath(QStringLiteral("saved.htm"));
    slot.filePath = saved;
    slot.stamp = FileStamp();
    EditorBox &box = session->box();
    const int messages = session->platform.messageCount;
    double cpu = 0;
    // Counts the characters put in so far. The edits stay in the page from one iteration to the
    // next, so the third save must give a file of file.bytes + 3 bytes. It also serves as the
    // number of iterations when the CPU time is averaged.
    qint64 typed = 0;
    for (auto _ : state) {
        box.setSelection(box.length() / 2, 0);
        box.replaceSelection(QStringLiteral("x"));
        ++typed;
        // Settled before either clock is read, so that the painting of the edit is not counted as
        // part of the save.
        session->settle();
        const double cpuStart = processCpuSeconds();
        const Clock::time_point start = Clock::now();
        session->run(Command::Save);
        session->settle();
        state.SetIterationTime(secondsSince(start));
        cpu += processCpuSeconds() - cpuStart;
        if (QFileInfo(slot.filePath).size() != file.bytes + typed ||
            session->platform.messageCount != messages) {
            state.SkipWithError("the page was not saved with its edit");
            break;
        }
    }
    state.counters["cpu_ms"] = cpu * 1000 / double(std::max<qint64>(typed, 1));
    // The page as it was read, for the figures after this one.
    session->run(Command::New);
    session->settle();
    QFile::remove(saved);
    reportPageBytes(state, file);
}

void benchFindNext(benchmark::State &state, const BenchPage *page)
{
    const PageFile &file = session->file(*page);
    if (!loaded(state, file))
        return;
    EditorBox &box = session->box();
    // Worked out before the search, as the place where Find Next has to stop. An earlier match
    // would leave the selection elsewhere and fail the run, so a good figure means that the search
    // crossed the page up to this place.
    const qsizetype expected = box.text().lastIndexOf(QStringLiteral("Last Updated"));
    session->run(Command::Find);
    // The dialog and its text field are found by their object names. If the dialog is missing, the
    // field is null too, so the one check below covers both cases.
    QWidget *dialog = session->window->findChild<QWidget *>(QStringLiteral("Form3"));
    auto *what = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("Text1")) : nullptr;
    if (!what) {
        state.SkipWithError("no Find dialog");
        return;
    }
    what->setText(QString::fromLatin1(PageFindText));
    const int messages = session->platform.messageCount;
    for (auto _ : state) {
        // Back to the top each time: the search goes on from the selection, which the iteration
        // before left on the match at the end.
        box.setSelection(0, 0);
        session->settle();
        const Clock::time_point start = Clock::now();
        session->run(Command::FindNext);
        session->settle();
        state.SetIterationTime(secondsSince(start));
        if (box.selectionStart() != expected || session->platform.messageCount != messages) {
            state.SkipWithError("Find Next did not select the match at the end");
            break;
        }
    }
    // Hidden, not closed: closing destroys it later, under a later run of this benchmark.
    dialog->hide();
    reportPageBytes(state, file);
}

void benchDateScan(benchmark::State &state, const BenchPage *page)
{
    const PageFile &file = session->file(*page);
    if (!loaded(state, file))
        return;
    EditorBox &box = session->box();
    // Cancel at the one date found, at the end of the page.
    session->platform.messageAnswer = MessageAnswer::Cancel;
    for (auto _ : state) {
        box.setSelection(0, 0);
        session->settle();
        // Taken anew in each iteration, because every scan is expected to raise exactly one
        // message. A second one would mean that the scan had stopped at another date before the
        // last.
        const int messages = session->platform.messageCount;
        const Clock::time_point start = Clock::now();
        session->run(Command::AutomaticUpdater);
        session->settle();
        state.SetIterationTime(secondsSince(start));
        if (session->platform.messageCount != messages + 1 ||
            box.selectedText() != QLatin1String(PageDateText)) {
            state.SkipWithError("the date scan did not find the one date at the end");
            break;
        }
    }
    // Puts back the answer the other benchmarks work with; the session is shared, so Cancel would
    // otherwise carry over into them.
    session->platform.messageAnswer = MessageAnswer::No;
    reportPageBytes(state, file);
}

// The Color Producer command without its modal wait: the dialog is made and loaded from the
// page, and Setup writes the four colours back into the BODY tag at the end.
void benchColors(benchmark::State &state, const BenchPage *page)
{
    const PageFile &file = session->file(*page);
    if (!loaded(state, file))
        return;
    Workspace &workspace = session->window->workspace();
    // The end of the page, where the BODY tag stands. Setup has to write the same colours back, so
    // this text must be the same after each iteration, and each iteration then starts from the
    // same page.
    const QString before = session->box().text().last(200).toString();
    for (auto _ : state) {
        // Set back to saved, so that finding the slot changed afterwards proves that this
        // iteration's Setup wrote to the page, and not an earlier one's.
        workspace.ActiveSlot->changeState = ChangeState::Saved;
        const Clock::time_point start = Clock::now();
        {
            // The dialog lives in a block of its own: it is destroyed before the box settles, and
            // its making and destruction are both within the time measured.
            ColorsDialog dialog(workspace.activeBox(), workspace.platform, workspace.window);
            dialog.LoadDialogColors();
            // click() runs the button's handler before it returns, so no event loop is needed and
            // the page is already rewritten when the block ends.
            dialog.findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
        }
        session->settle();
        state.SetIterationTime(secondsSince(start));
        // The tag's own colours are written back: the same text, marked changed.
        if (workspace.ActiveSlot->changeState != ChangeState::Changed ||
            session->box().text().last(200) != before) {
            state.SkipWithError("Setup did not rewrite the BODY tag's colours");
            break;
        }
    }
    reportPageBytes(state, file);
}

void benchTemplate(benchmark::State &state, const BenchPage *page)
{
    const PageFile &file = session->file(*page);
    if (!loaded(state, file))
        return;
    EditorBox &box = session->box();
    for (auto _ : state) {
        placeCaretAtEnd();
        // Read in every iteration, since the tables stay in the page and it grows with each one.
        const int length = box.length();
        const Clock::time_point start = Clock::now();
        session->run(Command::QuickTable);
        session->settle();
        state.SetIterationTime(secondsSince(start));
        // The text must have grown and the caret must stand at its new end; a table put in
        // anywhere else would leave the caret before the end.
        if (box.length() <= length || box.selectionStart() != box.length()) {
            state.SkipWithError("the table was not inserted at the caret");
            break;
        }
    }
    reportPageBytes(state, file);
}

void benchTypedKey(benchmark::State &state, const BenchPage *page)
{
    const PageFile &file = session->file(*page);
    if (!loaded(state, file))
        return;
    EditorBox &box = session->box();
    // The keys are sent straight to the box, so the focus does not decide where they go; it puts
    // the box in the state it has when someone types in it.
    box.setFocus();
    for (auto _ : state) {
        placeCaretAtEnd();
        const int length = box.length();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        const Clock::time_point start = Clock::now();
        // sendEvent delivers the key before it returns. The press carries the text to type, and
        // the release follows it as it does for a real key; what was put off until later is done
        // in settle.
        QApplication::sendEvent(&box, &press);
        QApplication::sendEvent(&box, &release);
        session->settle();
        state.SetIterationTime(secondsSince(start));
        if (box.length() != length + 1 || !box.text().endsWith(u'x')) {
            state.SkipWithError("the key did not type into the box");
            break;
        }
    }
    reportPageBytes(state, file);
}

// The helper program is looked for beside this one, so the two must stand in the same directory.
QString helperPath()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("bench_open_process"));
}

// Runs program and reads the helper's one line of figures; empty on failure.
QMap<QString, double> helperFigures(const QString &program, const QStringList &arguments,
                                    const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // Waits up to two minutes. A program that did not start, ran too long, crashed or gave an exit
    // code other than 0 yields an empty map, which the callers take as failure.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    QMap<QString, double> figures;
    const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    // Only the last line counts, so other output before it does no harm. "shown_ms=812
    // hwm_kb=204800" becomes two entries. With no output at all, split still gives one empty item,
    // so constLast has something to return, and the map stays empty.
    for (const QByteArray &pair : lines.constLast().split(' ')) {
        const qsizetype equals = pair.indexOf('=');
        // Skips words without an equals sign and those with no name before it.
        if (equals > 0)
            figures.insert(QString::fromLatin1(pair.first(equals)),
                           pair.mid(equals + 1).toDouble());
    }
    return figures;
}

// The window made narrower and wider in turns with the page in: every row on screen wraps
// again. The resident memory before and after tells whether layouts pile up.
void benchWidthChange(benchmark::State &state, const BenchPage *page)
{
    const PageFile &file = session->file(*page);
    if (!loaded(state, file))
        return;
    QWidget &window = *session->window;
    const QSize size = window.size();
    // Taken with the page already loaded, so that growth_MB shows what the resizing adds and not
    // the page itself.
    const double before = residentMb();
    int turn = 0;
    for (auto _ : state) {
        // The odd turns are 40 pixels wider and the even ones have the first width again: a window
        // of 1000 goes 1040, 1000, 1040. The width therefore differs from the one before in every
        // iteration, and the rows really have to wrap anew.
        const int width = size.width() + (++turn % 2 ? 40 : 0);
        const Clock::time_point start = Clock::now();
        window.resize(width, size.height());
        session->settle();
        state.SetIterationTime(secondsSince(start));
    }
    // The benchmarks share one window, so it gets its first size back. This is also settled before
    // the memory is read again, which compares the two readings at the same width.
    window.resize(size);
    session->settle();
    state.counters["growth_MB"] = residentMb() - before;
    reportPageBytes(state, file);
}

// Peak memory of a fresh program process that opened the page, offscreen.
void benchPeakMemory(benchmark::State &state, const BenchPage *page)
{
    // A process of its own is needed because a peak never falls again: in this one it would still
    // show the largest page any earlier benchmark had opened.
    const PageFile &file = session->file(*page);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QMap<QString, double> figures;
    for (auto _ : state) {
        figures = helperFigures(helperPath(), {file.path}, environment);
        if (figures.isEmpty()) {
            state.SkipWithError("the helper process failed");
            break;
        }
        state.SetIterationTime(figures.value(QStringLiteral("shown_ms")) / 1000);
    }
    // The helper gives kilobytes. With an hwm_kb of 204800, peak_MB is 200, and for a page of 50
    // MB (50 times 1024 times 1024 bytes) x_file is 4: the peak as a multiple of the file's size.
    // A figure that is absent counts as 0.
    const double hwmBytes = figures.value(QStringLiteral("hwm_kb")) * 1024;
    state.counters["peak_MB"] = hwmBytes / (1 << 20);
    state.counters["base_MB"] = figures.value(QStringLiteral("base_hwm_kb")) / 1024;
    state.counters["x_file"] = hwmBytes / double(file.bytes);
}

// The whole program as a process under xvfb-run, from its start until the window shows the
// page; bare is a plain QPlainTextEdit given the same file, for comparison.
void benchWindowOpen(benchmark::State &state, const BenchPage *page, bool bare)
{
    const PageFile &file = session->file(*page);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // main puts "offscreen" into this process's environment when nothing is set there, and the
    // helper would inherit it. Without the variable Qt chooses its platform itself and can use the
    // X server that xvfb-run starts.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The start is taken in the shell that then becomes the program, after the X server is up.
    const QString script = QStringLiteral("exec \"$0\" %1 --since-ns \"$(date +%s%N)\" \"$1\"")
                               .arg(bare ? QStringLiteral("--bare") : QString());
    for (auto _ : state) {
        // The two arguments after the script become its $0 and $1, the helper and the page. They
        // stand in quotes there, so paths with spaces stay whole. The option -a lets xvfb-run look
        // for a free display number.
        const QMap<QString, double> figures = helperFigures(
            QStringLiteral("xvfb-run"),
            {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
             QStringLiteral("sh"), QStringLiteral("-c"), script, helperPath(), file.path},
            environment);
        if (figures.isEmpty()) {
            state.SkipWithError("xvfb-run or the helper process failed");
            break;
        }
        // The time is the helper's own figure, counted from the moment passed in --since-ns, so
        // starting the X server is not part of it.
        state.SetIterationTime(figures.value(QStringLiteral("shown_ms")) / 1000);
    }
}

// Joins each operation with each page it suits under a name such as "save/10 MB", then adds the
// window benchmarks, whose function takes one more argument and so does not fit the table.
void registerAll()
{
    using Bench = void (*)(benchmark::State &, const BenchPage *);
    struct Operation
    {
        const char *name;
        Bench run;
        // Whether the operation is also run on the pages marked oneLine; where this is false,
        // those pages are passed over.
        bool oneLinePages;
        // Above 1, the benchmark is run that many times and only the aggregates, such as mean and
        // median, are reported.
        int repetitions;
    };
    const Operation operations[] = {
        {"open", benchOpen, true, 3},
        {"open steps", benchOpenSteps, true, 1},
        {"save", benchSave, false, 3},
        {"save after an edit", benchSaveAfterEdit, false, 3},
        {"find next", benchFindNext, false, 1},
        {"date scan", benchDateScan, false, 1},
        {"colors load and setup", benchColors, false, 1},
        {"template insertion", benchTemplate, true, 1},
        {"typed key", benchTypedKey, true, 1},
        {"peak memory", benchPeakMemory, true, 1},
        {"width change", benchWidthChange, true, 1},
    };
    for (const Operation &operation : operations) {
        for (const BenchPage &page : benchPages()) {
            if (page.oneLine && !operation.oneLinePages)
                continue;
            const std::string name = std::string(operation.name) + '/' + page.name.toStdString();
            // The address of the page is kept until the benchmark runs, long after this loop, so
            // benchPages() has to give a list that outlives it, not a temporary copy.
            auto *bench = benchmark::RegisterBenchmark(name.c_str(), operation.run, &page);
            // Without UseManualTime the library would time the whole loop body, preparation and
            // checks included, and ignore the values given to SetIterationTime.
            bench->UseManualTime()->Unit(benchmark::kMillisecond);
            // One iteration is enough, as each starts a new process, and the counters are taken
            // from the last one alone.
            if (operation.run == benchPeakMemory)
                bench->Iterations(1);
            if (operation.repetitions > 1)
                bench->Repetitions(operation.repetitions)->ReportAggregatesOnly(true);
        }
    }
    // The program itself comes first, then the plain text box, on the same pages. Every run starts
    // an X server and a process, so each repetition is held to one iteration.
    for (const bool bare : {false, true}) {
        for (const BenchPage &page : benchPages()) {
            if (page.oneLine)
                continue;
            const std::string name =
                std::string(bare ? "bare QPlainTextEdit window open/" : "window open/") +
                page.name.toStdString();
            benchmark::RegisterBenchmark(name.c_str(), benchWindowOpen, &page, bare)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to come before the QApplication is made, since that is when Qt chooses its platform. A
    // value set by the user is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Takes the benchmark library's own flags out of argv, so that QApplication does not get to
    // see them.
    benchmark::Initialize(&argc, argv);
    setAllocationBounds();
    QApplication app(argc, argv);
    // Made after the application, because widgets need one, and so destroyed before it when main
    // returns.
    BenchSession bench;
    session = &bench;
    registerAll();
    FiguresReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Comes after the run, since the same reporter receives the results while the benchmarks are
    // running.
    reporter.printFigures(stdout);
    benchmark::Shutdown();
    session = nullptr;
    return 0;
}
