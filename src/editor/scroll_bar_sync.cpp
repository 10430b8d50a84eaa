#include "editor/scroll_bar_sync.h"

#include "editor/view_top.h"
#include "text/text_buffer.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextLayout>

void ScrollBarSync::follow()
{
    // The unit grows with the page, so that typing seldom changes the range and the bar is
    // seldom painted again.
    const qsizetype length = buffer_.length();
    if (length / unit_ > 8192 || (unit_ > 1 && length / unit_ < 2048))
        unit_ = std::max(qsizetype(1), length / 4096);
    const auto [lastStart, lastOffset] = top_.last();
    const auto value = [this](qsizetype start, qreal offset) {
        const LinePiece piece = layouts_.pieceAt(start);
        const qreal height = top_.pieceHeight(piece);
        const qsizetype at =
            start + (height > 0 ? qsizetype(offset / height * qreal(piece.length)) : 0);
        return int(at / unit_);
    };
    // A page is the characters on screen, a step those of an average row there.
    qsizetype shown = 0;
    int rows = 0;
    LinePiece piece = top_.piece();
    for (qreal y = -top_.offset(); y < area_.viewport()->height();) {
        shown += piece.length + 1;
        // A first row that goes on from the piece before is one row with that one.
        rows += layouts_.layout(piece).lineCount() - (layouts_.joinsPrevious(piece) ? 1 : 0);
        if (layouts_.isLastPiece(piece))
            break;
        y += top_.pieceHeight(piece);
        piece = layouts_.nextPiece(piece);
    }
    const int maximum = value(lastStart, lastOffset);
    const int pageStep = int(std::max(qsizetype(1), shown / unit_));
    const int singleStep = int(std::max(qsizetype(1), shown / std::max(1, rows) / unit_));
    const int top = value(top_.start(), top_.offset());
    QScrollBar *bar = area_.verticalScrollBar();
    const QSignalBlocker quiet(bar);
    following_ = true;
    if (bar->maximum() != maximum || bar->minimum() != 0)
        bar->setRange(0, maximum);
    if (bar->pageStep() != pageStep)
        bar->setPageStep(pageStep);
    if (bar->singleStep() != singleStep)
        bar->setSingleStep(singleStep);
    if (bar->value() != top)
        bar->setValue(top);
    following_ = false;
}

bool ScrollBarSync::barMoved()
{
    if (following_)
        return false;
    const qsizetype at = std::clamp(qsizetype(area_.verticalScrollBar()->value()) * unit_,
                                    qsizetype(0), buffer_.length());
    const LinePiece piece = layouts_.pieceAt(at);
    const QTextLayout &layout = layouts_.layout(piece);
    const QTextLine row = layout.lineForTextPosition(int(at - piece.start));
    const qreal offset = piece.start == at || !row.isValid()
                             ? 0
                             : std::max(qreal(0), ViewTop::textTop(piece) + row.y());
    // The bar keeps the value it was given, so the view does not move under the user's hand.
    top_.placeWithin(piece.start, offset);
    return true;
}
