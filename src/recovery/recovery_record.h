#pragma once

#include "text/document_format.h"
#include "text/file_stamp.h"
#include "text/text_change.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

// A recovery record keeps the unsaved text of one slot, whole in itself: a header saying what
// the text starts from, then that start (nothing, a copy of the text, or the bytes of the
// slot's file as they were read), then batches appended one per record made, each with what
// the slot was at that moment and the edits since the batch before. A batch is whole or
// absent: a last batch that a crash cut short is left out, and the record reads as it was one
// batch earlier. All numbers are little-endian; texts are UTF-16, so every character comes
// back exactly, and so does each line's own ending.

// What a record's text starts from.
struct RecordBase
{
    // Empty: the empty text. Text: the text, as UTF-16. FileBytes: the bytes of a document
    // file, which read as the text.
    enum class Kind : quint8 { Empty = 0, FileBytes = 1, Text = 2 };
    Kind kind = Kind::Empty;
    // Kinds FileBytes and Text: the check value and length of the starting text.
    quint64 textHash = 0;
    qint64 textLength = 0;
    // Kind FileBytes: how many bytes follow the header.
    qint64 bytesLength = 0;
    // Kind Text: the line ending each line break of the text stands for, one LineEnding a
    // byte, in order.
    QByteArray endings;

    bool operator==(const RecordBase &) const = default;
};

// What the slot was when a record was made.
struct RecordMeta
{
    QString filePath; // empty: untitled
    DocumentFormat format;
    FileStamp stamp;       // the file as the slot last read or wrote it
    quint64 stampHash = 0; // check value of that file's bytes
    qint64 timeMs = 0;     // when, in milliseconds since the epoch (UTC)

    bool operator==(const RecordMeta &) const = default;
};

// The header of a record; for kind Text the text's UTF-16 bytes follow it (textBytes), for
// kind FileBytes the file's bytes.
QByteArray encodeRecordHeader(const RecordBase &base);
// One batch to append to a record.
QByteArray encodeRecordBatch(const RecordMeta &meta, const std::vector<TextChange> &edits);
// The text as the bytes a record holds it in: on a little-endian machine its own storage,
// valid while text lives.
QByteArray textBytes(QStringView text);

// A record read back.
struct ParsedRecord
{
    RecordBase base;
    QString baseText;              // kind Text
    QByteArray baseBytes;          // kind FileBytes
    RecordMeta meta;               // of the last whole batch
    std::vector<TextChange> edits; // of all whole batches, in order
    qsizetype wholeLength = 0;     // bytes up to the end of the last whole batch
    qsizetype batchesStart = 0;    // bytes of the header and the base text
    int batches = 0;
};

// Reads a record. Nothing, and why in *why, when it is damaged: cut short before its first
// batch, a wrong check value, a number out of range, or something that is no record at all.
std::optional<ParsedRecord> parseRecord(QByteArrayView bytes, QString *why);

// The slot's text a parsed record stands for, with each line break's ending and the slot's
// format; nothing, and why, when its start does not read as the text it was made from or an
// edit does not fit.
std::optional<DecodedDocument> recordedDocument(const ParsedRecord &record, QString *why);
