#pragma once

#include "text/document_format.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// A document file's content as the editor holds it.
struct DecodedDocument
{
    QString text; // line breaks as "\n"
    DocumentFormat format;
};

// Bytes of a document file as text: UTF-16 when they begin with its byte-order mark; UTF-8
// when they are valid UTF-8 (a byte-order mark is remembered, not kept in the text), or UTF-8
// but for a few stray bytes, each kept as a stand-in; else Windows-1252 with every byte value
// kept. The file's
// line ending and whether it ended with one are remembered, so encodeDocument gives the same
// bytes back for an unchanged text.
DecodedDocument decodeDocument(QByteArrayView bytes);

struct EncodedDocument
{
    QByteArray bytes;
    // Position in the text of the first character the encoding cannot hold, or -1; the bytes
    // are empty then.
    qsizetype unencodableAt = -1;

    bool ok() const { return unencodableAt < 0; }
};

// Text with "\n" line breaks as the bytes of its file: the line ending of the format, and one
// final line break added when the format asks for it and the text has none.
EncodedDocument encodeDocument(QStringView text, const DocumentFormat &format);

// The character a Windows-1252 byte stands for; the five unassigned bytes stand for the C1
// control characters of the same value.
char16_t windows1252Char(unsigned char byte);
