// One opening of a page in a fresh process, for the figures that need a process of their own:
// the peak memory after opening, and the time from the start of the process until the window
// shows the text (run under xvfb-run for that).
//
//   bench_open_process --make-page NAME FILE     writes the benchmark page NAME ("10 MB") to FILE
//   bench_open_process [--bare] [--since-ns N] FILE
//
// The second form builds the main window, opens FILE through the Open command, waits until the
// box has painted the text in an exposed window and prints one line:
//   shown_ms=<time since N ns of CLOCK_REALTIME, or since main began> base_hwm_kb=<peak before
//   opening> hwm_kb=<peak after> rss_kb=<resident after> base_vm_peak_kb=<peak address space
//   before opening> vm_peak_kb=<peak address space after>
// --bare shows the file in a plain QPlainTextEdit instead, for comparison; with
// QUILLMARK_BENCH_NO_COLOURING in the environment the window has no HTML colouring.
#include "app/main_window.h"
#include "bench_pages.h"
#include "bench_platform.h"
#include "editor/editor_box.h"
#include "editor/html_display.h"
#include "platform/memory_policy.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <ctime>

namespace {

qint64 realtimeNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A field of /proc/self/status in kB, or -1.
long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Reports once the viewport has painted with its window exposed, after the text was put in.
class ShownWatcher : public QObject
{
public:
    ShownWatcher(QAbstractScrollArea &box, qint64 since, long baseHwm)
        : box_(box), since_(since), baseHwm_(baseHwm), baseVmPeak_(statusKb("VmPeak"))
    {
        box.viewport()->installEventFilter(this);
    }

    void arm()
    {
        armed_ = true;
        box_.viewport()->update();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (armed_ && event->type() == QEvent::Paint && box_.window()->windowHandle() &&
            box_.window()->windowHandle()->isExposed()) {
            armed_ = false;
            // After the paint, once the frame has gone out to the display.
            QTimer::singleShot(0, this, [this] { report(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void report()
    {
        const double shownMs = double(realtimeNs() - since_) / 1e6;
        std::printf("shown_ms=%.1f base_hwm_kb=%ld hwm_kb=%ld rss_kb=%ld base_vm_peak_kb=%ld "
                    "vm_peak_kb=%ld\n",
                    shownMs, baseHwm_, statusKb("VmHWM"), statusKb("VmRSS"), baseVmPeak_,
                    statusKb("VmPeak"));
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    QAbstractScrollArea &box_;
    qint64 since_;
    long baseHwm_;
    long baseVmPeak_;
    bool armed_ = false;
};

int makePage(const QString &name, const QString &path)
{
    const BenchPage *page = findBenchPage(name);
    if (!page) {
        std::fprintf(stderr, "no benchmark page named %s\n", qPrintable(name));
        return 2;
    }
    QFile file(path);
    const QByteArray bytes = makePageBytes(*page);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const qint64 mainStart = realtimeNs();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.size() == 3 && args[0] == QLatin1String("--make-page"))
        return makePage(args[1], args[2]);

    setAllocationBounds();
    QApplication app(argc, argv);
    bool bare = false;
    qint64 since = mainStart;
    QString path;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--bare"))
            bare = true;
        else if (args[i] == QLatin1String("--since-ns") && i + 1 < args.size())
            since = args[++i].toLongLong();
        else
            path = args[i];
    }
    if (path.isEmpty()) {
        std::fprintf(stderr, "usage: bench_open_process [--bare] [--since-ns N] FILE\n");
        return 2;
    }

    if (bare) {
        QPlainTextEdit edit;
        edit.resize(471, 314);
        edit.show();
        ShownWatcher watcher(edit, since, statusKb("VmHWM"));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        edit.setPlainText(QString::fromUtf8(file.readAll()));
        watcher.arm();
        return app.exec();
    }

    QTemporaryDir home;
    BenchPlatform platform(home.path());
    MainWindow window(platform);
    // As in the program's benchmark build: without the colouring, to compare with.
    if (qEnvironmentVariableIsSet("QUILLMARK_BENCH_NO_COLOURING")) {
        for (int number = 1; number <= 3; ++number)
            setHtmlDisplay(*window.editor(number), false);
    }
    window.show();
    EditorBox &box = *window.editor(1);
    ShownWatcher watcher(box, since, statusKb("VmHWM"));
    platform.fileAnswers.enqueue(path);
    window.commands().run(Command::Open);
    if (box.length() == 0 || platform.messageCount > 0 || platform.unexpectedDialogs > 0) {
        std::fprintf(stderr, "the page was not opened: %s\n", qPrintable(platform.lastMessage));
        return 1;
    }
    watcher.arm();
    return app.exec();
}
