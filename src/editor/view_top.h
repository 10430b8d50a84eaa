#pragma once

#include "editor/line_layouts.h"

#include <QPointF>
#include <QRectF>
#include <optional>
#include <utility>

class QWidget;
class TextBuffer;

// Where an editor box's view begins: the piece of a line at the viewport's top edge and how far
// that piece reaches above it, always the top of a row. From there it finds where pieces, rows
// and positions are on the viewport. The viewport's size is read each time, as the box resizes
// it; the box repaints and follows with its scroll bar when a move here says the top moved.
class ViewTop
{
public:
    // The blank around the text.
    static constexpr qreal Margin = 4;

    ViewTop(const TextBuffer &buffer, LineLayouts &layouts, const QWidget &viewport)
        : buffer_(buffer), layouts_(layouts), viewport_(viewport)
    {
    }

    qsizetype start() const { return start_; }
    qreal offset() const { return offset_; }
    LinePiece piece() const { return layouts_.pieceAt(start_); }
    // The blank above the text, which belongs to the first piece.
    static qreal textTop(const LinePiece &piece) { return piece.start == 0 ? Margin : 0; }
    // The room a piece takes, with the blank above the first and below the last.
    qreal pieceHeight(const LinePiece &piece) const
    {
        return layouts_.height(piece) + textTop(piece) + (layouts_.isLastPiece(piece) ? Margin : 0);
    }
    // Where piece begins on the viewport, when it is on screen.
    std::optional<qreal> pieceTop(const LinePiece &piece) const;
    // Where the row of position is on the viewport, when it is on screen; shift counts the
    // characters of composed text the layout holds before position.
    std::optional<QRectF> rowRect(qsizetype position, int shift = 0) const;
    // The position shown at point of the viewport (the nearest one).
    qsizetype positionAt(QPointF point) const;
    // The top at offset into the piece at pieceStart moved to the top of the row it falls in,
    // or with up to that of the next row.
    std::pair<qsizetype, qreal> rowAligned(qsizetype pieceStart, qreal offset, bool up) const;
    // The furthest top: the end of the text at the bottom of the viewport.
    std::pair<qsizetype, qreal> last() const;

    // Each of these gives whether the top moved.
    bool setTop(qsizetype pieceStart, qreal offset);
    // By dy pixels (down when positive), within the text's bounds.
    bool scrollBy(qreal dy);
    // Wheel or touchpad movement of pixels (down when positive): the view moves by whole rows
    // of rowHeight once the movement adds up to one.
    bool scrollByWheel(qreal pixels, qreal rowHeight);
    // The row of position on screen: at the top edge when it was above the view, at the bottom
    // edge when it was below; shift as for rowRect.
    bool ensureVisible(qsizetype position, int shift);

    // The top at pieceStart and offset as given (the row the scroll bar stands for), but no
    // further than the last top.
    void placeWithin(qsizetype pieceStart, qreal offset);
    // A new text: the view at its start.
    void reset();
    // The text changed at from: the top stays on the text it showed; when that text went, on
    // the change.
    void textChanged(qsizetype from, qsizetype removed, qsizetype added);
    // The pieces were cut anew (the width changed): the top at the start of its piece.
    void piecesChanged();
    // The top piece was laid out again at another height: the top on a row of it.
    void topPieceResized();

private:
    qreal height() const;

    const TextBuffer &buffer_;
    LineLayouts &layouts_;
    const QWidget &viewport_;
    qsizetype start_ = 0;
    qreal offset_ = 0;
    // Pixels of wheel or touchpad movement not yet a whole row.
    qreal wheelPixels_ = 0;
};
