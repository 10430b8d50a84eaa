/*
 * Answers the program's calls to the desktop at once from preset values, opening no dialog.
 * Message and choice boxes are counted and their text is kept, file dialogs use up the queued
 * paths, and requests that no benchmark prepared for are counted and refused.
 */
#include "bench_platform.h"

#include <QElapsedTimer>
#include <chrono>

BenchPlatform::BenchPlatform(const QString &home) : home_(home) {}

MessageAnswer BenchPlatform::messageBox(QWidget *, const QString &text, const QString &, int,
                                        const QRect &)
{
    ++messageCount;
    lastMessage = text;
    return messageAnswer;
}

int BenchPlatform::askChoice(QWidget *, const QString &text, const QString &, int,
                             const QStringList &, int)
{
    ++choiceCount;
    // bench_recovery.cpp turns this back into a steady_clock time point to end its measurement, so
    // clock and unit must stay the same.
    lastChoiceAtNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    lastMessage = text;
    return choiceAnswer;
}

std::optional<FileDialogResult> BenchPlatform::fileDialog(QWidget *, const FileDialogRequest &)
{
    if (fileAnswers.isEmpty()) {
        ++unexpectedDialogs;
        return std::nullopt;
    }
    return FileDialogResult{fileAnswers.dequeue(), 1};
}

std::optional<QColor> BenchPlatform::chooseColor(QWidget *, const QColor &)
{
    ++unexpectedDialogs;
    return std::nullopt;
}

bool BenchPlatform::startProgram(const QString &, const QStringList &, QString *error)
{
    ++unexpectedDialogs;
    if (error)
        *error = QStringLiteral("The benchmarks start no programs.");
    return false;
}

QDateTime BenchPlatform::currentDateTime()
{
    return QDateTime(QDate(1998, 3, 2), QTime(9, 30, 0));
}

qint64 BenchPlatform::steadyMilliseconds()
{
    // Shared by all instances; time counts from the first call.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}
