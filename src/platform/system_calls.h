#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <sys/types.h>

// The system calls that reading and writing files make where a failure can hit: each one may
// be failed on purpose by a test, one at a time, to prove that the old file survives it. The
// real ones are those of the C library.
class SystemCalls
{
public:
    virtual ~SystemCalls() = default;

    virtual int open(const char *path, int flags, mode_t mode);
    virtual ssize_t read(int fd, void *data, size_t size);
    virtual ssize_t write(int fd, const void *data, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char *from, const char *to);
    // Bytes of memory the process may still take: the least of what its address-space limit
    // leaves and what the system has available; -1 when neither is known.
    virtual qint64 memoryRoom();
};

// The C library's calls; the object holds no state.
SystemCalls &realSystemCalls();

// Writes all of bytes to fd, going on after a short write and an interrupted one; on failure
// error holds the reason (ENOSPC for a write that stores nothing and reports no error).
bool writeAll(SystemCalls &calls, int fd, QByteArrayView bytes, int &error);
