#include "editor/drop_target.h"

#include "editor/view_model.h"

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
    const qsizetype at = model_.positionAt(event->position());
    const bool ownSelection = event->source() == &view_ && model_.hasSelection() &&
                              model_.selectionStart() < at && at < model_.selectionEnd();
    caret_ = ownSelection ? -1 : at;
    model_.repaintAll();
    if (ownSelection)
        event->ignore();
    else
        event->acceptProposedAction();
}

void DropTarget::leave()
{
    caret_ = -1;
    model_.repaintAll();
}

void DropTarget::drop(QDropEvent *event)
{
    caret_ = -1;
    const QMimeData *mime = event->mimeData();
    if (!mime || !mime->hasText()) {
        event->ignore();
        return;
    }
    const qsizetype at = model_.positionAt(event->position());
    const bool own = event->source() == &view_ && model_.hasSelection();
    const qsizetype from = model_.selectionStart(), count = model_.selectionLength();
    // Into the dragged text itself: nothing to do, and nothing for the drag to take away.
    if (own && at > from && at < from + count) {
        event->ignore();
        return;
    }
    model_.closeStep();
    if (own && event->dropAction() == Qt::MoveAction) {
        // The text itself moves, each line break with its own ending; dropped at either end
        // of where it was, it stays.
        if (!model_.moveText(from, count, at))
            model_.repaintAll();
    } else {
        const QString text = normalizeLineBreaks(mime->text());
        model_.edit(at, 0, text, UndoHistory::Kind::Separate);
        model_.setCaretAndAnchor(at + text.size(), at);
    }
    event->acceptProposedAction();
}
