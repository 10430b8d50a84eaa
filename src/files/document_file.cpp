#include "files/document_file.h"

#include <QFile>
#include <QFileInfo>
#include <limits>

namespace {

QString sentence(QString text)
{
    if (!text.endsWith(u'.'))
        text += u'.';
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

void setReason(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}

} // namespace

std::optional<QByteArray> readWholeFile(const QString &path, QString *reason)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        setReason(reason, QStringLiteral("The file does not exist."));
        return std::nullopt;
    }
    if (info.isDir()) {
        setReason(reason, QStringLiteral("It is a folder, not a file."));
        return std::nullopt;
    }
    // A pipe or a device would block or never end.
    if (!info.isFile()) {
        setReason(reason, QStringLiteral("It is not a regular file."));
        return std::nullopt;
    }
    // Positions in the editor are ints.
    if (info.size() >= std::numeric_limits<int>::max()) {
        setReason(reason, QStringLiteral("The file is too large to open."));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setReason(reason, sentence(file.errorString()));
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setReason(reason, sentence(file.errorString()));
        return std::nullopt;
    }
    return bytes;
}
