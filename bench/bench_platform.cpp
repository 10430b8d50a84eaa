#include "bench_platform.h"

BenchPlatform::BenchPlatform(const QString &home) : home_(home) {}

MessageAnswer BenchPlatform::messageBox(QWidget *, const QString &text, const QString &, int,
                                        const QRect &)
{
    ++messageCount;
    lastMessage = text;
    return messageAnswer;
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
