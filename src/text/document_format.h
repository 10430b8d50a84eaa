#pragma once

#include <QByteArray>

// How a document's text is stored in its file: kept per slot, so saving writes it back the
// way it was read.
// UTF-8 may hold stray bytes, kept as they were (text/stray_bytes.h); UTF-16 has its
// byte-order mark; Declared is the character set a page names in its markup (charset).
// A new encoding goes before Count, which counts them: recovery records keep the number, and
// take every value below Count.
enum class TextEncoding { Utf8, Utf8WithBom, Windows1252, Utf16LE, Utf16BE, Declared, Count };
enum class LineEnding { CrLf, Lf, Cr };

struct DocumentFormat
{
    TextEncoding encoding = TextEncoding::Utf8;
    LineEnding lineEnding = LineEnding::CrLf;
    // Whether saving ends the file with a line break when the text does not already end with
    // one: true for new documents, false for a file that was read without one.
    bool finalLineBreak = true;
    // Encoding Declared: the character set's name as the toolkit knows it ("KOI8-R").
    QByteArray charset = {};

    bool operator==(const DocumentFormat &) const = default;
};
