#include "recovery_files.h"

#include "file_session.h"

#include <QDir>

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
    return recordedText(*record, &why);
}
