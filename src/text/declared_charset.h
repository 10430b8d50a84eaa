#pragma once

#include "text/document_codec.h"
#include "text/document_encoder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

// How far into a page its character set may be declared: a declaration that does not end
// within the first bytes is not looked for, so a page of any size is sniffed in the same time.
constexpr qsizetype CharsetDeclarationReach = 1024;

// The character set a page names in a META element that ends within its first bytes, as
// written: <meta charset=NAME>, or <meta http-equiv="Content-Type" content="...; charset=NAME">,
// any case, quotes optional. A META inside a comment does not count; the first that names one
// does. Empty when there is none.
QByteArray declaredCharset(QByteArrayView bytes);

struct DeclaredText
{
    QString text;
    QByteArray charset; // the set's name as the toolkit knows it
};

// The bytes as text in the character set they declare, with room for edits beyond it: when
// the toolkit knows the set, it reads markup as itself (so no UTF-16 or EBCDIC), it is none of
// the sets the other readings cover (UTF-8; Latin-1 and ASCII, which pages mean as
// Windows-1252), and the bytes decode in it without an error. Whether they come back the same
// is the caller's to check.
std::optional<DeclaredText> decodeDeclared(QByteArrayView bytes, qsizetype room);

// Text as bytes in the declared set of format, a part at a time, each "\n" as its own ending
// from breaks or the format's. Every part is read back, so that a character the set lacks, or
// holds only as a look-alike, is never written: false, and unencodableAt tells where the first
// one is (or put refused a part). textHash, when given, takes the text on the way.
bool encodeDeclared(TextPieces text, const DocumentFormat &format, const LineIndex *breaks,
                    const EncodedPartSink &put, qsizetype *unencodableAt,
                    ContentHasher *textHash = nullptr);
