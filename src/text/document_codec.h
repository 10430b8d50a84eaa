#pragma once

#include "text/document_format.h"
#include "text/line_index.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// A document file's content as the editor holds it.
struct DecodedDocument
{
    // Line breaks as "\n"; its capacity beyond its size is room for edits.
    QString text;
    // Every "\n" of text, with the line ending it had in the file.
    LineIndex breaks;
    DocumentFormat format;
};

// The memory a document file of byteCount bytes is read and decoded in: the file's bytes go
// to its end, and decoding turns them into the text at its start, so a page is never held as
// bytes and as text at once.
class DocumentMemory
{
public:
    explicit DocumentMemory(qsizetype byteCount);
    // Never shared: a second owner would make the first write copy the whole page.
    DocumentMemory(const DocumentMemory &) = delete;
    DocumentMemory &operator=(const DocumentMemory &) = delete;
    DocumentMemory(DocumentMemory &&) = default;
    DocumentMemory &operator=(DocumentMemory &&) = default;
    // Where the file's bytes go, room for byteCount of them.
    char *bytes();
    qsizetype byteCount() const { return byteCount_; }

private:
    friend DecodedDocument decodeDocument(DocumentMemory memory, qsizetype bytesRead);

    QString storage_;
    qsizetype byteCount_;
};

// Bytes of a document file as text: UTF-16 when they begin with its byte-order mark; UTF-8
// when they are valid UTF-8 (a byte-order mark is remembered, not kept in the text), or UTF-8
// but for a few stray bytes, each kept as a stand-in; else, with no byte-order mark, the
// character set the page declares near its start (text/declared_charset.h) when the toolkit
// knows it and the text encodes back to the very same bytes; else Windows-1252 with every
// byte value kept. Each line break's ending, the file's main ending (for new lines) and whether it
// ended with a line break are remembered, so encodeDocument gives the same bytes back for an
// unchanged text. The first form decodes the first bytesRead bytes put into memory, in place
// where the encoding allows.
DecodedDocument decodeDocument(DocumentMemory memory, qsizetype bytesRead);
DecodedDocument decodeDocument(QByteArrayView bytes);

struct EncodedDocument
{
    QByteArray bytes;
    // Position in the text of the first character the encoding cannot hold, or -1; the bytes
    // are empty then.
    qsizetype unencodableAt = -1;

    bool ok() const { return unencodableAt < 0; }
};

// Text with "\n" line breaks as the bytes of its file, whole (DocumentEncoder writes them a
// part at a time).
EncodedDocument encodeDocument(QStringView text, const DocumentFormat &format,
                               const LineIndex *breaks = nullptr);

// The character a Windows-1252 byte stands for; the five unassigned bytes stand for the C1
// control characters of the same value.
char16_t windows1252Char(unsigned char byte);
// The Windows-1252 byte of c, or -1 when the set has none.
int windows1252Byte(char16_t c);
