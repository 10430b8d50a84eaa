/*
 * Reads recovery records back and brings a window to the point of making them. recordText() goes
 * through readRecord() and then recordedDocument(), and gives nothing if either step fails.
 * later() moves the scripted clock, so a test need not wait for real time.
 */
#include "recovery_files.h"

#include "core/prompt_queue.h"
#include "file_session.h"
#include "recovery/recovery_recorder.h"

#include <QDir>
#include <QKeyEvent>
#include <QTest>

QStringList recordFiles(const QString &folder)
{
    QStringList paths;
    for (const QString &name :
         QDir(folder).entryList({QStringLiteral("record-*")}, QDir::Files, QDir::Name))
        paths << folder + u'/' + name;
    return paths;
}

std::optional<ParsedRecord> readRecord(const QString &path)
{
    QString why;
    return parseRecord(fileBytes(path), &why);
}

std::optional<QString> recordText(const QString &path)
{
    std::optional<ParsedRecord> record = readRecord(path);
    if (!record)
        return std::nullopt;
    QString why;
    std::optional<DecodedDocument> document = recordedDocument(*record, &why);
    if (!document)
        return std::nullopt;
    // record and document are local, so the text can be moved out.
    return std::move(document->text);
}

void later(FileSession &session, qint64 ms)
{
    RecoveryRecorder &recorder = session.window->recorder();
    session.platform.steadyNow += ms;
    // The second round lets the recorder act on what the events of the first one told it.
    for (int round = 0; round < 2; ++round) {
        recorder.tick();
        recorder.waitForWrites();
        // What the writer reported back (a base that went away, a failure).
        QCoreApplication::processEvents();
    }
}

void typeInto(QWidget &widget, const QString &text)
{
    for (const QChar c : text) {
        // Key code 0 leaves the text to say what was typed. A character outside the BMP goes as
        // two presses, one for each surrogate.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&widget, &release);
    }
}

bool startUpPromptsRan(FileSession &session)
{
    // The queue runs its prompts in order: once this one ran, so did those before it.
    bool ran = false;
    session.window->prompts().post([&ran] { ran = true; });
    return QTest::qWaitFor([&ran] { return ran; }, 5000);
}
