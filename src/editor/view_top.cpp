/*
 * Keeps the top of the view as a piece start and a pixel offset into that piece, and finds
 * everything else by walking pieces from there and adding up their heights. Lookups walk down from
 * the top; moves work out a new piece and offset, walking back over earlier pieces where needed,
 * and hand them to setTop, which aligns them to a row and holds them at the furthest top. After an
 * edit or a new layout the stored pair has to be mended before it is used again, as start_ must
 * begin a piece.
 */
#include "editor/view_top.h"

#include "text/text_buffer.h"

#include <QTextLayout>
#include <QWidget>
#include <cmath>
#include <tuple>

qreal ViewTop::height() const
{
    return viewport_.height();
}

// Adds up heights from the top piece until target's start is reached, giving up at the bottom
// edge, so a far target costs no more than a screen of pieces. With an offset of 10 and a first
// piece 40 high, the second begins at 30. The closing comparison turns down a target that is not a
// piece as the text is cut now.
std::optional<qreal> ViewTop::pieceTop(const LinePiece &target) const
{
    if (target.start < start_)
        return std::nullopt;
    const qreal bottom = height();
    LinePiece piece = this->piece();
    qreal y = -offset_;
    while (piece.start < target.start) {
        y += pieceHeight(piece);
        if (y >= bottom || layouts_.isLastPiece(piece))
            return std::nullopt;
        piece = layouts_.nextPiece(piece);
    }
    return piece == target ? std::optional<qreal>(y) : std::nullopt;
}

std::optional<QRectF> ViewTop::rowRect(qsizetype position, int shift) const
{
    const LinePiece piece = layouts_.pieceAt(position);
    const std::optional<qreal> pieceY = pieceTop(piece);
    if (!pieceY)
        return std::nullopt;
    const qreal bottom = height();
    const qreal y = *pieceY;
    const QTextLayout &layout = layouts_.layout(piece);
    const QTextLine row = layout.lineForTextPosition(int(position - piece.start) + shift);
    if (!row.isValid())
        return std::nullopt;
    const qreal top = y + textTop(piece) + row.y();
    // A row partly on screen still counts as shown, so ensureVisible checks the bottom edge
    // itself.
    if (top >= bottom || top + row.height() <= 0)
        return std::nullopt;
    return QRectF(Margin, top, viewport_.width() - 2 * Margin, row.height());
}

qsizetype ViewTop::positionAt(QPointF point) const
{
    LinePiece piece = this->piece();
    qreal y = -offset_;
    // A point above the top piece is taken as on its upper edge; one below the text ends up in the
    // last row, as both loops stop at the last piece and row.
    if (point.y() < y)
        point.setY(y);
    while (point.y() >= y + pieceHeight(piece) && !layouts_.isLastPiece(piece)) {
        y += pieceHeight(piece);
        piece = layouts_.nextPiece(piece);
    }
    const QTextLayout &layout = layouts_.layout(piece);
    const qreal inner = point.y() - y - textTop(piece);
    QTextLine row = layout.lineAt(0);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine candidate = layout.lineAt(i);
        row = candidate;
        if (inner < candidate.y() + candidate.height())
            break;
    }
    if (!row.isValid())
        return piece.start;
    // The row may run on into the pieces after this one.
    return layouts_.positionInRow(layouts_.rowHead({piece, row.lineNumber()}), point.x() - Margin);
}

// For rows 20 high in a piece that starts past 0, offset 25 gives 20, or with up 40. If there is
// no third row, up gives the start of the next piece.
std::pair<qsizetype, qreal> ViewTop::rowAligned(qsizetype pieceStart, qreal offset, bool up) const
{
    // The view's top edge is always at the top of a row, as the box's always was: offset
    // moves to the top of the row it falls in, or of the next one.
    const LinePiece piece = layouts_.pieceAt(pieceStart);
    const QTextLayout &layout = layouts_.layout(piece);
    const qreal inner = offset - textTop(piece);
    if (inner <= 0 || layout.lineCount() == 0)
        return {piece.start, up && offset > 0 && inner > 0 ? textTop(piece) : 0};
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine row = layout.lineAt(i);
        if (inner < row.y() + row.height()) {
            // The first row gives 0 and not its own top, so the blank above the text stays in view
            // with it.
            if (!up || inner == row.y())
                return {piece.start, i == 0 ? 0 : textTop(piece) + row.y()};
            if (i + 1 < layout.lineCount())
                return {piece.start, textTop(piece) + layout.lineAt(i + 1).y()};
            break;
        }
    }
    if (layouts_.isLastPiece(piece))
        return {piece.start, offset};
    return {layouts_.nextPiece(piece).start, 0};
}

// Walks back from the end of the text until the pieces fill the viewport; what is left over is the
// offset. Pieces adding up to 120 in a viewport of 100 give 20. A text shorter than the viewport
// gives its start.
std::pair<qsizetype, qreal> ViewTop::last() const
{
    const qreal bottom = height();
    LinePiece piece = layouts_.lastPiece(buffer_.lineCount() - 1);
    layouts_.layOutUpTo(piece, bottom);
    qreal below = pieceHeight(piece);
    while (below < bottom && !layouts_.isFirstPiece(piece)) {
        piece = layouts_.previousPiece(piece);
        layouts_.layOutUpTo(piece, bottom - below);
        below += pieceHeight(piece);
    }
    // The last row whole at the bottom, and the top on a row of its own.
    return rowAligned(piece.start, std::max(qreal(0), below - bottom), true);
}

