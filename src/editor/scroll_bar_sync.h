#pragma once

#include <QtGlobal>

class LineLayouts;
class QAbstractScrollArea;
class TextBuffer;
class ViewTop;

// The editor box's scroll bar and its view kept in step. The bar counts characters, a unit of
// them to a step: a piece takes room by its length, about as wrapped text takes rows, so only
// the last screen is laid out for the bar's range.
class ScrollBarSync
{
public:
    ScrollBarSync(QAbstractScrollArea &area, ViewTop &top, const TextBuffer &buffer,
                  LineLayouts &layouts)
        : area_(area), top_(top), buffer_(buffer), layouts_(layouts)
    {
    }

    // The bar follows the view, without moving the view again.
    void follow();
    // The bar's value changed: the view's top to the row at it, and true; false when it was
    // the bar following the view.
    bool barMoved();

private:
    QAbstractScrollArea &area_;
    ViewTop &top_;
    const TextBuffer &buffer_;
    LineLayouts &layouts_;
    // Characters to a step of the scroll bar.
    qsizetype unit_ = 1;
    // Set while the scroll bar follows the view.
    bool following_ = false;
};
