#pragma once

#include <QtGlobal>

class QRect;
class QString;

// What the view model tells the widget it belongs to: what to paint again, and what changed
// for those who listen (signals, screen readers).
class ViewEvents
{
public:
    // Paints again what lies in rect of the viewport, or all of it.
    virtual void repaintArea(const QRect &rect) = 0;
    virtual void repaintAll() = 0;
    // The top of the view or the length of the text changed: the scroll bar follows.
    virtual void viewMoved() = 0;
    // Caret and anchor were set (the caret shows again at once); whether the caret moved and
    // whether what is selected changed.
    virtual void caretPlaced(bool moved, bool selectionMoved) = 0;
    // The buffer changed and the view followed: removed characters at from went and added came.
    virtual void textEdited(qsizetype from, qsizetype removed, qsizetype added) = 0;
    // Whether a screen reader listens, to hear what an edit removed and added.
    virtual bool screenReaderListens() const = 0;
    virtual void editToScreenReader(qsizetype from, const QString &removed, qsizetype added) = 0;
    // The text changed in a way told as a whole.
    virtual void textChangedToScreenReader() = 0;
    // The edit is done: caret, selection and view are where it leaves them.
    virtual void editDone() = 0;
    // The buffer holds a new text as a whole, the caret and the view at its start.
    virtual void textLoaded() = 0;

protected:
    ~ViewEvents() = default;
};
