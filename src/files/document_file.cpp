#include "files/document_file.h"

#include "files/disk_stamp.h"
#include "files/file_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>

namespace {

void setReason(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}

// Positions in the editor are ints.
constexpr qint64 MaxPageBytes = std::numeric_limits<int>::max() - 1;

} // namespace

std::optional<QByteArray> readWholeFile(const QString &path, QString *reason, SystemCalls &calls,
                                        FileStamp *stamp)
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
    if (info.size() > MaxPageBytes) {
        setReason(reason, QStringLiteral("The file is too large to open."));
        return std::nullopt;
    }
    const int fd = calls.open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        setReason(reason, systemReason(errno));
        return std::nullopt;
    }
    const auto closing = qScopeGuard([&] { calls.close(fd); });
    struct stat st
    {
    };
    if (fstat(fd, &st) != 0) {
        setReason(reason, systemReason(errno));
        return std::nullopt;
    }
    if (stamp)
        *stamp = stampOfStat(st);
    // One byte more than the size, so that the end shows without a second block; a file that
    // grows meanwhile is read on to its new end.
    QByteArray bytes(qsizetype(std::min<qint64>(st.st_size, MaxPageBytes)) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > MaxPageBytes) {
                setReason(reason, QStringLiteral("The file is too large to open."));
                return std::nullopt;
            }
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, MaxPageBytes + 1));
        }
        const ssize_t n = calls.read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            setReason(reason, systemReason(errno));
            return std::nullopt;
        }
        if (n == 0)
            break;
        filled += n;
    }
    bytes.truncate(filled);
    return bytes;
}
