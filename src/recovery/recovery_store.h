#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The state directory's share of recovery: each running instance of the program holds a lock
// on a file of its own there (instance-<id>.lock, flock) for as long as it runs, and keeps
// one record per slot with unsaved text (record-<id>-<slot>). Records whose instance holds
// no lock any more belong to a program that is gone: those are offered at the next start.
// The folder is its owner's alone (0700), and so is every file in it (0600).

// A lock on an instance's lock file, held while this object lives.
class InstanceLock
{
public:
    InstanceLock() = default;
    InstanceLock(int fd, const QString &path) : fd_(fd), path_(path) {}
    InstanceLock(InstanceLock &&other) noexcept;
    InstanceLock &operator=(InstanceLock &&other) noexcept;
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;
    ~InstanceLock();

    bool held() const { return fd_ >= 0; }
    // Removes the lock file while it is still held, then lets it go.
    void removeFile();

private:
    int fd_ = -1;
    QString path_;
};

// The records of one instance that no longer runs.
struct OrphanedRecords
{
    QString instance;
    // Held while the records are handled, so that a program started meanwhile leaves them
    // alone; not held when the lock file was gone already.
    InstanceLock lock;
    QStringList records; // paths of its record files, by slot
};

class RecoveryStore
{
public:
    // folder empty: there is no state directory, and nothing is kept.
    explicit RecoveryStore(const QString &folder);
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    // Whether records can be kept: the folder exists and this instance holds its lock.
    bool usable() const { return lock_.held(); }
    // Why not, when not usable.
    QString problem() const { return problem_; }
    QString folder() const { return folder_; }
    QString instance() const { return instance_; }
    QString recordPath(int slotNumber) const;

    // One listing of the folder: the records of instances that are gone, each with its lock
    // taken. Lock files of gone instances that left no records, and their unfinished records,
    // are removed on the way. Records of running instances are left alone.
    std::vector<OrphanedRecords> orphans() const;

    // Where a damaged record is moved aside to: a name no later listing takes for a record.
    QString damagedPath(const QString &recordPath) const;

private:
    QString folder_;
    QString instance_;
    QString problem_;
    InstanceLock lock_;
};
