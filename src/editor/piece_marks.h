#pragma once

#include "editor/coloured_view.h"
#include "html/tag_marks.h"

#include <QList>
#include <QTextLayout>

struct LinePiece;

// What is drawn over a view's text at paint time, beside the colouring and the selection
// (the tag pair at the caret, the marks on mistaken tags): extra formats that cost no layout.
// It hears every change of the text and every move of the caret from the view model.
class PieceMarks
{
public:
    virtual ~PieceMarks() = default;
    // After removed characters at from were replaced by added ones; reads no text.
    virtual void textChanged(qsizetype from, qsizetype removed, qsizetype added) = 0;
    // A new text as a whole.
    virtual void textReplaced() = 0;
    virtual void caretMoved(qsizetype caret) = 0;
    // The formats drawn over piece, at positions within it, appended to ranges.
    virtual void marksOf(const LinePiece &piece, QList<QTextLayout::FormatRange> &ranges) = 0;
    // The marks whose names touch position.
    virtual QList<TagMark> marksAt(qsizetype position) = 0;
    // The view no longer asks for anything.
    virtual void detached() {}
};

// What marks need of the view they are drawn on, beyond what its colours need.
class MarkedView : public ColouredView
{
public:
    // The colour of plain text, as 0xRRGGBB.
    virtual quint32 foreground() const = 0;
    virtual qsizetype caretPosition() const = 0;
    // The marks drawn (not owned); null for none.
    virtual void setPieceMarks(PieceMarks *marks) = 0;
    // The rows holding the text from from to to are painted again, where on screen.
    virtual void repaintText(qsizetype from, qsizetype to) = 0;
    // The text on screen as last painted.
    virtual std::pair<qsizetype, qsizetype> shownText() const = 0;
    virtual void repaintAllText() = 0;

protected:
    ~MarkedView() = default;
};
