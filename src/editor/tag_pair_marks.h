#pragma once

#include "editor/buffer_page_text.h"
#include "editor/piece_marks.h"
#include "html/tag_pairs.h"

#include <QBasicTimer>
#include <QObject>
#include <QTextCharFormat>
#include <optional>

// The tag pair at the caret and the marks on unclosed, unopened and crossed tags in an editor
// box, drawn at paint time over the lines on screen. The pairs of the page are worked out from
// the box's buffer after each edit, in slices while the program is idle; once settled, the
// pair at the caret and the marks on screen are painted again where they changed.
class TagPairMarks : public QObject, public PieceMarks
{
    Q_OBJECT
public:
    // Marks the box until destroyed; a child of the box.
    explicit TagPairMarks(MarkedView &box);
    ~TagPairMarks() override;

    bool settling() const { return settler_.isActive(); }
    // The pair drawn at the caret, if any.
    std::optional<TagPair> shownPair() const { return pair_; }
    qsizetype memoryUse() const { return pairs_.memoryUse(); }
    // Where the lexer stands as the pairs are read, for the colouring to take.
    void setPlaceRead(TagPairs::PlaceRead placeRead) { pairs_.setPlaceRead(std::move(placeRead)); }
    // The marks drawn on the text from from to to.
    QList<TagMark> marksIn(qsizetype from, qsizetype to) { return pairs_.marksIn(from, to); }

    void textChanged(qsizetype from, qsizetype removed, qsizetype added) override;
    void textReplaced() override;
    void caretMoved(qsizetype caret) override;
    void marksOf(const LinePiece &piece, QList<QTextLayout::FormatRange> &ranges) override;
    QList<TagMark> marksAt(qsizetype position) override;
    void detached() override;

protected:
    void timerEvent(QTimerEvent *event) override;
    // A palette change of the box: the colours are chosen again for its background.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeColours();
    void settleLater();
    // After settling: the pair at the caret, and the marks on screen where they changed.
    void showSettled();
    void repaintPair(const std::optional<TagPair> &pair);

    MarkedView *box_;
    BufferPageText text_;
    TagPairs pairs_;
    QTextCharFormat pairFormat_;
    QTextCharFormat markFormat_;
    std::optional<TagPair> pair_;
    // The marks on screen when last settled, moved with the text since.
    QList<TagMark> shownMarks_;
    // The marks of a stretch from the first piece painted on, so that a paint asks the pairs
    // once rather than for every piece; forgotten at every change.
    QList<TagMark> paintMarks_;
    qsizetype paintFrom_ = 0;
    qsizetype paintTo_ = -1;
    QBasicTimer settler_;
};

// Switches the pair and the marks of the box on or off, as setHtmlColouring does the colours.
void setTagPairMarks(MarkedView &box, bool on);
