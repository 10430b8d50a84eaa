/*
 * Works out caret targets without keeping a caret of its own: each move takes a buffer position
 * and returns another. A line of text is laid out in one or more pieces, so a move finds the piece
 * that holds the position, asks its QTextLayout with an index counted from the piece's start, and
 * adds that start back to the answer. A row may run on from one piece into the next, so the row
 * moves first go to the row's first or last part.
 */
#include "editor/caret_moves.h"

#include "editor/line_layouts.h"
#include "text/text_buffer.h"

#include <QTextBoundaryFinder>

qsizetype CaretMoves::nextCharacter(qsizetype position) const
{
    if (position >= buffer_.length())
        return buffer_.length();
    const LinePiece piece = layouts_.pieceAt(position);
    // Relies on pieceAt() giving the later piece where two pieces of a line meet, so that the end
    // of a piece is met at the end of the line.
    if (position == piece.end())
        return position + 1; // over the line break
    const QTextLayout &layout = layouts_.layout(piece);
    // With a piece starting at 100 and a surrogate pair at 103, index 3 moves to 5 and the result
    // is 105.
    return piece.start + layout.nextCursorPosition(int(position - piece.start));
}

qsizetype CaretMoves::previousCharacter(qsizetype position) const
{
    if (position <= 0)
        return 0;
    LinePiece piece = layouts_.pieceAt(position);
    // At the start of a later piece of the same line there is no break to cross: the piece before
    // is taken, and the step goes back from its end.
    if (position == piece.start) {
        if (position == buffer_.lineStart(piece.line))
            return position - 1; // over the line break
        piece = layouts_.previousPiece(piece);
    }
    const QTextLayout &layout = layouts_.layout(piece);
    return piece.start + layout.previousCursorPosition(int(position - piece.start));
}

// A word move crosses at most one line break and then stops, even if the next line begins with
// spaces; within a line it looks no farther than the end of the piece.
qsizetype CaretMoves::nextWord(qsizetype position) const
{
    if (position >= buffer_.length())
        return buffer_.length();
    const LinePiece piece = layouts_.pieceAt(position);
    if (position == piece.end())
        return position + 1;
    const QTextLayout &layout = layouts_.layout(piece);
    return piece.start +
           layout.nextCursorPosition(int(position - piece.start), QTextLayout::SkipWords);
}

qsizetype CaretMoves::previousWord(qsizetype position) const
{
    if (position <= 0)
        return 0;
    LinePiece piece = layouts_.pieceAt(position);
    if (position == piece.start) {
        if (position == buffer_.lineStart(piece.line))
            return position - 1;
        piece = layouts_.previousPiece(piece);
    }
    const QTextLayout &layout = layouts_.layout(piece);
    return piece.start +
           layout.previousCursorPosition(int(position - piece.start), QTextLayout::SkipWords);
}

qsizetype CaretMoves::rowStart(qsizetype position) const
{
    // A row may begin in a piece before the one position is in.
    const PieceRow head = layouts_.rowHead(layouts_.rowOf(position));
    const QTextLine row = layouts_.layout(head.piece).lineAt(head.index);
    // A layout without lines gives an invalid row; the piece's own start stands in for it.
    return row.isValid() ? head.piece.start + row.textStart() : head.piece.start;
}

qsizetype CaretMoves::rowEnd(qsizetype position) const
{
    // ... and end in one after it.
    PieceRow tail = layouts_.rowOf(position);
    while (const std::optional<PieceRow> next = layouts_.nextPart(tail))
        tail = *next;
    return layouts_.rowEnd(tail);
}

qsizetype CaretMoves::rowBelow(qsizetype position, qreal x) const
{
    PieceRow tail = layouts_.rowOf(position);
    while (const std::optional<PieceRow> next = layouts_.nextPart(tail))
        tail = *next;
    if (tail.index + 1 < layouts_.layout(tail.piece).lineCount())
        return layouts_.positionInRow({tail.piece, tail.index + 1}, x);
    if (layouts_.isLastPiece(tail.piece))
        return -1;
    return layouts_.positionInRow({layouts_.nextPiece(tail.piece), 0}, x);
}

qsizetype CaretMoves::rowAbove(qsizetype position, qreal x) const
{
    const PieceRow head = layouts_.rowHead(layouts_.rowOf(position));
    if (head.index > 0)
        return layouts_.positionInRow(layouts_.rowHead({head.piece, head.index - 1}), x);
    if (layouts_.isFirstPiece(head.piece))
        return -1;
    const LinePiece previous = layouts_.previousPiece(head.piece);
    const int last = std::max(0, layouts_.layout(previous).lineCount() - 1);
    // The last line of the piece before may itself continue a row begun earlier, so its head is
    // looked up again.
    return layouts_.positionInRow(layouts_.rowHead({previous, last}), x);
}

qreal CaretMoves::xOf(qsizetype position) const
{
    const LinePiece piece = layouts_.pieceAt(position);
    const QTextLayout &layout = layouts_.layout(piece);
    const int index = int(position - piece.start);
    const QTextLine row = layout.lineForTextPosition(index);
    return row.isValid() ? row.cursorToX(index) : 0;
}

std::pair<qsizetype, qsizetype> CaretMoves::wordAt(qsizetype position) const
{
    const LinePiece piece = layouts_.pieceAt(position);
    const QString &text = layouts_.layout(piece).text();
    if (text.isEmpty())
        return {position, position};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    // A position behind the last character counts as on it: in "one two", 7 becomes index 6, and
    // the word found runs from 4 to 7.
    const qsizetype index = std::min(position - piece.start, qsizetype(text.size()) - 1);
    finder.setPosition(index);
    const qsizetype start =
        finder.isAtBoundary() ? index : std::max(finder.toPreviousBoundary(), qsizetype(0));
    finder.setPosition(index);
    const qsizetype end = finder.toNextBoundary();
    return {piece.start + start, piece.start + (end < 0 ? text.size() : end)};
}
