#pragma once

#include "platform/system_calls.h"
#include "text/document_codec.h"
#include "text/file_stamp.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// The whole content of the regular file at path, read as bytes (line ends untouched); nothing,
// and the reason in *reason, when it cannot be read whole. The bytes are held once: a
// std::bad_alloc while reading reaches the caller. *stamp, when given, is the file as it was
// just before it was read, so that a change made while reading shows as a change.
std::optional<QByteArray> readWholeFile(const QString &path, QString *reason,
                                        SystemCalls &calls = realSystemCalls(),
                                        FileStamp *stamp = nullptr);

// A document file's bytes, read into the end of the memory its text then takes, so that
// decodeDocument(memory, size) decodes them in place and the page is never held as bytes and
// as text at once.
struct DocumentBytes
{
    DocumentMemory memory;
    qsizetype size = 0;

    QByteArrayView bytes() { return QByteArrayView(memory.bytes(), size); }
};

// Told the bytes read so far, a few megabytes at a time; false stops the reading.
using ReadProgress = std::function<bool(qint64 bytesRead)>;

// The document file at path, read as readWholeFile reads it, into the memory its text takes.
// When progress stops it, nothing, with an empty *reason.
std::optional<DocumentBytes> readDocumentFile(const QString &path, QString *reason,
                                              SystemCalls &calls = realSystemCalls(),
                                              FileStamp *stamp = nullptr,
                                              const ReadProgress &progress = {});
