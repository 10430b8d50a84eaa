// What keeping unsaved text for recovery costs, through the real main window (offscreen): the
// bytes written and the longest wait of a key while typing into the 50 MB page, beside the
// same typing with no records kept; and how long a start takes until the recovery question
// shows, for three records of 10 MB, and for an ordinary start with no records at all.
#include "bench_session.h"
#include "core/prompt_queue.h"
#include "editor/editor_box.h"
#include "platform/memory_policy.h"
#include "recovery/recovery_record.h"
#include "recovery/recovery_recorder.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// A brisk typist: 1,000 characters, one every 10 ms, for 10 s.
constexpr int KeysTyped = 1000;
constexpr auto KeyInterval = std::chrono::milliseconds(10);

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Runs the event loop until when; what it handles meanwhile (timers, records) runs then.
void runUntil(Clock::time_point when)
{
    const double left = msBetween(Clock::now(), when);
    if (left <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(int(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    while (Clock::now() < when)
        QCoreApplication::processEvents();
}

// Bytes the process has handed to write() so far.
qint64 bytesHandedToWrite()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

QStringList recordsIn(const QString &folder)
{
    QStringList paths;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("record-*")}, QDir::Files))
        paths << folder + u'/' + name;
    return paths;
}

void typeKey(EditorBox &box, QChar c)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(&box, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(&box, &release);
}

enum class Typing { RecordsKept, NoRecords, FileChangedFirst };

void benchTyping(benchmark::State &state, Typing typing)
{
    BenchSession session(typing != Typing::NoRecords);
    const PageFile &file = session.file(*findBenchPage(QStringLiteral("50 MB")));
    if (typing == Typing::FileChangedFirst) {
        // A copy of the page, which another program then changes: the first record can no
        // longer start from the file, and the window copies its text once.
        const QString copy = session.home.filePath(QStringLiteral("changed.htm"));
        QFile::remove(copy);
        QFile::copy(file.path, copy);
        session.platform.fileAnswers.enqueue(copy);
        session.run(Command::Open);
        QFile changed(copy);
        if (!changed.open(QIODevice::Append) || changed.write("<P>theirs</P>\r\n") < 0) {
            state.SkipWithError("the copy could not be changed");
            return;
        }
        changed.close();
        runUntil(Clock::now() + std::chrono::milliseconds(500));
    } else if (!session.ensureLoaded(file)) {
        state.SkipWithError("the page could not be opened");
        return;
    }
    EditorBox &box = session.box();
    RecoveryRecorder &recorder = session.window->recorder();
    const QString typed =
        QStringLiteral("Typed into the middle of a large page, letter by letter. ");
    for (auto _ : state) {
        box.setSelection(box.length() / 2, 0);
        session.settle();
        const qint64 recordedBefore = recorder.bytesWritten();
        const qint64 writtenBefore = bytesHandedToWrite();
        std::vector<double> waits;
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < KeysTyped; ++i) {
            const Clock::time_point due = start + i * KeyInterval;
            runUntil(due);
            typeKey(box, typed[i % typed.size()]);
            // From when the key was due until the box has taken it: what held it up, and its
            // own work.
            waits.push_back(msBetween(due, Clock::now()));
        }
        const Clock::time_point typedAll = Clock::now();
        // The last record comes after the pause.
        runUntil(typedAll + std::chrono::milliseconds(2500));
        recorder.waitForWrites();
        state.SetIterationTime(msBetween(start, typedAll) / 1000);
        std::sort(waits.begin(), waits.end());
        state.counters["longest_key_wait_ms"] = waits.back();
        state.counters["key_wait_99th_ms"] = waits[waits.size() * 99 / 100];
        state.counters["median_key_wait_ms"] = waits[waits.size() / 2];
        state.counters["recorded_bytes"] = double(recorder.bytesWritten() - recordedBefore);
        state.counters["written_bytes"] = double(bytesHandedToWrite() - writtenBefore);
        const QStringList records =
            recordsIn(session.home.filePath(QStringLiteral("state/quillmark")));
        int batches = 0;
        qint64 edits = 0;
        if (records.size() == 1) {
            QFile record(records[0]);
            QString why;
            if (record.open(QIODevice::ReadOnly)) {
                if (const std::optional<ParsedRecord> parsed =
                        parseRecord(record.readAll(), &why)) {
                    batches = parsed->batches;
                    edits = parsed->wholeLength - parsed->batchesStart;
                }
            }
        }
        state.counters["records"] = batches;
        state.counters["batch_bytes"] = double(edits);
    }
    state.counters["page_bytes"] = double(file.bytes);
}

// Leaves three records of the 10 MB page, one for each slot, as a killed program does.
bool leaveThreeRecords(BenchSession &session)
{
    const PageFile &file = session.file(*findBenchPage(QStringLiteral("10 MB")));
    for (int number = 1; number <= 3; ++number) {
        session.window->makeActive(number);
        if (!session.ensureLoaded(file))
            return false;
        typeKey(session.box(), u'x');
    }
    runUntil(Clock::now() + std::chrono::milliseconds(2500));
    session.window->recorder().waitForWrites();
    session.window.reset();
    return recordsIn(session.home.filePath(QStringLiteral("state/quillmark"))).size() == 3;
}

// records: 3, 0, or -1 for a start that keeps no records at all (no state directory).
void benchStartUp(benchmark::State &state, int records)
{
    BenchSession session(records >= 0);
    if (records > 0 && !leaveThreeRecords(session)) {
        state.SkipWithError("the records could not be made");
        return;
    }
    session.window.reset();
    // Esc: the records stay for the next round.
    session.platform.choiceAnswer = -1;
    qint64 recordBytes = 0;
    for (const QString &path : recordsIn(session.home.filePath(QStringLiteral("state/quillmark"))))
        recordBytes += QFileInfo(path).size();
    for (auto _ : state) {
        const int asked = session.platform.choiceCount;
        const Clock::time_point start = Clock::now();
        session.window = std::make_unique<MainWindow>(session.platform);
        session.window->show();
        bool ran = false;
        session.window->prompts().post([&ran] { ran = true; });
        while (!ran)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const Clock::time_point end =
            records > 0
                ? Clock::time_point(std::chrono::nanoseconds(session.platform.lastChoiceAtNs))
                : Clock::now();
        state.SetIterationTime(msBetween(start, end) / 1000);
        if (session.platform.choiceCount != asked + (records > 0 ? 1 : 0)) {
            state.SkipWithError("the question was not asked as it should");
            break;
        }
        session.window.reset();
    }
    state.counters["record_bytes"] = double(recordBytes);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    setAllocationBounds();
    QApplication app(argc, argv);
    const std::pair<const char *, Typing> typings[] = {
        {"typing 1000 keys into 50 MB/records kept", Typing::RecordsKept},
        {"typing 1000 keys into 50 MB/no records", Typing::NoRecords},
        {"typing 1000 keys into 50 MB/file changed before the first record",
         Typing::FileChangedFirst},
    };
    for (const auto &[name, typing] : typings)
        benchmark::RegisterBenchmark(name, benchTyping, typing)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("start until the question/three records of 10 MB", benchStartUp, 3)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("start until the question/no records", benchStartUp, 0)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("start until the question/no state directory", benchStartUp, -1)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
