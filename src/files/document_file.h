#pragma once

#include "text/file_stamp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

class QIODevice;
class QSaveFile;

// The whole content of the regular file at path, read as bytes (line ends untouched); nothing,
// and the reason in *reason, when it cannot be read whole. *stamp, when given, is the file as
// it was just before it was read, so that a change made while reading shows as a change.
std::optional<QByteArray> readWholeFile(const QString &path, QString *reason,
                                        FileStamp *stamp = nullptr);

// Writes all of bytes to device; false when any write comes back short or fails.
bool writeAll(QIODevice &device, QByteArrayView bytes);

// Replaces the content of file's target with bytes atomically: the target changes only when
// every byte was written and committed. file is given unopened. On failure the target is as
// it was and *reason says why.
bool writeFileAtomically(QSaveFile &file, QByteArrayView bytes, QString *reason);
bool writeFileAtomically(const QString &path, QByteArrayView bytes, QString *reason);
