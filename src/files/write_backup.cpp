/*
 * Tells by a small text note whether a file came whole through a write. writeBackupNote and
 * readBackupNote are the two ends of one line format, so a change to one needs the other.
 * findCutOffWrites goes through a folder's notes, compares each file as it is now with the sizes
 * and hashes noted, and returns the doubtful ones, which putBackupBack can restore. A lock on the
 * copy marks a write still running.
 */
#include "files/write_backup.h"

#include "files/file_writer.h"
#include "platform/system_calls.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr char NoteHeader[] = "quillmark backup note 1";
constexpr char NoteSuffix[] = ".page";
// Files are read through up to this size to tell whether they are whole.
constexpr qint64 CompareLimit = qint64(1) << 40;

// Size in decimal, hash in hexadecimal: 300 bytes with hash 255 give "before 300 ff". contentOf
// reads the same bases.
QByteArray contentLine(const char *name, const FileContent &content)
{
    return QByteArray(name) + ' ' + QByteArray::number(content.size) + ' ' +
           QByteArray::number(content.hash, 16) + '\n';
}

std::optional<FileContent> contentOf(const QByteArray &line, const char *name)
{
    const QByteArrayList fields = line.split(' ');
    if (fields.size() != 3 || fields[0] != name)
        return std::nullopt;
    bool sized = false, hashed = false;
    const FileContent content{fields[1].toLongLong(&sized), fields[2].toULongLong(&hashed, 16)};
    if (!sized || !hashed)
        return std::nullopt;
    return content;
}

// A missing content equals nothing, not even another missing one, so a file that gave no content
// is not taken for whole when the note has no "after".
bool sameContent(const std::optional<FileContent> &a, const std::optional<FileContent> &b)
{
    return a && b && a->size == b->size && a->hash == b->hash;
}

// The copy goes first: if this stops half way, the note left alone is cleared by findCutOffWrites,
// which searches by notes and would not find a copy without one.
void removeWithNote(const QString &copy)
{
    QFile::remove(copy);
    QFile::remove(backupNotePath(copy));
}

} // namespace

QString backupNotePath(const QString &copyPath)
{
    return copyPath + QLatin1String(NoteSuffix);
}

bool writeBackupNote(const QString &copyPath, const BackupNote &note, QString *reason)
{
    // The path as its bytes, so that any name (a line break in it too) comes back.
    QByteArray bytes = QByteArray(NoteHeader) + '\n' + "file " +
                       QFile::encodeName(note.file).toPercentEncoding("/") + '\n' +
                       contentLine("before", note.before);
    if (note.after)
        bytes += contentLine("after", *note.after);
    FileWriteOptions options;
    options.newFileMode = 0600;
    return writeFileSafely(
        backupNotePath(copyPath), [&bytes](const ByteSink &put) { return put(bytes); }, reason,
        realSystemCalls(), options);
}

std::optional<BackupNote> readBackupNote(const QString &notePath)
{
    QFile file(notePath);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
        return std::nullopt;
    const QByteArrayList lines = file.readAll().split('\n');
    // Three lines, each ended by a line break, split into four parts, the last one empty. So
    // lines[3] exists even without an "after", and contentOf turns the empty part into no value.
    if (lines.size() < 4 || lines[0] != NoteHeader || !lines[1].startsWith("file "))
        return std::nullopt;
    BackupNote note;
    note.file = QFile::decodeName(QByteArray::fromPercentEncoding(lines[1].sliced(5)));
    const std::optional<FileContent> before = contentOf(lines[2], "before");
    if (!before || note.file.isEmpty())
        return std::nullopt;
    note.before = *before;
    note.after = contentOf(lines[3], "after");
    return note;
}

std::vector<LeftBackup> findCutOffWrites(const QString &folder)
{
    std::vector<LeftBackup> left;
    const QDir dir(folder);
    const QStringList notes = dir.entryList({QStringLiteral("*.backup-??????") + NoteSuffix},
                                            QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : notes) {
        const QString notePath = dir.filePath(name);
        // sizeof counts the closing zero too: 6 - 1 = 5 characters go, and "a.backup-x1y2z3.page"
        // becomes "a.backup-x1y2z3".
        const QString copy = notePath.chopped(int(sizeof NoteSuffix) - 1);
        const int fd = ::open(QFile::encodeName(copy).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // The copy was removed and the note not yet: the write finished.
            if (!QFileInfo::exists(copy))
                QFile::remove(notePath);
            continue;
        }
        // A write that is still going holds its copy locked.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        // The lock is now held here until fd is closed, across the comparison and the removal.
        // When the note cannot be read, copy and note both stay.
        const std::optional<BackupNote> note = readBackupNote(notePath);
        if (note) {
            const std::optional<FileContent> now = readFileThrough(note->file, CompareLimit);
            if (sameContent(now, note->after) || sameContent(now, note->before))
                removeWithNote(copy);
            else
                left.push_back({note->file, copy});
        }
        ::close(fd);
    }
    return left;
}

bool putBackupBack(const LeftBackup &left, QString *reason)
{
    const auto produce = [&left](const ByteSink &put) {
        return readFileThrough(left.copy, CompareLimit, put).has_value();
    };
    if (!writeFileSafely(left.file, produce, reason, realSystemCalls()))
        return false;
    // Reached only once the file is written; after a failure the copy and note remain for another
    // try.
    removeWithNote(left.copy);
    return true;
}
