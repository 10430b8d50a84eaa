#pragma once

#include <QString>
#include <sys/resource.h>
#include <sys/types.h>

#include <functional>

// A small tmpfs mounted on an empty folder for the life of the object: a real file system
// that a test can fill up or make read-only. Mounting needs root (CI runs as root on a fresh
// Debian 12 machine); where it fails, mounted() is false and why() says why, for the skip
// message.
class ScratchDisk
{
public:
    ScratchDisk(const QString &folder, qint64 bytes);
    ~ScratchDisk();
    ScratchDisk(const ScratchDisk &) = delete;
    ScratchDisk &operator=(const ScratchDisk &) = delete;

    bool mounted() const { return mounted_; }
    QString why() const { return why_; }
    // Fills what is left of the disk with one file, until a write fails for want of space.
    bool fill(const QString &fileName);
    // Mounts the disk again, read-only.
    bool makeReadOnly();

private:
    QString folder_;
    bool mounted_ = false;
    QString why_;
};

// While it lives, no file of this process can grow beyond limit bytes: a write that would
// cross it stores what fits, and the next one fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool active() const { return active_; }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
    bool active_ = false;
};

// Runs work in a child process under user and group id (root may do this; as root file
// permissions are not enforced, so a test of a read-only folder needs another user). The
// child's result, or -1 when it could not run.
int runAsUser(uid_t uid, gid_t gid, const std::function<int()> &work);

// The user and group of "nobody".
constexpr uid_t NobodyId = 65534;
