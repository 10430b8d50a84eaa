#pragma once

#include "text/file_stamp.h"

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>
#include <sys/stat.h>

// The stamp of the regular file at path as it is now; a stamp that does not exist when there
// is none (missing, or a folder or other non-file in its place).
FileStamp stampOfFile(const QString &path);
// The stamp of the file open as descriptor fd.
FileStamp stampOfDescriptor(int fd);
// The stamp of a file as fstat or stat describes it.
FileStamp stampOfStat(const struct stat &st);

// Bytes up to which a file whose only change is its time is read to tell whether its contents
// changed; a larger one counts as changed.
constexpr qint64 ContentCompareLimit = 64 * 1024 * 1024;

// What reading a file through gave: its bytes' count and their check value.
struct FileContent
{
    qint64 size = 0;
    quint64 hash = 0;
};

// Reads the file at path through in parts of 1 MB, handing each part to take (when given) as
// it comes, and works out the check value of its bytes on the way; never holds it whole.
// Nothing when it cannot be read, holds more than limit bytes, or take refuses a part.
std::optional<FileContent> readFileThrough(const QString &path, qint64 limit,
                                           const std::function<bool(QByteArrayView)> &take = {});

// The check value of the bytes of the file at path, when it can be read and holds no more
// than limit bytes.
std::optional<quint64> hashOfFile(const QString &path, qint64 limit);

// Whether the file at path is still what stamp and stampHash say the slot read or wrote: the
// same stamp, or the same size and the same bytes (a file touched, or written again with
// what it held). now is the file's stamp as it is.
bool stillTheSame(const QString &path, const FileStamp &now, const FileStamp &stamp,
                  quint64 stampHash);
