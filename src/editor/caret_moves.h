#pragma once

#include <QtGlobal>
#include <utility>

class LineLayouts;
class TextBuffer;

// Where the caret goes for each kind of move, over the buffer's text as it is laid out: by
// character (a surrogate pair or a letter with its marks as one), by word, by row of wrapped
// text, to the ends of a row.
class CaretMoves
{
public:
    CaretMoves(const TextBuffer &buffer, LineLayouts &layouts) : buffer_(buffer), layouts_(layouts)
    {
    }

    qsizetype nextCharacter(qsizetype position) const;
    qsizetype previousCharacter(qsizetype position) const;
    qsizetype nextWord(qsizetype position) const;
    qsizetype previousWord(qsizetype position) const;
    qsizetype rowStart(qsizetype position) const;
    qsizetype rowEnd(qsizetype position) const;
    // The position at x in the row below (above) the one position is in; -1 in the last
    // (first) row of the text.
    qsizetype rowBelow(qsizetype position, qreal x) const;
    qsizetype rowAbove(qsizetype position, qreal x) const;
    // Where the caret at position is drawn, from the left of its row.
    qreal xOf(qsizetype position) const;
    // The word at position (or the run of spaces or the mark there): start and end.
    std::pair<qsizetype, qsizetype> wordAt(qsizetype position) const;

private:
    const TextBuffer &buffer_;
    LineLayouts &layouts_;
};
