/*
 * Replaces a record file whole, extends one through an open descriptor, or removes it, with the
 * change synced before success is returned. Replacing is left to writeFileSafely; the other two
 * make the system calls themselves and pass a failed call's errno to setReason, which turns it
 * into the caller's sentence.
 */
#include "files/record_writer.h"

#include "files/file_writer.h"
#include "platform/system_calls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void setReason(QString *reason, int error)
{
    if (reason)
        *reason = systemReason(error);
}

bool syncFolder(const QByteArray &folder, int &error)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    // Some file systems cannot sync a folder; they keep its entries in step anyway.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    if (!synced)
        error = errno;
    ::close(fd);
    return synced;
}

QByteArray folderOf(const QByteArray &path)
{
    // "a/b" gives "a"; "/b" has its slash at 0 and gives "/"; "b" has none (-1) and gives ".".
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : path.first(slash);
}

} // namespace

bool makePrivateFolder(const QString &folder, QString *reason)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    if (!QDir().mkpath(info.absolutePath())) {
        setReason(reason, errno ? errno : EACCES);
        return false;
    }
    // Only the last folder gets mode 0700, as mkpath above made just its parents. EEXIST passes,
    // since another process may have made the folder after the isDir check.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        setReason(reason, errno);
        return false;
    }
    return true;
}

bool writeRecordFile(const QString &path, const std::vector<QByteArrayView> &chunks,
                     QString *reason)
{
    FileWriteOptions options;
    options.newFileMode = 0600;
    // The default is -1, so without this chunks of 3 and 5 bytes would add up to 7.
    options.expectedSize = 0;
    for (const QByteArrayView chunk : chunks)
        options.expectedSize += chunk.size();
    return writeFileSafely(
        path,
        [&chunks](const ByteSink &put) {
            for (const QByteArrayView chunk : chunks) {
                if (!put(chunk))
                    return false;
            }
            return true;
        },
        reason, realSystemCalls(), options);
}

bool appendToRecord(int fd, qint64 size, QByteArrayView bytes, QString *reason)
{
    int error = 0;
    if (::lseek(fd, off_t(size), SEEK_SET) < 0) {
        setReason(reason, errno);
        return false;
    }
    if (writeAll(realSystemCalls(), fd, bytes, error) && ::fdatasync(fd) == 0)
        return true;
    // Still 0 when the write went through and fdatasync failed; errno is taken before ftruncate
    // can change it.
    if (error == 0)
        error = errno;
    // What part of the append got in must not stay: the record would end in half a batch.
    if (::ftruncate(fd, off_t(size)) == 0)
        ::fdatasync(fd);
    setReason(reason, error);
    return false;
}

bool removeRecordFile(const QString &path, QString *reason)
{
    const QByteArray target = QFile::encodeName(path);
    if (::unlink(target.constData()) != 0) {
        // A file already gone counts as removed.
        if (errno == ENOENT)
            return true;
        setReason(reason, errno);
        return false;
    }
    int error = 0;
    // The removal is a change to the folder, so a failure here is reported although the name is
    // already gone.
    if (!syncFolder(folderOf(target), error)) {
        setReason(reason, error);
        return false;
    }
    return true;
}
