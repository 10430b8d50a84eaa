/*
 * Stands in for the system calls and makes a chosen kind fail at a chosen count, passing the other
 * calls on to SystemCalls. The overrides ask failsNow, which counts only calls of the chosen kind;
 * a short write keeps its own count in write.
 */
#include "faulty_calls.h"

#include <QThread>
#include <cerrno>
#include <new>
#include <unistd.h>

bool FaultyCalls::failsNow(Kind k)
{
    if (k != kind)
        return false;
    const int count = ++counts_[int(k)];
    // With failAt 3, calls 1 and 2 pass and call 3 fails; call 4 fails only if failFromThenOn is
    // set.
    return count == failAt || (failFromThenOn && count > failAt);
}

int FaultyCalls::open(const char *path, int flags, mode_t mode)
{
    openedPaths << QByteArray(path);
    // The path is tested first, so an open of some other path is not counted towards failAt.
    if ((openPathHolding.isEmpty() || QByteArray(path).contains(openPathHolding)) &&
        failsNow(Kind::Open)) {
        errno = error;
        return -1;
    }
    return SystemCalls::open(path, flags, mode);
}

ssize_t FaultyCalls::read(int fd, void *data, size_t size)
{
    ++readCalls;
    if (readDelayMs > 0)
        QThread::msleep(readDelayMs);
    if (failsNow(Kind::ReadThrows))
        throw std::bad_alloc();
    return SystemCalls::read(fd, data, size);
}

ssize_t FaultyCalls::write(int fd, const void *data, size_t size)
{
    // A short write stores half and reports that count, as a disk that fills up does; the
    // writes of the rest then fail.
    if (kind == Kind::ShortWrite) {
        const int count = ++counts_[int(Kind::ShortWrite)];
        // Of 4096 bytes 2048 are stored and reported; a write of one byte reports 0. Later writes
        // fail whatever failFromThenOn says.
        if (count == failAt)
            return size / 2 > 0 ? SystemCalls::write(fd, data, size / 2) : 0;
        if (count > failAt) {
            errno = error;
            return -1;
        }
    }
    if (failsNow(Kind::Write)) {
        errno = error;
        return -1;
    }
    return SystemCalls::write(fd, data, size);
}

int FaultyCalls::fsync(int fd)
{
    if (failsNow(Kind::Fsync)) {
        errno = error;
        return -1;
    }
    return SystemCalls::fsync(fd);
}

int FaultyCalls::close(int fd)
{
    // A failed close still closes: the descriptor is gone either way.
    if (failsNow(Kind::Close)) {
        // The real close comes first, as it could overwrite errno.
        SystemCalls::close(fd);
        errno = error;
        return -1;
    }
    return SystemCalls::close(fd);
}

int FaultyCalls::rename(const char *from, const char *to)
{
    if (failsNow(Kind::Rename)) {
        errno = error;
        return -1;
    }
    return SystemCalls::rename(from, to);
}

QString faultName(FaultyCalls::Kind kind)
{
    switch (kind) {
    case FaultyCalls::Kind::None:
        return QStringLiteral("no fault");
    case FaultyCalls::Kind::Open:
        return QStringLiteral("open");
    case FaultyCalls::Kind::Write:
        return QStringLiteral("write");
    case FaultyCalls::Kind::ShortWrite:
        return QStringLiteral("short write");
    case FaultyCalls::Kind::Fsync:
        return QStringLiteral("fsync");
    case FaultyCalls::Kind::Close:
        return QStringLiteral("close");
    case FaultyCalls::Kind::Rename:
        return QStringLiteral("rename");
    case FaultyCalls::Kind::ReadThrows:
        return QStringLiteral("read throws");
    }
    return QString();
}
