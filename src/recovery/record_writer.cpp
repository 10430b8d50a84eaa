/*
 * Puts recovery records on disk in three ways: whole through writeFileSafely, by appending to an
 * open file, and by removal. Whole records are handed over by a producer that feeds chunks to a
 * sink and stops at the first refusal. Appends and removals call the system directly and sync
 * before they report success.
 */
#include "recovery/record_writer.h"

#include "files/disk_stamp.h"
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
    // The reason is taken before close, which may change errno.
    if (!synced)
        error = errno;
    ::close(fd);
    return synced;
}

QByteArray folderOf(const QByteArray &path)
{
    // "/tmp/r1" gives "/tmp", "/r1" gives "/", and a bare "r1" gives ".".
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : path.first(slash);
}

bool writeRecord(const QString &path, qint64 size, const ByteProducer &produce, QString *reason)
{
    FileWriteOptions options;
    options.newFileMode = 0600;
    options.expectedSize = size;
    return writeFileSafely(path, produce, reason, realSystemCalls(), options);
}

// Puts the file's bytes a part at a time; false when they are not size bytes with the check
// value hash (*notTheFile set then), or when put refuses one.
bool putFile(const QString &filePath, qint64 size, quint64 hash, const ByteSink &put,
             bool &notTheFile)
{
    bool refused = false;
    const std::optional<FileContent> content =
        readFileThrough(filePath, size, [&](QByteArrayView part) {
            // Noted apart from the read result, so that a sink that fails is not taken for a file
            // that changed.
            refused = !put(part);
            return !refused;
        });
    if (refused)
        return false;
    // Known only after the bytes have gone to put; returning false makes the producer fail, so the
    // new record does not replace the old one.
    notTheFile = !content || content->size != size || content->hash != hash;
    return !notTheFile;
}

} // namespace

bool writeRecordFile(const QString &path, const std::vector<QByteArrayView> &chunks,
                     QString *reason)
{
    qint64 size = 0;
    for (const QByteArrayView chunk : chunks)
        size += chunk.size();
    return writeRecord(
        path, size,
        [&chunks](const ByteSink &put) {
            for (const QByteArrayView chunk : chunks) {
                if (!put(chunk))
                    return false;
            }
            return true;
        },
        reason);
}

bool writeRecordAroundFile(const QString &path, QByteArrayView head, const QString &filePath,
                           qint64 size, quint64 hash, QByteArrayView tail, QString *reason,
                           bool *notTheFile)
{
    *notTheFile = false;
    return writeRecord(
        path, head.size() + size + tail.size(),
        [&](const ByteSink &put) {
            // The order is the record's layout, and the first failure stops the rest.
            return put(head) && putFile(filePath, size, hash, put, *notTheFile) && put(tail);
        },
        reason);
}

bool appendToRecord(int fd, qint64 size, QByteArrayView bytes, QString *reason)
{
    int error = 0;
    // Goes to the end the caller knows, wherever the last use of fd left its offset.
    if (::lseek(fd, off_t(size), SEEK_SET) < 0) {
        setReason(reason, errno);
        return false;
    }
    if (writeAll(realSystemCalls(), fd, bytes, error) && ::fdatasync(fd) == 0)
        return true;
    // Zero means that the write went through and fdatasync failed. Its errno must be read before
    // ftruncate below can overwrite it.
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
        if (errno == ENOENT)
            return true;
        setReason(reason, errno);
        return false;
    }
    int error = 0;
    // The removal lasts through a crash only once the folder is synced; on failure here the name
    // is already gone, but may come back.
    if (!syncFolder(folderOf(target), error)) {
        setReason(reason, error);
        return false;
    }
    return true;
}
