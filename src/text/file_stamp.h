#pragma once

#include <QtGlobal>

// What a file was when the program last read or wrote it: enough to tell that another program
// changed, replaced or removed it since. A stamp that does not exist stands for no file.
struct FileStamp
{
    bool exists = false;
    qint64 modifiedNs = 0; // modification time, nanoseconds since the epoch
    qint64 size = 0;
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileStamp &) const = default;
    // The same file, changed at most in its time: same size, device and inode.
    bool sameFileAndSize(const FileStamp &other) const
    {
        return exists && other.exists && size == other.size && device == other.device &&
               inode == other.inode;
    }
};
