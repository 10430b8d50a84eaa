/*
 * Hands file calls to the C library, estimates the memory left to the process and writes whole
 * buffers through calls that may store only part. The wrappers add nothing after the library call,
 * so errno still holds its reason when writeAll reads it.
 */
#include "platform/system_calls.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A field of a /proc file of "name: value kB" lines, in bytes; -1 when it is not there.
qint64 procField(const char *file, const char *field)
{
    QFile proc(QString::fromLatin1(file));
    if (!proc.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : proc.readAll().split('\n')) {
        if (line.startsWith(key)) {
            bool ok = false;
            // Trimming comes first, as padding would make the first word empty: "VmSize:   123 kB"
            // gives 123, returned as 125952 bytes.
            const qint64 kb = line.mid(key.size()).trimmed().split(' ').value(0).toLongLong(&ok);
            return ok ? kb * 1024 : -1;
        }
    }
    return -1;
}

// A negative value means unknown and must not win as the smaller: least(-1, 500) is 500.
qint64 least(qint64 a, qint64 b)
{
    return a < 0 ? b : b < 0 ? a : std::min(a, b);
}

} // namespace

int SystemCalls::open(const char *path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

ssize_t SystemCalls::read(int fd, void *data, size_t size)
{
    return ::read(fd, data, size);
}

ssize_t SystemCalls::write(int fd, const void *data, size_t size)
{
    return ::write(fd, data, size);
}

int SystemCalls::fsync(int fd)
{
    return ::fsync(fd);
}

int SystemCalls::close(int fd)
{
    return ::close(fd);
}

int SystemCalls::rename(const char *from, const char *to)
{
    return std::rename(from, to);
}

qint64 SystemCalls::memoryRoom()
{
    qint64 room = -1;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const qint64 used = procField("/proc/self/status", "VmSize");
        // Held at zero when usage exceeds the limit, since a negative result would read as
        // unknown.
        room = std::max<qint64>(0, qint64(limit.rlim_cur) - std::max<qint64>(used, 0));
    }
    const qint64 available = procField("/proc/meminfo", "MemAvailable");
    const qint64 swap = procField("/proc/meminfo", "SwapFree");
    // Swap counts only on top of a known MemAvailable; a missing swap figure adds nothing.
    if (available >= 0)
        room = least(room, available + std::max<qint64>(swap, 0));
    return room;
}

SystemCalls &realSystemCalls()
{
    static SystemCalls calls;
    return calls;
}

// Empty input succeeds without a call. On failure, earlier rounds may already have stored part of
// the bytes.
bool writeAll(SystemCalls &calls, int fd, QByteArrayView bytes, int &error)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = calls.write(fd, data, size_t(std::min<qsizetype>(left, 1 << 30)));
        // Nothing was stored, so the same bytes are tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that stores nothing and reports no error can only mean no room.
            error = n < 0 ? errno : ENOSPC;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}
