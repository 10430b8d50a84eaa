#pragma once

#include "text/document_codec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

class QIODevice;
class QSaveFile;

// The whole content of the regular file at path, read as bytes (line ends untouched); nothing,
// and the reason in *reason, when it cannot be read whole.
std::optional<QByteArray> readWholeFile(const QString &path, QString *reason);

// The document file at path, read and decoded in the memory its text then takes, so the page
// is never held as bytes and as text at once; nothing, and the reason, as readWholeFile.
std::optional<DecodedDocument> readDocumentFile(const QString &path, QString *reason);

// Writes all of bytes to device; false when any write comes back short or fails.
bool writeAll(QIODevice &device, QByteArrayView bytes);

// Replaces the content of file's target with bytes atomically: the target changes only when
// every byte was written and committed. file is given unopened. On failure the target is as
// it was and *reason says why.
bool writeFileAtomically(QSaveFile &file, QByteArrayView bytes, QString *reason);
bool writeFileAtomically(const QString &path, QByteArrayView bytes, QString *reason);
