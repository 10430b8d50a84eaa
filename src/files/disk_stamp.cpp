/*
 * Identifies a file on disk by its stat fields and, where these differ, by its contents.
 * stillTheSame compares stamps first and reads the file only if the sizes agree; hashOfFile reads
 * it through readFileThrough, which hashes part by part.
 */
#include "files/disk_stamp.h"

#include "text/content_hash.h"

#include <QFile>
#include <algorithm>
#include <sys/stat.h>

namespace {

// How much of a file is read at a time.
constexpr qint64 FilePart = 1 << 20;

} // namespace

FileStamp stampOfStat(const struct stat &st)
{
    FileStamp stamp;
    if (!S_ISREG(st.st_mode))
        return stamp;
    stamp.exists = true;
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.size = st.st_size;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    return stamp;
}

FileStamp stampOfFile(const QString &path)
{
    struct stat st
    {
    };
    // stat follows links, so a link to a regular file gets its target's stamp.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return FileStamp();
    return stampOfStat(st);
}

FileStamp stampOfDescriptor(int fd)
{
    struct stat st
    {
    };
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return FileStamp();
    return stampOfStat(st);
}

std::optional<FileContent> readFileThrough(const QString &path, qint64 limit,
                                           const std::function<bool(QByteArrayView)> &take)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.size() > limit)
        return std::nullopt;
    // The buffer follows the file's size but holds at least 2 bytes, so a file that reports size 0
    // is still read, and at most 1 MB and one byte.
    QByteArray part(qsizetype(std::clamp<qint64>(file.size(), 1, FilePart)) + 1, Qt::Uninitialized);
    ContentHasher hasher;
    FileContent content;
    for (;;) {
        const qint64 n = file.read(part.data(), part.size());
        // Checked again for each part because the file may grow past limit after the first check;
        // the part that would exceed it is not handed to take.
        if (n < 0 || content.size + n > limit)
            return std::nullopt;
        if (n == 0)
            break;
        const QByteArrayView bytes(part.constData(), n);
        hasher.add(bytes);
        content.size += n;
        if (take && !take(bytes))
            return std::nullopt;
    }
    content.hash = hasher.value();
    return content;
}

std::optional<quint64> hashOfFile(const QString &path, qint64 limit)
{
    const std::optional<FileContent> content = readFileThrough(path, limit);
    if (!content)
        return std::nullopt;
    return content->hash;
}

bool stillTheSame(const QString &path, const FileStamp &now, const FileStamp &stamp,
                  quint64 stampHash)
{
    if (now == stamp)
        return true;
    if (!now.exists || !stamp.exists || now.size != stamp.size || now.size > ContentCompareLimit)
        return false;
    const std::optional<quint64> hash = hashOfFile(path, ContentCompareLimit);
    // A file that cannot be read counts as changed.
    return hash && *hash == stampHash;
}
