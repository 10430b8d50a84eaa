#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

class TextBuffer;

// One stretch of a line that is laid out on its own: a whole line, or a piece of a line too
// long to lay out at once. Positions are the buffer's; the line break is in no piece.
struct LinePiece
{
    qsizetype line = 0;
    qsizetype start = 0;
    qsizetype length = 0;

    qsizetype end() const { return start + length; }
    bool operator==(const LinePiece &) const = default;
};

// Where a piece's first row begins: x into the last row of the piece before it, which reaches
// rowHeight above the piece's top; x 0 for a row of its own.
struct PieceLead
{
    qreal x = 0;
    qreal rowHeight = 0;
    bool operator==(const PieceLead &) const = default;
};

// A row of a piece's layout. A row of the view may run on over the first row of the next
// piece (and of further ones): those are parts of the same row.
struct PieceRow
{
    LinePiece piece;
    int index = 0;
};

// The formats of a piece, at positions within it.
struct LineFormats
{
    QList<QTextLayout::FormatRange> ranges;
    // What the formats depend on beyond the piece's own text (what comes before it in the
    // page): a kept layout is checked against the formats again only when its stamp is no
    // longer the formatter's.
    quint64 stamp = 0;
    // Made from a guess of what comes before the piece, to be put right once that is known.
    bool provisional = false;
};

// What draws parts of lines in formats of their own (the colouring of markup, say). It is
// asked only for the pieces being laid out, and hears every change of the text first.
class LineFormatter
{
public:
    virtual ~LineFormatter() = default;
    // The text changed at from: removed characters went and added came. Told before any piece
    // of the new text is asked for; gives the first position whose formats may change.
    virtual qsizetype textChanged(qsizetype from, qsizetype removed, qsizetype added) = 0;
    // A new text as a whole.
    virtual void textReplaced() = 0;
    // The stamp formats(piece) would give now, without making the formats.
    virtual quint64 stamp(const LinePiece &piece) = 0;
    virtual LineFormats formats(const LinePiece &piece) = 0;
    // The text from from to to, some of it drawn with provisional formats, is on screen.
    virtual void shownProvisional(qsizetype from, qsizetype to) = 0;
    // The layouts no longer ask this formatter for anything (they went, or took another).
    virtual void detached() {}
};

// The layouts of the pieces of a text buffer that the view shows, made when first asked for
// and kept until the text under them changes, so that a repaint lays out nothing. A line up to
// a few thousand characters is one piece; a longer one is cut into pieces of about two
// thousand, so a key on a line of a million characters lays out one piece, as on a short line.
// A cut falls where a row may break (after a space, say), else between characters as the
// eye sees them, and a piece's first row goes on from the last row of the piece before it, so
// the rows are those of the whole line laid out at once. Where that row ends depends on every
// piece before it: the chain of those ends is kept for each long line, made as the pieces are
// laid out; a piece far from anything known starts from a guess (a row of its own, or what it
// was before an edit) and is put right once the piece before it is laid out.
// How far above its piece's top a piece's first row is drawn: a row of a long line that goes
// on from the piece before lies on that piece's last row (0 for every other piece).
inline qreal joinedRowReach(const QTextLayout &layout)
{
    return layout.lineCount() > 0 ? std::min(qreal(0), layout.lineAt(0).y()) : 0;
}

class LineLayouts
{
public:
    // A line this long or shorter is one piece.
    static constexpr qsizetype WholeLineLength = 4096;

    explicit LineLayouts(const TextBuffer &buffer);
    ~LineLayouts();

    void setFont(const QFont &font);
    // The width lines wrap at; 0 or less: no wrapping.
    void setWidth(qreal width);
    qreal width() const { return width_; }
    void setTabStop(qreal distance);
    void setFormatter(LineFormatter *formatter);
    LineFormatter *formatter() const { return formatter_; }
    // Text being composed by an input method, shown at position and not yet in the buffer.
    void setPreedit(qsizetype position, const QString &text,
                    const QList<QTextLayout::FormatRange> &formats);
    qsizetype preeditPosition() const { return preeditText_.isEmpty() ? -1 : preeditAt_; }
    // Forgets every layout (the font, the width or the formats changed).
    void clear();
    // The buffer changed at from: removed characters went and added came instead.
    void textChanged(qsizetype from, qsizetype removed, qsizetype added);
    // The buffer holds a new text: every layout goes.
    void textReplaced();
    // The formats of the text from from to to may have changed: the layouts there are checked
    // against the formatter when next asked for, and made again where they differ.
    void formatsChanged(qsizetype from, qsizetype to);
    // Whether the layout of piece was made again for other formats since the last ask, and
    // its height before; checks it first.
    std::optional<qreal> takeReformatted(const LinePiece &piece);
    // The text from from to to is on screen, as painted.
    void shown(qsizetype from, qsizetype to);

