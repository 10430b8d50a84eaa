#include "editor/caret_moves.h"

#include "editor/line_layouts.h"
#include "text/text_buffer.h"

#include <QTextBoundaryFinder>

qsizetype CaretMoves::nextCharacter(qsizetype position) const
{
    if (position >= buffer_.length())
        return buffer_.length();
    const LinePiece piece = layouts_.pieceAt(position);
    if (position == piece.end())
        return position + 1; // over the line break
    const QTextLayout &layout = layouts_.layout(piece);
    return piece.start + layout.nextCursorPosition(int(position - piece.start));
}

qsizetype CaretMoves::previousCharacter(qsizetype position) const
{
    if (position <= 0)
        return 0;
    LinePiece piece = layouts_.pieceAt(position);
    if (position == piece.start) {
        if (position == buffer_.lineStart(piece.line))
            return position - 1; // over the line break
        piece = layouts_.previousPiece(piece);
    }
    const QTextLayout &layout = layouts_.layout(piece);
    return piece.start + layout.previousCursorPosition(int(position - piece.start));
}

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
    const LinePiece piece = layouts_.pieceAt(position);
    const QTextLayout &layout = layouts_.layout(piece);
    const QTextLine row = layout.lineForTextPosition(int(position - piece.start));
    return row.isValid() ? piece.start + row.textStart() : piece.start;
}

qsizetype CaretMoves::rowEnd(qsizetype position) const
{
    const LinePiece piece = layouts_.pieceAt(position);
    const QTextLayout &layout = layouts_.layout(piece);
    const QTextLine row = layout.lineForTextPosition(int(position - piece.start));
    if (!row.isValid())
        return piece.end();
    const qsizetype end = piece.start + row.textStart() + row.textLength();
    // A wrapped row ends before the character that begins the next one, else the caret
    // would show at the start of that next row.
    const bool lastRow = row.lineNumber() + 1 == layout.lineCount();
    return lastRow || row.textLength() == 0 ? end : end - 1;
}

qsizetype CaretMoves::rowBelow(qsizetype position, qreal x) const
{
    LinePiece piece = layouts_.pieceAt(position);
    const QTextLayout *layout = &layouts_.layout(piece);
    const QTextLine row = layout->lineForTextPosition(int(position - piece.start));
    int next = row.isValid() ? row.lineNumber() + 1 : layout->lineCount();
    if (next >= layout->lineCount()) {
        if (layouts_.isLastPiece(piece))
            return -1;
        piece = layouts_.nextPiece(piece);
        layout = &layouts_.layout(piece);
        next = 0;
    }
    return piece.start + layout->lineAt(next).xToCursor(x);
}

qsizetype CaretMoves::rowAbove(qsizetype position, qreal x) const
{
    LinePiece piece = layouts_.pieceAt(position);
    const QTextLayout *layout = &layouts_.layout(piece);
    const QTextLine row = layout->lineForTextPosition(int(position - piece.start));
    int previous = row.isValid() ? row.lineNumber() - 1 : -1;
    if (previous < 0) {
        if (layouts_.isFirstPiece(piece))
            return -1;
        piece = layouts_.previousPiece(piece);
        layout = &layouts_.layout(piece);
        previous = layout->lineCount() - 1;
    }
    return piece.start + layout->lineAt(previous).xToCursor(x);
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
    const qsizetype index = std::min(position - piece.start, qsizetype(text.size()) - 1);
    finder.setPosition(index);
    const qsizetype start =
        finder.isAtBoundary() ? index : std::max(finder.toPreviousBoundary(), qsizetype(0));
    finder.setPosition(index);
    const qsizetype end = finder.toNextBoundary();
    return {piece.start + start, piece.start + (end < 0 ? text.size() : end)};
}
