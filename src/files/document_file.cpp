#include "files/document_file.h"

#include "files/disk_stamp.h"
#include "files/file_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <cstring>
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

// Opens the regular file at path for reading whole, giving its size and, where asked, its
// stamp; -1, with the reason, when it cannot be.
int openWhole(const QString &path, QString *reason, SystemCalls &calls, qint64 &size,
              FileStamp *stamp)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        setReason(reason, QStringLiteral("The file does not exist."));
        return -1;
    }
    if (info.isDir()) {
        setReason(reason, QStringLiteral("It is a folder, not a file."));
        return -1;
    }
    // A pipe or a device would block or never end.
    if (!info.isFile()) {
        setReason(reason, QStringLiteral("It is not a regular file."));
        return -1;
    }
    if (info.size() > MaxPageBytes) {
        setReason(reason, QStringLiteral("The file is too large to open."));
        return -1;
    }
    const int fd = calls.open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        setReason(reason, systemReason(errno));
        return -1;
    }
    struct stat st
    {
    };
    if (fstat(fd, &st) != 0) {
        setReason(reason, systemReason(errno));
        calls.close(fd);
        return -1;
    }
    size = st.st_size;
    if (stamp)
        *stamp = stampOfStat(st);
    return fd;
}

// What one read asks for where its progress is told: a large file on a slow disk still
// shows how far it got, and a call more every 4 MB costs nothing.
constexpr qsizetype ReadPart = 4 * 1024 * 1024;

// Reads from fd until its end, into into[filled, room); false, with the reason, on an error,
// and with none when progress stops it. filled tells how far it got; it stops at room.
bool readInto(int fd, char *into, qsizetype room, qsizetype &filled, QString *reason,
              SystemCalls &calls, const ReadProgress &progress = {})
{
    while (filled < room) {
        const qsizetype part = progress ? std::min(room - filled, ReadPart) : room - filled;
        const ssize_t n = calls.read(fd, into + filled, size_t(part));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            setReason(reason, systemReason(errno));
            return false;
        }
        if (n == 0)
            return true;
        filled += n;
        if (progress && !progress(filled)) {
            setReason(reason, QString());
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<QByteArray> readWholeFile(const QString &path, QString *reason, SystemCalls &calls,
                                        FileStamp *stamp)
{
    qint64 size = 0;
    const int fd = openWhole(path, reason, calls, size, stamp);
    if (fd < 0)
        return std::nullopt;
    const auto closing = qScopeGuard([&] { calls.close(fd); });
    // One byte more than the size, so that the end shows without a second block; a file that
    // grows meanwhile is read on to its new end.
    QByteArray bytes(qsizetype(std::min<qint64>(size, MaxPageBytes)) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (!readInto(fd, bytes.data(), bytes.size(), filled, reason, calls))
            return std::nullopt;
        if (filled < bytes.size())
            break;
        if (bytes.size() > MaxPageBytes) {
            setReason(reason, QStringLiteral("The file is too large to open."));
            return std::nullopt;
        }
        bytes.resize(std::min<qsizetype>(bytes.size() * 2, MaxPageBytes + 1));
    }
    bytes.truncate(filled);
    return bytes;
}

std::optional<DocumentBytes> readDocumentFile(const QString &path, QString *reason,
                                              SystemCalls &calls, FileStamp *stamp,
                                              const ReadProgress &progress)
{
    qint64 size = 0;
    const int fd = openWhole(path, reason, calls, size, stamp);
    if (fd < 0)
        return std::nullopt;
    const auto closing = qScopeGuard([&] { calls.close(fd); });
    DocumentBytes read{DocumentMemory(qsizetype(std::min<qint64>(size, MaxPageBytes))), 0};
    for (;;) {
        if (!readInto(fd, read.memory.bytes(), read.memory.byteCount(), read.size, reason, calls,
                      progress))
            return std::nullopt;
        if (read.size < read.memory.byteCount())
            return read;
        // Full: a file that grows meanwhile is read on to its new end, in more memory.
        char more = 0;
        qsizetype probe = 0;
        if (!readInto(fd, &more, 1, probe, reason, calls))
            return std::nullopt;
        if (probe == 0)
            return read;
        if (read.size >= MaxPageBytes) {
            setReason(reason, QStringLiteral("The file is too large to open."));
            return std::nullopt;
        }
        DocumentMemory larger(std::min<qsizetype>(2 * read.size + 1, MaxPageBytes));
        std::memcpy(larger.bytes(), read.memory.bytes(), std::size_t(read.size));
        larger.bytes()[read.size] = more;
        read.memory = std::move(larger);
        ++read.size;
    }
}
