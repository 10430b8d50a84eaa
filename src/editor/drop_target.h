#pragma once

#include <QtGlobal>

class EditorBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;

// An editor box as the target of a drag: plain text is taken, shown by a caret where it would
// go, and put in there; the box's own selection dropped elsewhere in it moves there.
class DropTarget
{
public:
    explicit DropTarget(EditorBox &box) : box_(box) {}

    void enter(QDragEnterEvent *event);
    void move(QDragMoveEvent *event);
    void leave();
    void drop(QDropEvent *event);
    // Where the dragged text would go, or -1.
    qsizetype caret() const { return caret_; }

private:
    EditorBox &box_;
    qsizetype caret_ = -1;
};
