#pragma once

#include <QtGlobal>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QObject;
class ViewModel;

// The editor view as the target of a drag: plain text is taken, shown by a caret where it
// would go, and put in there; the view's own selection dropped elsewhere in it moves there,
// or is copied there with Ctrl held, as one step of the undo history.
class DropTarget
{
public:
    // view: the widget, which a drag of the view's own selection comes from.
    DropTarget(ViewModel &model, const QObject &view) : model_(model), view_(view) {}

    void enter(QDragEnterEvent *event);
    void move(QDragMoveEvent *event);
    void leave();
    void drop(QDropEvent *event);
    // Where the dragged text would go, or -1.
    qsizetype caret() const { return caret_; }

private:
    ViewModel &model_;
    const QObject &view_;
    qsizetype caret_ = -1;
};
