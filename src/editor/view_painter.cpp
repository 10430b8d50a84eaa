/*
 * Draws the text piece by piece from the top of the view down, as far as it falls in the clip.
 * ViewTop gives the first piece, the offset and the piece heights, the layouts give the text ready
 * to draw, and y carries the place on the viewport from one piece to the next. Each piece is drawn
 * in layers: text with marks and selection, then swatches, a selected break and the carets.
 */
#include "editor/view_painter.h"

#include "editor/swatch_room.h"
#include "editor/view_model.h"

#include <QPainter>
#include <QPalette>

namespace {

// A selected line break shows as a space's width after the line.
void paintSelectedBreak(QPainter &painter, const ViewModel &model, const QTextLayout &layout,
                        QPointF origin, const QBrush &brush)
{
    if (layout.lineCount() == 0)
        return;
    // The break belongs after the last row; naturalTextWidth is the width of the text itself, so
    // the block touches the text however wide the row is.
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    painter.fillRect(QRectF(origin.x() + last.naturalTextWidth(), origin.y() + last.y(),
                            model.fontMetrics().horizontalAdvance(u' '), last.height()),
                     brush);
}

} // namespace

qsizetype paintView(QPainter &painter, const ViewModel &model, const QPalette &colours,
                    const QRectF &clip, ShownCarets carets)
{
    // The layouts are a cache: a piece not laid out yet is laid out here.
    LineLayouts &layouts = model.layouts();
    const ViewTop &top = model.top();
    const qreal height = model.viewportSize().height();
    QTextCharFormat selected;
    // The Active group is named outright, so the selection keeps these colours when the palette's
    // current group is another one.
    selected.setBackground(colours.brush(QPalette::Active, QPalette::Highlight));
    selected.setForeground(colours.brush(QPalette::Active, QPalette::HighlightedText));
    const qsizetype selFrom = model.selectionStart();
    const qsizetype selTo = model.selectionEnd();
    painter.setPen(colours.color(QPalette::Text));
    const LinePiece caretPiece = layouts.pieceAt(model.caret());
    LinePiece piece = top.piece();
    // With an offset of 30 the first piece starts at -30. Pieces above the clip are walked too,
    // because their heights place the ones below.
    for (qreal y = -top.offset(); y < height;) {
        const qreal pieceBottom = y + top.pieceHeight(piece);
        const QTextLayout &layout = layouts.layout(piece);
        // A first row that goes on from the piece before is drawn on that piece's last row.
        if (pieceBottom > clip.top() && y + joinedRowReach(layout) < clip.bottom()) {
            const QPointF origin(ViewModel::Margin, y + ViewTop::textTop(piece));
            QList<QTextLayout::FormatRange> selections;
            // The marks first: the selection is drawn over them.
            if (PieceMarks *marks = model.pieceMarks())
                marks->marksOf(piece, selections);
            if (selFrom < piece.end() && piece.start < selTo) {
                // Layout positions count from the piece's start: for a piece from 100 to 180 and a
                // selection from 90 to 120, this gives 0 to 20.
                const qsizetype from = std::max(selFrom, piece.start) - piece.start;
                const qsizetype to = std::min(selTo, piece.end()) - piece.start;
                selections.append({int(from), int(to - from), selected});
            }
            layout.draw(&painter, origin, selections, clip);
            paintSwatches(painter, layout, origin, colours.color(QPalette::Text));
            const bool endsLine = piece.end() == model.buffer().lineEnd(piece.line);
            // The break sits at piece.end(), so the selection must reach past it: for a line
            // ending at 180, one up to 180 leaves the break out and one up to 181 takes it in. An
            // empty line shows its selection only here.
            if (endsLine && selFrom <= piece.end() && piece.end() < selTo)
                paintSelectedBreak(painter, model, layout, origin, selected.background());
            // The layout also holds text still being composed, so the cursor's place within that
            // is added.
            if (carets.caret && piece == caretPiece)
                layout.drawCursor(&painter, origin,
                                  int(model.caret() - piece.start) + model.preeditCursor(), 1);
            if (carets.drop >= 0 && layouts.pieceAt(carets.drop) == piece)
                layout.drawCursor(&painter, origin, int(carets.drop - piece.start), 1);
        }
        if (layouts.isLastPiece(piece))
            break;
        y = pieceBottom;
        piece = layouts.nextPiece(piece);
    }
    return piece.end();
}
