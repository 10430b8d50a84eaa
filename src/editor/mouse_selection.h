#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPoint>

class QAbstractScrollArea;
class QMimeData;
class QMouseEvent;
class ViewModel;

// What the mouse does in the editor view: a press places the caret or, with Shift, extends the
// selection; a double click selects a word and a third click the line, and dragging on
// extends by characters, words or lines, scrolling while the pointer is beyond the view; a
// press inside the selection may begin a drag of its text; the middle button pastes the X11
// primary selection. The auto-scroll timer's events go to the view's widget, which hands them
// back through autoScroll().
class MouseSelection
{
public:
    MouseSelection(ViewModel &model, QAbstractScrollArea &view) : model_(model), view_(view) {}

    void press(QMouseEvent *event);
    void doubleClick(QMouseEvent *event);
    void move(QMouseEvent *event);
    void release(QMouseEvent *event);
    // Whether timerId is the auto-scroll's; the view scrolled and the selection followed then.
    bool autoScroll(int timerId);

private:
    // How a drag extends the selection.
    enum class SelectBy { Nothing, Character, Word, Line };

    void extend(qsizetype position);
    void pasteAt(const QMimeData *source, qsizetype at);

    ViewModel &model_;
    // The widget: the source of drags out, and the receiver of the auto-scroll's timer.
    QAbstractScrollArea &view_;
    QBasicTimer autoScroll_;
    QPoint point_;
    SelectBy selectBy_ = SelectBy::Nothing;
    // The word or line the selection by words or lines began on.
    qsizetype selectFrom_ = 0, selectTo_ = 0;
    // A press inside the selection that may begin a drag.
    bool mayDrag_ = false;
    QPoint pressPoint_;
    QElapsedTimer sinceDoubleClick_;
    QPoint doubleClickPoint_;
};
