#pragma once

#include "text/document_format.h"
#include "text/line_index.h"

#include <QByteArrayView>
#include <QString>

// The line endings of a decoded file. In the editor's text every line break is a "\n"; the
// index beside it says which ending each break had in the file, so the file is written back
// with each line's own ending.
struct LineEndingCounts
{
    qsizetype crLf = 0, lf = 0, cr = 0;
};

// The file's own line ending, given to new lines: the most frequent kind, CR LF when it
// holds none.
LineEnding mainLineEnding(const LineEndingCounts &counts);

struct SplitLineEndings
{
    LineIndex breaks;
    LineEnding mainEnding = LineEnding::CrLf;
};

// Turns the line breaks of text, as decoded from a file, into "\n" in place, and indexes each
// with its ending. CR LF and LF are line breaks; a lone CR is one only on a page whose own
// ending is CR, and elsewhere stays a character, so that a stray CR in a CR LF or LF page is
// written back where it was.
SplitLineEndings splitLineEndings(QString &text);

// How many bytes of bytes are CR or LF: what a file's lines cost before it is decoded.
qsizetype countBreakBytes(QByteArrayView bytes);
