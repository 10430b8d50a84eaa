#pragma once

#include "editor/coloured_view.h"
#include "editor/line_layouts.h"
#include "html/html_line_states.h"

#include <QBasicTimer>
#include <QObject>
#include <QTextCharFormat>
#include <array>
#include <limits>
#include <vector>

class TextBuffer;

// The colouring of the HTML in an editor box: the formats of the pieces the view lays out,
// lexed from the state at the start of their line, which is worked out when first asked for
// and kept (HtmlLineStates), and read from the box's buffer without moving its gap.
//
// No key waits for more than a few thousand lines of it. A piece whose state is further away
// is drawn from a guess (the lexer starting afresh a little above it, which is right unless
// something opened far above is still open); while such a piece is on screen, the states
// above it are worked out in slices whenever the program is idle, and then the pieces whose
// colours differ are painted again. A line too long to lay out at once keeps places every
// thousand characters or so to lex on from, so a piece of it costs about what it shows.
class HtmlColouring : public QObject, public LineFormatter
{
    Q_OBJECT
public:
    // Colours the box's lines until destroyed or replaced; a child of the box.
    explicit HtmlColouring(ColouredView &box);
    ~HtmlColouring() override;

    // Whether states are being worked out in the background.
    bool settling() const { return settler_.isActive(); }

    // A place where lexing the page as it is now stands, found by another reader going down
    // it (the tag pairs): at a line's start, along a long line, or at the page's end. Taken
    // where it is the next state to work out, so that once that reader is through, a jump
    // anywhere finds what it needs known.
    void placeRead(qsizetype position, HtmlLineState state, bool lineStart);

    qsizetype textChanged(qsizetype from, qsizetype removed, qsizetype added) override;
    void textReplaced() override;
    quint64 stamp(const LinePiece &piece) override;
    LineFormats formats(const LinePiece &piece) override;
    void shownProvisional(qsizetype from, qsizetype to) override;
    void detached() override;

protected:
    void timerEvent(QTimerEvent *event) override;
    // A palette change of the box: the colours are chosen again for its background.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Where lexing a piece begins, as a place in its line.
    struct Start
    {
        HtmlLinePlace place;
        bool provisional = false;
        quint64 stamp = 0;
        // A place a step before, for the colour values: the attribute a value belongs to may
        // be named before place.
        HtmlLinePlace earlier;
    };
    // A line too long to be laid out whole, with places along it to lex from. The places
    // follow from its text and the state at its start; the id changes whenever they may have.
    struct LongLine
    {
        qsizetype start = 0;
        qsizetype end = 0;
        HtmlLineState state;
        quint32 id = 0;
        std::vector<HtmlLinePlace> places; // the first at the line's start, in order
        bool complete = false;             // the last place is the line's end
        qsizetype reading = 0; // how far the next step reads from the last place, at least
    };
    // Guessed states of a block of lines, lexed from the block's first line.
    struct GuessedBlock
    {
        qsizetype first = 0;
        std::vector<HtmlLineState> states;
    };
    struct Range
    {
        qsizetype from = 0;
        qsizetype to = 0;
    };

    // The formats of each kind of span, in colours that read on background.
    void takeColours(quint32 background);
    Start startOf(const LinePiece &piece);
    // The state at the start of line, and whether it is a guess.
    std::pair<HtmlLineState, bool> lineState(qsizetype line);
    HtmlLineState guessedState(qsizetype line);
    LongLine &longLine(qsizetype line, HtmlLineState state);
    LongLine newLongLine(qsizetype line, HtmlLineState state);
    // Adds places along line until one is at or after offset, reading at most budget
    // characters (and what is read is taken off it), or at least one step when overrun is
    // allowed; whether they reach offset.
    bool extendPlaces(LongLine &line, qsizetype offset, qsizetype &budget, bool overrun);
    QStringView lineText(qsizetype line, QString &scratch) const;
    qsizetype lineLength(qsizetype line) const;
    // Works states and places out towards the first range wanted, within a slice's budget.
    void settleSlice();

    ColouredView *box_;
    const TextBuffer &buffer_;
    QString lineScratch_;
    QString pieceScratch_;
    HtmlLineStates states_;
    std::array<QTextCharFormat, HtmlSpanKindCount> kinds_;
    QList<HtmlSpan> spans_;
    std::vector<GuessedBlock> guesses_;
    std::vector<LongLine> longLines_; // the one used last first
    quint32 nextId_ = 1;
    // Lines from here on are not worked out on demand until the next edit: an ask found them
    // too far away.
    qsizetype reachLimit_ = std::numeric_limits<qsizetype>::max();
    // Whether formats were given from a guess since every state was last known.
    bool guessedSince_ = false;
    // The text shown with provisional formats, first come first.
    std::vector<Range> wanted_;
    QBasicTimer settler_;
};

// Switches the colouring of the box's HTML on or off. It is always on in the program; this is
// for comparing with the box without it.
void setHtmlColouring(ColouredView &box, bool on);
