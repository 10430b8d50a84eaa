#include "editor/drop_target.h"

#include "editor/editor_box.h"

#include <QDropEvent>
#include <QMimeData>

void DropTarget::enter(QDragEnterEvent *event)
{
    if (event->mimeData() && event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void DropTarget::move(QDragMoveEvent *event)
{
    if (!event->mimeData() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    const qsizetype at = box_.positionAt(event->position());
    const bool ownSelection = event->source() == &box_ && box_.caret_ != box_.anchor_ &&
                              box_.selectionStart() < at &&
                              at < box_.selectionStart() + box_.selectionLength();
    caret_ = ownSelection ? -1 : at;
    box_.viewport()->update();
    if (ownSelection)
        event->ignore();
    else
        event->acceptProposedAction();
}

void DropTarget::leave()
{
    caret_ = -1;
    box_.viewport()->update();
}

void DropTarget::drop(QDropEvent *event)
{
    caret_ = -1;
    const QMimeData *mime = event->mimeData();
    if (!mime || !mime->hasText()) {
        event->ignore();
        return;
    }
    qsizetype at = box_.positionAt(event->position());
    const QString text = normalizeLineBreaks(mime->text());
    const bool move = event->source() == &box_ && event->dropAction() == Qt::MoveAction;
    box_.history_.closeStep();
    if (move && box_.caret_ != box_.anchor_) {
        const qsizetype from = box_.selectionStart(), count = box_.selectionLength();
        if (at > from && at < from + count) {
            event->ignore();
            return;
        }
        box_.edit(from, count, u"", UndoHistory::Kind::Separate);
        if (at >= from + count)
            at -= count;
    }
    box_.edit(at, 0, text, UndoHistory::Kind::Separate);
    box_.setCaretAndAnchor(at + text.size(), at);
    event->acceptProposedAction();
}
