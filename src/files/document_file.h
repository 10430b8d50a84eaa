#pragma once

#include "platform/system_calls.h"
#include "text/file_stamp.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The whole content of the regular file at path, read as bytes (line ends untouched); nothing,
// and the reason in *reason, when it cannot be read whole. The bytes are held once: a
// std::bad_alloc while reading reaches the caller. *stamp, when given, is the file as it was
// just before it was read, so that a change made while reading shows as a change.
std::optional<QByteArray> readWholeFile(const QString &path, QString *reason,
                                        SystemCalls &calls = realSystemCalls(),
                                        FileStamp *stamp = nullptr);
