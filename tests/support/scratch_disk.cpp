/*
 * Creates real disk trouble for tests: a small full or read-only file system, a limit on file
 * size, and work done without root's rights. The two classes undo their change when destroyed.
 */
#include "scratch_disk.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

ScratchDisk::ScratchDisk(const QString &folder, qint64 bytes) : folder_(folder)
{
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) ==
        0) {
        mounted_ = true;
    } else {
        why_ = QStringLiteral("cannot mount a tmpfs (%1): needs root, as CI has on a fresh "
                              "Debian 12 machine")
                   .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
}

ScratchDisk::~ScratchDisk()
{
    // MNT_DETACH takes the mount away even while a file on it is still open, where a plain unmount
    // would fail as busy.
    if (mounted_)
        ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

bool ScratchDisk::fill(const QString &fileName)
{
    const int fd = ::open(QFile::encodeName(folder_ + u'/' + fileName).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'f');
    int error = 0;
    for (;;) {
        // A partial write returns a positive count and the loop goes on; only an error ends it.
        // errno is kept at once, because the calls below may change it.
        if (::write(fd, block.constData(), block.size()) < 0) {
            error = errno;
            break;
        }
    }
    // A last byte fills the end of a partly used page.
    while (::write(fd, "f", 1) == 1) {
    }
    ::close(fd);
    return error == ENOSPC;
}

bool ScratchDisk::makeReadOnly()
{
    // A remount changes the flags of the existing mount, so source and type may be null. It fails
    // while a file there is open for writing.
    return ::mount(nullptr, QFile::encodeName(folder_).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                   nullptr) == 0;
}

FileSizeLimit::FileSizeLimit(rlim_t limit)
{
    getrlimit(RLIMIT_FSIZE, &saved_);
    // The signal is ignored before the limit drops, so no write can meet the limit with the signal
    // still deadly.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    // Only the soft limit is lowered; the hard one stays, so the destructor may raise it again.
    lowered.rlim_cur = limit;
    active_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
}

int runAsUser(uid_t uid, gid_t gid, const std::function<int()> &work)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // The user id goes last: once root is given up, the groups can no longer be changed.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            _exit(255);
        // _exit skips the exit handlers and buffered output inherited from the parent. Only the
        // low eight bits of the result survive, so 256 would arrive as 0.
        _exit(work());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
