/*
 * Runs the real main window on a scripted platform and gives the benchmarks page files to open in
 * it. The constructor shows the window and counts paints of its three editors from then on. Pages
 * are written to the temporary home on first request, then opened through the Open command with
 * their path queued as the dialog's answer. Settling relies on the paint count to tell whether a
 * repaint must be forced.
 */
#include "bench_session.h"

#include "editor/editor_box.h"
#include "text/document_codec.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QWindow>

class BenchSession::PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

BenchSession::BenchSession(bool keepRecords)
    : platform(home.path()), paints_(std::make_unique<PaintCounter>())
{
    // Set before the window is built, so that its constructor already sees the choice.
    platform.keepRecords = keepRecords;
    window = std::make_unique<MainWindow>(platform);
    window->show();
    window->activateWindow();
    // Waits at most five seconds for exposure, then carries on regardless.
    const QDeadlineTimer deadline(5000);
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) &&
           !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (int number = 1; number <= 3; ++number)
        window->editor(number)->viewport()->installEventFilter(paints_.get());
}

BenchSession::~BenchSession()
{
    window.reset();
}

EditorBox &BenchSession::box() const
{
    return window->workspace().activeBox();
}

const PageFile &BenchSession::file(const BenchPage &page)
{
    if (const auto it = files_.find(page.name); it != files_.end())
        return it->second;
    PageFile file;
    // Keeps only the address, so the caller's page must outlive this session.
    file.page = &page;
    file.path = home.filePath(QString(page.name).replace(u' ', u'-') + QStringLiteral(".htm"));
    {
        const QByteArray bytes = makePageBytes(page);
        QFile out(file.path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            qFatal("cannot write the page %s", qPrintable(file.path));
        file.bytes = bytes.size();
        // Decoded length, which ensureLoaded compares with the box.
        file.textLength = decodeDocument(bytes).text.size();
    }
    return files_.emplace(page.name, file).first->second;
}

bool BenchSession::ensureLoaded(const PageFile &file)
{
    DocumentSlot &slot = *window->workspace().ActiveSlot;
    // An edited slot is reopened even if its length still matches.
    if (slot.filePath != file.path || slot.changeState != ChangeState::Saved ||
        box().length() != file.textLength) {
        platform.messageAnswer = MessageAnswer::No;
        platform.fileAnswers.enqueue(file.path);
        run(Command::Open);
        settle();
    }
    return slot.filePath == file.path && box().length() == file.textLength;
}

void BenchSession::settle()
{
    const int before = paints_->count;
    QCoreApplication::processEvents();
    // repaint() paints at once, whereas update() would only queue it.
    if (paints_->count == before)
        box().viewport()->repaint();
}

int BenchSession::paintCount() const
{
    return paints_->count;
}