bool ViewTop::setTop(qsizetype pieceStart, qreal offset)
{
    // Aligned before it is compared, so that a top within the last allowed row counts as that row
    // and not as past it.
    std::tie(pieceStart, offset) = rowAligned(pieceStart, offset, false);
    const auto [lastStart, lastOffset] = last();
    if (pieceStart > lastStart || (pieceStart == lastStart && offset > lastOffset)) {
        pieceStart = lastStart;
        offset = lastOffset;
    }
    if (pieceStart == start_ && offset == offset_)
        return false;
    start_ = pieceStart;
    offset_ = std::max(qreal(0), offset);
    return true;
}

bool ViewTop::scrollBy(qreal dy)
{
    LinePiece piece = this->piece();
    qreal offset = offset_ + dy;
    // Going up, each earlier piece pays off part of the negative offset: from 10 by -30 leaves
    // -20, and a previous piece 40 high makes it 20. Because setTop aligns downwards, a move down
    // by less than a row from a row's top changes nothing.
    while (offset < 0 && !layouts_.isFirstPiece(piece)) {
        piece = layouts_.previousPiece(piece);
        layouts_.layOutUpTo(piece, -offset);
        offset += pieceHeight(piece);
    }
    while (offset >= pieceHeight(piece) && !layouts_.isLastPiece(piece)) {
        offset -= pieceHeight(piece);
        piece = layouts_.nextPiece(piece);
    }
    return setTop(piece.start, std::max(qreal(0), offset));
}

bool ViewTop::scrollByWheel(qreal pixels, qreal rowHeight)
{
    wheelPixels_ += pixels;
    // trunc rounds towards zero, so both directions need a full row. With rows of 20, two
    // movements of 15 scroll one row and keep 10 for the next; movement the other way uses that up
    // first. rowHeight is the divisor and must be above zero.
    const qreal rows = std::trunc(wheelPixels_ / rowHeight);
    if (rows == 0)
        return false;
    wheelPixels_ -= rows * rowHeight;
    return scrollBy(rows * rowHeight);
}

bool ViewTop::ensureVisible(qsizetype position, int shift)
{
    const qreal bottom = height();
    if (bottom <= 0)
        return false;
    // A piece not laid out yet may be far from the view: a screen up to it is laid out first.
    layouts_.layOutUpTo(layouts_.pieceAt(position), bottom);
    // The row as it begins, in this piece or in one before it.
    const PieceRow head = layouts_.rowHead(layouts_.rowOf(position));
    const LinePiece piece = head.piece;
    const QTextLine row = layouts_.layout(piece).lineAt(head.index);
    const qreal rowTop = textTop(piece) + (row.isValid() ? row.y() : 0);
    const qreal rowBottom = rowTop + (row.isValid() ? row.height() : 0);
    if (piece.start < start_ || (piece.start == start_ && rowTop < offset_))
        return setTop(piece.start, rowTop);
    if (const std::optional<QRectF> shown = rowRect(position, shift);
        shown && shown->bottom() <= bottom)
        return false;
    // Below the view: the row at the bottom edge.
    LinePiece top = piece;
    // Negative while the viewport has room above the row: a row ending 20 into its piece, in a
    // viewport of 100, gives -80, which two earlier pieces of 40 bring to 0. Aligning up then
    // keeps the row whole at the bottom.
    qreal offset = rowBottom - bottom;
    while (offset < 0 && !layouts_.isFirstPiece(top)) {
        top = layouts_.previousPiece(top);
        layouts_.layOutUpTo(top, -offset);
        offset += pieceHeight(top);
    }
    const auto [start, aligned] = rowAligned(top.start, std::max(qreal(0), offset), true);
    return setTop(start, aligned);
}

void ViewTop::placeWithin(qsizetype pieceStart, qreal offset)
{
    start_ = pieceStart;
    offset_ = offset;
    const auto [lastStart, lastOffset] = last();
    if (start_ > lastStart || (start_ == lastStart && offset_ > lastOffset)) {
        start_ = lastStart;
        offset_ = lastOffset;
    }
}

void ViewTop::reset()
{
    start_ = 0;
    offset_ = 0;
}

// Expects the buffer to hold the new text already, since the moved start is looked up in it. With
// the top at 100, replacing 5 characters at 20 by 8 moves it to 103; removing 30 at 90 takes its
// text away and puts it at 90.
void ViewTop::textChanged(qsizetype from, qsizetype removed, qsizetype added)
{
    if (start_ > from + removed) {
        start_ += added - removed;
    } else if (start_ > from) {
        start_ = from;
        offset_ = 0;
    }
    piecesChanged();
    // At least a pixel of the piece stays below the top edge; the inner max keeps clamp's upper
    // bound from falling under its lower one.
    offset_ = std::clamp(offset_, qreal(0), std::max(qreal(0), pieceHeight(piece()) - 1));
}

void ViewTop::piecesChanged()
{
    // The text may have become shorter than the old start, hence the limit to its length.
    start_ = layouts_.pieceAt(std::min(start_, buffer_.length())).start;
}

void ViewTop::topPieceResized()
{
    // The offset is first brought inside the new height, or rowAligned would go on to the next
    // piece: at 40 in a piece now 40 high it becomes 39, then 20 with rows of 20.
    std::tie(start_, offset_) =
        rowAligned(start_, std::min(offset_, std::max(qreal(0), pieceHeight(piece()) - 1)), false);
}