    LinePiece pieceAt(qsizetype position) const;
    LinePiece firstPiece(qsizetype line) const;
    LinePiece lastPiece(qsizetype line) const;
    // The piece after (before) piece, or piece itself at the end (start) of the text.
    LinePiece nextPiece(const LinePiece &piece) const;
    LinePiece previousPiece(const LinePiece &piece) const;
    bool isLastPiece(const LinePiece &piece) const;
    bool isFirstPiece(const LinePiece &piece) const { return piece.start == 0; }

    // The piece's layout, its lines placed from y = 0 down; a first row that goes on from the
    // piece before is placed above 0, on that piece's last row.
    const QTextLayout &layout(const LinePiece &piece);
    // Whether the piece's first row goes on from the last row of the piece before it.
    bool joinsPrevious(const LinePiece &piece) { return layoutEntry(piece).joined; }

    // Lays out, in their order, the pieces of piece's line from about the given height of
    // rows above it down to it, when piece is not laid out yet, so that walking up from piece
    // finds each lead following from the piece above rather than guessed and put right later.
    void layOutUpTo(const LinePiece &piece, qreal height);

    // The row of position in its piece.
    PieceRow rowOf(qsizetype position);
    // The part of row's row that begins it (row itself, or one in a piece before).
    PieceRow rowHead(PieceRow row);
    // The part after row in the same row of the view: the first row of the next piece.
    std::optional<PieceRow> nextPart(const PieceRow &row);
    // The position nearest x in the row that head begins.
    qsizetype positionInRow(PieceRow head, qreal x);
    // Where the caret stands at the end of the row whose last part is tail: before the
    // character that ends a wrapped row, else the caret would show at the start of the next.
    qsizetype rowEnd(const PieceRow &tail);
    qreal height(const LinePiece &piece) { return layoutEntry(piece).height; }
    // Whether a piece laid out since the last change of the text ended its last row elsewhere
    // than before, so that the piece after it begins its first row elsewhere too.
    bool leadsMoved() const { return leadsMoved_; }
    // Drops the layouts used least recently beyond a few hundred, once a hundred more are held.
    void trim();

private:
    struct Entry
    {
        LinePiece piece;
        std::unique_ptr<QTextLayout> layout;
        qreal height = 0;
        quint64 used = 0;
        // The formats it was made with, and whether they are to be checked again.
        QList<QTextLayout::FormatRange> formats;
        quint64 stamp = 0;
        bool provisional = false;
        bool unchecked = false;
        // Its height before it was made again for other formats, or -1.
        qreal reformattedFrom = -1;
        // The lead it was laid out for, and whether its first row took it.
        PieceLead lead;
        bool joined = false;
    };

    // How well a piece's lead is known: from the line's start on, from a piece whose own lead
    // was not known, or not at all (a guess).
    enum class Known : quint8 { Guessed, Chained, Known };
    struct Lead
    {
        PieceLead at;
        Known known = Known::Guessed;
    };
    // A line too long to be one piece: where its pieces start (from the line's start) and
    // their leads.
    struct LongLine
    {
        qsizetype start = 0;
        qsizetype end = 0;
        std::vector<qsizetype> starts;
        std::vector<Lead> leads;
        quint64 used = 0;
    };

    Entry &layoutEntry(const LinePiece &piece);
    void layOut(Entry &entry, LineFormats formats);
    // Makes an unchecked entry again when the formatter's formats differ from its own.
    void check(Entry &entry);
    // The long line from start to end, its pieces cut when first asked for.
    LongLine &longLine(qsizetype start, qsizetype end) const;
    // The long line that holds the piece, and the piece's index in it.
    std::pair<LongLine *, std::size_t> longLineOf(const LinePiece &piece) const;
    // Where the piece after the one at start is cut, in a line that ends at end.
    qsizetype cutAfter(qsizetype start, qsizetype end) const;
    // Whether a cut at position still holds after a change that ended at changeEnd.
    bool cutHolds(qsizetype position, qsizetype changeEnd) const;
    // Cuts long anew from its index-th piece on, where text changed from from to changeEnd,
    // keeping the old cuts after it (old, moved by delta) where they still hold.
    void recut(LongLine &long_, qsizetype from, qsizetype changeEnd, qsizetype delta) const;
    // Whether a row may break at position, as Qt finds it in the text around.
    bool breaksAt(qsizetype position) const;
    // The lead the piece is laid out with, laying out the pieces before it when a known lead
    // is near.
    PieceLead leadOf(const LinePiece &piece);
    // The piece was laid out: the lead of the one after it follows.
    void passLead(const Entry &entry);

    const TextBuffer &buffer_;
    QFont font_;
    qreal width_ = 0;
    qreal tabStop_ = 80;
    LineFormatter *formatter_ = nullptr;
    qsizetype preeditAt_ = 0;
    QString preeditText_;
    QList<QTextLayout::FormatRange> preeditFormats_;
    std::vector<Entry> entries_;
    quint64 clock_ = 0;
    bool leadsMoved_ = false;
    // The long lines last asked about.
    mutable std::vector<LongLine> longLines_;
    mutable quint64 longClock_ = 0;
};
