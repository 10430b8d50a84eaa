#pragma once

#include <QtGlobal>

class LineFormatter;
class QFont;
class QObject;
class TextBuffer;

// What colours a view's lines needs of the view: its text, the hook for the formats of the
// pieces it lays out, and a repaint where those formats changed. The view checks the formats
// below each edit on screen again by itself.
class ColouredView
{
public:
    // What the colouring is a child of, to go with the view; it is told the view's palette
    // changes.
    virtual QObject &viewObject() = 0;
    // What the lines are drawn on, as 0xRRGGBB.
    virtual quint32 background() const = 0;
    // What the lines are drawn in.
    virtual QFont textFont() const = 0;
    virtual const TextBuffer &buffer() const = 0;
    // Colours for the lines being drawn (not owned); null for none.
    virtual void setLineFormatter(LineFormatter *formatter) = 0;
    // The formatter's formats of the text from from to to may have changed: the pieces on
    // screen whose formats did are laid out and painted again.
    virtual void refreshFormats(qsizetype from, qsizetype to) = 0;

protected:
    ~ColouredView() = default;
};
