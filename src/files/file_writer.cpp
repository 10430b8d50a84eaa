#include "files/file_writer.h"

#include "files/file_attributes.h"
#include "files/write_backup.h"
#include "platform/state_directory.h"
#include "platform/system_calls.h"
#include "text/content_hash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <cctype>
#include <cerrno>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int MaxLinkDepth = 40;
constexpr qsizetype CopyChunk = 1 << 16;
// Size from which a replaced file is let go of on a thread of its own.
constexpr off_t LargeFile = 4 << 20;
// Bytes written between two requests to start writing them to the disk.
constexpr qint64 WritebackStep = 4 << 20;
// Longest name a folder entry may have on Linux file systems, in bytes.
constexpr qsizetype MaxNameBytes = 255;
constexpr qsizetype TagLength = 6;
// Age after which an empty, unlocked temporary file is taken for a leftover: its writer takes
// the lock right after making it.
constexpr time_t EmptyLeftoverSeconds = 60;

void setReason(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}

QString shown(const QByteArray &path)
{
    return QDir::toNativeSeparators(QFile::decodeName(path));
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.first(slash);
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray randomTag()
{
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray tag(TagLength, Qt::Uninitialized);
    for (char &c : tag)
        c = Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
    return tag;
}

// Follows the symbolic links path names, so that the file they lead to is written and the
// links stay; a path that names no link is its own target.
bool followLinks(QByteArray &path, QString &why)
{
    for (int depth = 0; depth < MaxLinkDepth; ++depth) {
        struct stat st
        {
        };
        if (lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = readlink(path.constData(), target.data(), target.size());
        if (size < 0) {
            why = systemReason(errno);
            return false;
        }
        target.truncate(size);
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    why = systemReason(ELOOP);
    return false;
}

// Runs the producer into fd; the count of bytes written goes to *written.
bool produceInto(SystemCalls &calls, int fd, const ByteProducer &produce, qint64 *written,
                 QString &why)
{
    int error = 0;
    *written = 0;
    qint64 flushed = 0;
    const ByteSink sink = [&](QByteArrayView chunk) {
        if (!writeAll(calls, fd, chunk, error))
            return false;
        *written += chunk.size();
        // The disk starts on what was written while the rest is made, so the sync at the end
        // waits for little; a hint only, the sync decides.
        if (*written - flushed >= WritebackStep) {
            ::sync_file_range(fd, flushed, *written - flushed, SYNC_FILE_RANGE_WRITE);
            flushed = *written;
        }
        return true;
    };
    bool produced = false;
    try {
        produced = produce(sink);
    } catch (const std::bad_alloc &) {
        error = ENOMEM;
    }
    if (error != 0) {
        why = systemReason(error);
        return false;
    }
    if (!produced) {
        why = QStringLiteral("The text to be written could not be made ready.");
        return false;
    }
    return true;
}

// Makes what was written to fd durable and closes it; fd is closed whatever happens.
bool syncAndClose(SystemCalls &calls, int fd, QString &why)
{
    if (calls.fsync(fd) != 0) {
        why = systemReason(errno);
        calls.close(fd);
        return false;
    }
    if (calls.close(fd) != 0) {
        why = systemReason(errno);
        return false;
    }
    return true;
}

// Makes a rename or a new entry in folder durable.
bool syncFolder(SystemCalls &calls, const QByteArray &folder, QString &why)
{
    const int fd = calls.open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) {
        why = systemReason(errno);
        return false;
    }
    // Some file systems cannot sync a folder at all; they keep its entries in step anyway.
    if (calls.fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
        why = systemReason(errno);
        calls.close(fd);
        return false;
    }
    calls.close(fd);
    return true;
}

// A new file in folder whose name begins with prefix and ends in a random tag; -1 with errno
// set when none can be made.
int createUnique(SystemCalls &calls, const QByteArray &folder, const QByteArray &prefix,
                 mode_t mode, QByteArray &path)
{
    for (int attempt = 0; attempt < 32; ++attempt) {
        path = folder + '/' + prefix + randomTag();
        const int fd = calls.open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The hidden name of an unfinished save of name: ".page.htm.quillmark-save-Ab12Cd".
QByteArray temporaryPrefix(const QByteArray &name)
{
    static constexpr char Suffix[] = ".quillmark-save-";
    const qsizetype room = MaxNameBytes - 1 - (qsizetype(sizeof Suffix) - 1) - TagLength;
    return '.' + name.first(std::min(name.size(), room)) + Suffix;
}

// Copies the whole content of the file at from into fd; hash, when given, takes it on the way.
bool copyContent(SystemCalls &calls, const QByteArray &from, int fd, QString &why,
                 ContentHasher *hash = nullptr)
{
    const int source = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        why = systemReason(errno);
        return false;
    }
    QByteArray chunk(CopyChunk, Qt::Uninitialized);
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(source, chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        if (n <= 0 || !writeAll(calls, fd, QByteArrayView(chunk.constData(), n), error))
            break;
        if (hash)
            hash->add(QByteArrayView(chunk.constData(), n));
    }
    ::close(source);
    if (error != 0) {
        why = systemReason(error);
        return false;
    }
    return true;
}

// Removes a backup copy, its note and its lock.
void removeBackup(const QByteArray &backup, int *lock)
{
    ::unlink(QFile::encodeName(backupNotePath(QFile::decodeName(backup))).constData());
    ::unlink(backup.constData());
    if (*lock >= 0)
        ::close(*lock);
    *lock = -1;
}

// A complete, synced copy of target in folder, with the note of what it is, so that a write
// cut off half way is found at the next start: its path goes to backup, and *lock holds it
// locked for as long as the write goes on.
bool makeBackup(SystemCalls &calls, const QByteArray &target, const struct stat &old,
                const std::optional<FileContent> &after, const QString &folderName,
                QByteArray &backup, int *lock, QString &why)
{
    const QByteArray folder = QFile::encodeName(folderName);
    QString cause;
    bool made = false;
    if (makePrivateFolder(folderName, &cause)) {
        const QByteArray name = nameOf(target);
        // Room for ".backup-", the tag and the note's ".page".
        const int fd = createUnique(
            calls, folder, name.first(std::min(name.size(), MaxNameBytes - 19)) + ".backup-", 0600,
            backup);
        ContentHasher hash;
        if (fd >= 0) {
            // Locked while the write goes on: the check at start leaves a running one alone.
            ::flock(fd, LOCK_EX);
            *lock = ::dup(fd);
        }
        if (fd < 0) {
            cause = systemReason(errno);
            backup.clear();
        } else if (!copyContent(calls, target, fd, cause, &hash)) {
            calls.close(fd);
        } else if (syncAndClose(calls, fd, cause)) {
            const BackupNote note{QFileInfo(QFile::decodeName(target)).absoluteFilePath(),
                                  FileContent{old.st_size, hash.value()}, after};
            made = writeBackupNote(QFile::decodeName(backup), note, &cause) &&
                   syncFolder(calls, folder, cause);
        }
    }
    if (made)
        return true;
    if (!backup.isEmpty())
        removeBackup(backup, lock);
    why = QStringLiteral("No backup copy could be made in %1 before writing the file in "
                         "place. %2")
              .arg(shown(folder), cause);
    return false;
}

// Puts the backup's text back into target, as long as it was.
bool restoreFromBackup(SystemCalls &calls, const QByteArray &target, const QByteArray &backup,
                       off_t size)
{
    QString ignored;
    const int fd = calls.open(target.constData(), O_WRONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (!copyContent(calls, backup, fd, ignored) || ::ftruncate(fd, size) != 0) {
        calls.close(fd);
        return false;
    }
    return syncAndClose(calls, fd, ignored);
}

// Writes the new text over the old one in the same file, so that the file stays the same
// file: its links, owner and attributes are untouched.
bool writeInPlace(SystemCalls &calls, const QByteArray &target, const struct stat &old,
                  const ByteProducer &produce, const FileWriteOptions &options, QString &why)
{
    std::optional<FileContent> after;
    if (options.contentBeforeInPlace) {
        after = options.contentBeforeInPlace();
        if (!after) {
            why = QStringLiteral("The text to be written could not be made ready.");
            return false;
        }
    }
    const qint64 expectedSize = after ? after->size : options.expectedSize;
    QByteArray backup;
    int lock = -1;
    if (!makeBackup(calls, target, old, after,
                    options.backupDirectory.isEmpty() ? backupDirectory() : options.backupDirectory,
                    backup, &lock, why))
        return false;
    const int fd = calls.open(target.constData(), O_WRONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        why = systemReason(errno);
        removeBackup(backup, &lock);
        return false;
    }
    // The room first, where the file system can reserve it: on a full disk the write then
    // stops before the file was touched.
    if (expectedSize > old.st_size && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, expectedSize) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        why = systemReason(errno);
        calls.close(fd);
        removeBackup(backup, &lock);
        return false;
    }
    qint64 written = 0;
    bool done = produceInto(calls, fd, produce, &written, why);
    if (done && ::ftruncate(fd, off_t(written)) != 0) {
        why = systemReason(errno);
        done = false;
    }
    // The system clears set-group-ID on a write by another than root; the owner may set it
    // again, anyone else cannot.
    if (done)
        restorePermissionBits(old, fd);
    if (!done)
        calls.close(fd);
    else
        done = syncAndClose(calls, fd, why);
    if (!done && !restoreFromBackup(calls, target, backup, old.st_size)) {
        why += QStringLiteral(" The file may be damaged; its old text is kept in %1.")
                   .arg(shown(backup));
        ::close(lock);
        return false;
    }
    // Only now is the file known to be whole.
    removeBackup(backup, &lock);
    return done;
}

// Writes the new text into a hidden file beside target and renames it over target. Sets
// *inPlace instead, with nothing written, when the new file could not be made the same file
// as the old one.
bool writeBeside(SystemCalls &calls, const QByteArray &target, const struct stat *old,
                 mode_t newFileMode, const ByteProducer &produce, bool *inPlace, QString &why)
{
    const QByteArray folder = folderOf(target);
    QByteArray temporary;
    const int fd =
        createUnique(calls, folder, temporaryPrefix(nameOf(target)), newFileMode, temporary);
    if (fd < 0) {
        const int error = errno;
        // A folder that takes no new file may still hold a file that can be written.
        *inPlace =
            old && (error == EACCES || error == EPERM) && ::access(target.constData(), W_OK) == 0;
        why = systemReason(error);
        return false;
    }
    // Locked until it has its name, by a descriptor of its own that outlives the checked
    // close of fd: another instance looking for what a killed save left leaves it alone.
    ::flock(fd, LOCK_EX);
    const int lock = ::dup(fd);
    const auto unlock = qScopeGuard([lock] {
        if (lock >= 0)
            ::close(lock);
    });
    const auto fail = [&](bool open) {
        if (open)
            calls.close(fd);
        ::unlink(temporary.constData());
        return false;
    };
    if (old && !takeOverAttributes(target.constData(), *old, fd)) {
        *inPlace = true;
        return fail(true);
    }
    qint64 written = 0;
    if (!produceInto(calls, fd, produce, &written, why))
        return fail(true);
    if (old && !restorePermissionBits(*old, fd)) {
        why = systemReason(EPERM);
        return fail(true);
    }
    if (!syncAndClose(calls, fd, why))
        return fail(false);
    // Held open across the rename, the replaced file's blocks are given back to the file
    // system when it is closed, off this thread: for a large file that takes as long as a
    // good part of the save.
    const int replaced =
        old && old->st_size >= LargeFile ? ::open(target.constData(), O_RDONLY | O_CLOEXEC) : -1;
    const auto release = qScopeGuard([replaced] {
        if (replaced >= 0)
            std::thread([replaced] { ::close(replaced); }).detach();
    });
    if (calls.rename(temporary.constData(), target.constData()) != 0) {
        why = systemReason(errno);
        return fail(false);
    }
    return syncFolder(calls, folder, why);
}

// Whether name is that of an unfinished save whose name begins with prefix.
bool isTemporaryName(QByteArrayView name, const QByteArray &prefix)
{
    if (name.size() != prefix.size() + TagLength || !name.startsWith(prefix))
        return false;
    for (const char c : name.sliced(prefix.size())) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

} // namespace

void removeLeftoverSaves(const QString &path)
{
    QByteArray target = QFile::encodeName(path);
    QString ignored;
    if (target.isEmpty() || !followLinks(target, ignored))
        return;
    const QByteArray prefix = temporaryPrefix(nameOf(target));
    DIR *folder = ::opendir(folderOf(target).constData());
    if (!folder)
        return;
    const int at = ::dirfd(folder);
    const time_t now = ::time(nullptr);
    while (const dirent *entry = ::readdir(folder)) {
        if (!isTemporaryName(entry->d_name, prefix))
            continue;
        const int fd = ::openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st
        {
        }, named{};
        // A writer holds the lock from just after it made the file until the file has its
        // name; the lock ends with the writer, however it ends.
        const bool leftover = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                              st.st_uid == ::geteuid() &&
                              (st.st_size > 0 || now - st.st_mtime > EmptyLeftoverSeconds) &&
                              ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                              ::fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                              named.st_ino == st.st_ino && named.st_dev == st.st_dev;
        if (leftover)
            ::unlinkat(at, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(folder);
}

QString systemReason(int error)
{
    QString text = qt_error_string(error);
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    if (!text.endsWith(u'.'))
        text += u'.';
    return text;
}

QString backupDirectory()
{
    return userStateDirectory();
}

bool makePrivateFolder(const QString &folder, QString *reason)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    if (!QDir().mkpath(info.absolutePath())) {
        setReason(reason, systemReason(errno ? errno : EACCES));
        return false;
    }
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        setReason(reason, systemReason(errno));
        return false;
    }
    return true;
}

bool writeFileSafely(const QString &path, const ByteProducer &produce, QString *reason,
                     SystemCalls &calls, const FileWriteOptions &options)
{
    QByteArray target = QFile::encodeName(path);
    QString why;
    if (target.isEmpty() || !followLinks(target, why)) {
        setReason(reason, why.isEmpty() ? systemReason(ENOENT) : why);
        return false;
    }
    const QByteArray folder = folderOf(target);
    struct stat st
    {
    };
    if (::stat(folder.constData(), &st) != 0) {
        setReason(reason, errno == ENOENT
                              ? QStringLiteral("The folder %1 does not exist.").arg(shown(folder))
                              : systemReason(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        setReason(reason, QStringLiteral("%1 is a file, not a folder.").arg(shown(folder)));
        return false;
    }
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        setReason(reason, QStringLiteral("It is a folder, not a file."));
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        setReason(reason, QStringLiteral("It is not a regular file."));
        return false;
    }
    // A rename would replace a file the user may not write, as long as the folder lets it.
    if (exists && ::access(target.constData(), W_OK) != 0) {
        setReason(reason, systemReason(errno));
        return false;
    }
    // A new file in place of one with other hard links would leave them the old text.
    bool inPlace = exists && st.st_nlink > 1;
    if (!inPlace && writeBeside(calls, target, exists ? &st : nullptr, mode_t(options.newFileMode),
                                produce, &inPlace, why))
        return true;
    if (inPlace && writeInPlace(calls, target, st, produce, options, why))
        return true;
    setReason(reason, why);
    return false;
}

bool writeFileSafely(const QString &path, QByteArrayView bytes, QString *reason, SystemCalls &calls)
{
    FileWriteOptions options;
    options.contentBeforeInPlace = [bytes] {
        return std::optional<FileContent>(FileContent{bytes.size(), contentHash(bytes)});
    };
    return writeFileSafely(
        path, [bytes](const ByteSink &put) { return put(bytes); }, reason, calls, options);
}

bool writeFileSafely(const QString &path, QByteArrayView bytes, QString *reason)
{
    return writeFileSafely(path, bytes, reason, realSystemCalls());
}
