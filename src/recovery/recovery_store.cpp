/*
 * Gives the running program a lock file of its own in the state directory and finds the records of
 * instances whose lock is no longer held. The constructor draws an id and publishes a lock already
 * taken; usable() rests on that lock alone, so an early return there leaves the store unusable.
 * orphans() pairs record and lock names by id and hands each lock it takes to the caller together
 * with the records. The open descriptor is the lock: the system drops it when a process ends, so a
 * crashed instance needs no cleanup to be recognised.
 */
#include "recovery/recovery_store.h"

#include "files/file_writer.h"
#include "recovery/record_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString LockPrefix = QStringLiteral("instance-");
const QString LockSuffix = QStringLiteral(".lock");
const QString RecordPrefix = QStringLiteral("record-");

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// The lock of instance's file at path when that instance no longer holds it; -1 when it
// still runs or the file is gone.
int takeLock(const QString &path, bool *gone)
{
    *gone = false;
    // Without O_CREAT a lock file that vanished since the listing is reported as gone, not made
    // anew.
    const int fd = ::open(encoded(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        *gone = errno == ENOENT;
        return -1;
    }
    // LOCK_NB turns a running owner's lock into an immediate failure instead of a wait; *gone
    // stays false, which orphans() reads as still running.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// The source is left with -1, so the descriptor has one owner and is closed once.
InstanceLock::InstanceLock(InstanceLock &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_))
{
}

InstanceLock &InstanceLock::operator=(InstanceLock &&other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void InstanceLock::removeFile()
{
    // After a move or an earlier call there is no descriptor, and the path must not be unlinked on
    // behalf of a lock held elsewhere.
    if (fd_ < 0)
        return;
    ::unlink(encoded(path_).constData());
    ::close(fd_);
    fd_ = -1;
}

RecoveryStore::RecoveryStore(const QString &folder) : folder_(QDir::fromNativeSeparators(folder))
{
    if (folder_.isEmpty()) {
        problem_ = QStringLiteral("There is no state directory.");
        return;
    }
    // Padding matters: 0x1f becomes 000000000000001f, and orphans() recognises ids of exactly 16
    // hex digits.
    instance_ =
        QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, u'0');
    if (!makePrivateFolder(folder_, &problem_))
        return;
    // The lock is taken under a name no listing looks at, and only then given its own: a
    // program starting meanwhile never finds it unheld and takes this instance for gone.
    const QString path = folder_ + u'/' + LockPrefix + instance_ + LockSuffix;
    const QString unfinished = folder_ + QStringLiteral("/.") + LockPrefix + instance_ + LockSuffix;
    const int fd =
        ::open(encoded(unfinished).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        problem_ = systemReason(errno);
        return;
    }
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    // The conditions run in order, so the file gets its listed name only once locked and written.
    // The lock belongs to the open file, not to its name, and survives the rename.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::write(fd, pid.constData(), pid.size()) < 0 ||
        ::rename(encoded(unfinished).constData(), encoded(path).constData()) != 0) {
        // errno is read first, since unlink and close may overwrite it.
        problem_ = systemReason(errno);
        ::unlink(encoded(unfinished).constData());
        ::close(fd);
        return;
    }
    lock_ = InstanceLock(fd, path);
}

RecoveryStore::~RecoveryStore()
{
    // Records left behind now belong to a program that is gone: the next start offers them.
    lock_.removeFile();
}

QString RecoveryStore::recordPath(int slotNumber) const
{
    // orphans() matches a single slot digit from 1 to 9, so a record for any other slot number
    // would not be offered.
    return folder_ + u'/' + RecordPrefix + instance_ + u'-' + QString::number(slotNumber);
}

std::vector<OrphanedRecords> RecoveryStore::orphans() const
{
    std::vector<OrphanedRecords> found;
    if (!usable())
        return found;
    static const QRegularExpression recordName(QStringLiteral("^record-([0-9a-f]{16})-[1-9]$"));
    static const QRegularExpression lockName(QStringLiteral("^instance-([0-9a-f]{16})\\.lock$"));
    static const QRegularExpression unfinishedName(
        QStringLiteral("^\\.record-([0-9a-f]{16})-[1-9]\\.quillmark-save-[0-9A-Za-z]+$"));
    std::map<QString, QStringList> records, unfinished;
    std::map<QString, bool> locks;
    // Hidden is needed because unfinished records begin with a dot; sorting by name puts the
    // records of one instance in slot order.
    const QStringList names =
        QDir(folder_).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        QRegularExpressionMatch match;
        if ((match = recordName.match(name)).hasMatch())
            records[match.captured(1)] << folder_ + u'/' + name;
        else if ((match = lockName.match(name)).hasMatch())
            locks[match.captured(1)] = true;
        else if ((match = unfinishedName.match(name)).hasMatch())
            unfinished[match.captured(1)] << folder_ + u'/' + name;
    }
    for (const auto &[id, present] : locks) {
        Q_UNUSED(present);
        // Instances with records are left to the loop below, which must keep their lock for the
        // caller.
        if (id == instance_ || records.contains(id))
            continue;
        bool gone = false;
        const QString path = folder_ + u'/' + LockPrefix + id + LockSuffix;
        const int fd = takeLock(path, &gone);
        if (fd >= 0) {
            // Gone without records: nothing to offer, and nothing to keep.
            for (const QString &file : unfinished[id])
                ::unlink(encoded(file).constData());
            InstanceLock(fd, path).removeFile();
        }
    }
    for (auto &[id, paths] : records) {
        if (id == instance_)
            continue;
        OrphanedRecords orphan;
        orphan.instance = id;
        if (locks.contains(id)) {
            bool gone = false;
            const QString path = folder_ + u'/' + LockPrefix + id + LockSuffix;
            const int fd = takeLock(path, &gone);
            // A lock file that cannot be opened for a reason other than being absent also ends
            // here: in doubt the records stay untouched.
            if (fd < 0 && !gone)
                continue; // still running
            if (fd >= 0)
                orphan.lock = InstanceLock(fd, path);
        }
        // Reached only when no owner holds the lock, so a save in progress is not deleted.
        for (const QString &file : unfinished[id])
            ::unlink(encoded(file).constData());
        orphan.records = paths;
        found.push_back(std::move(orphan));
    }
    return found;
}

QString RecoveryStore::damagedPath(const QString &recordPath) const
{
    const QString name = QFileInfo(recordPath).fileName();
    QString moved = folder_ + QStringLiteral("/damaged-") + name.mid(RecordPrefix.size());
    // For a record ending in -3 the names tried end in -3, -3.2, -3.3 and so on. Nothing is
    // created here, so asking again before the move gives the same name.
    for (int n = 2; QFileInfo::exists(moved); ++n)
        moved = folder_ + QStringLiteral("/damaged-") + name.mid(RecordPrefix.size()) + u'.' +
                QString::number(n);
    return moved;
}
