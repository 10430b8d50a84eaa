#include "files/document_file.h"

#include "files/disk_stamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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

std::optional<QByteArray> readWholeFile(const QString &path, QString *reason, FileStamp *stamp)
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
    if (stamp)
        *stamp = stampOfDescriptor(file.handle());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setReason(reason, sentence(file.errorString()));
        return std::nullopt;
    }
    return bytes;
}

bool writeAll(QIODevice &device, QByteArrayView bytes)
{
    // QIODevice::write may come back short without setting an error (a full disk does that);
    // only the count tells.
    return device.write(bytes.data(), bytes.size()) == bytes.size();
}

bool writeFileAtomically(QSaveFile &file, QByteArrayView bytes, QString *reason)
{
    // Writing in place would leave a half-written file behind on failure.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        setReason(reason, sentence(file.errorString()));
        return false;
    }
    if (!writeAll(file, bytes)) {
        setReason(reason, file.error() != QFileDevice::NoError
                              ? sentence(file.errorString())
                              : QStringLiteral("Not all of it could be written; the disk may be "
                                               "full."));
        // Without this, commit() would put the truncated file in place of the good one.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        setReason(reason, sentence(file.errorString()));
        return false;
    }
    return true;
}

bool writeFileAtomically(const QString &path, QByteArrayView bytes, QString *reason)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        setReason(reason, QStringLiteral("It is a folder, not a file."));
        return false;
    }
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists()) {
        setReason(reason, QStringLiteral("The folder %1 does not exist.")
                              .arg(QDir::toNativeSeparators(folder.filePath())));
        return false;
    }
    if (!folder.isDir()) {
        setReason(reason, QStringLiteral("%1 is a file, not a folder.")
                              .arg(QDir::toNativeSeparators(folder.filePath())));
        return false;
    }
    QSaveFile file(path);
    return writeFileAtomically(file, bytes, reason);
}
