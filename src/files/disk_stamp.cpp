#include "files/disk_stamp.h"

#include "text/content_hash.h"

#include <QFile>
#include <sys/stat.h>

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

std::optional<quint64> hashOfFile(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return std::nullopt;
    const QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > limit)
        return std::nullopt;
    return contentHash(bytes);
}

bool stillTheSame(const QString &path, const FileStamp &now, const FileStamp &stamp,
                  quint64 stampHash)
{
    if (now == stamp)
        return true;
    if (!now.exists || !stamp.exists || now.size != stamp.size || now.size > ContentCompareLimit)
        return false;
    const std::optional<quint64> hash = hashOfFile(path, ContentCompareLimit);
    return hash && *hash == stampHash;
}
