/*
 * Passes file operations on to the system and returns their results unchanged, through one object
 * shared by the callers of realSystemCalls.
 */
#include "files/system_calls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int SystemCalls::open(const char *path, int flags, mode_t mode)
{
    // Without the leading "::" this would call the method itself.
    return ::open(path, flags, mode);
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

SystemCalls &realSystemCalls()
{
    static SystemCalls calls;
    return calls;
}
