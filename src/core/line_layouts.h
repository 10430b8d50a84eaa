#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <memory>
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

// What draws part of a line in a format of its own (the colouring of markup, say): given the
// text of a piece, the line it belongs to and where in that line it begins, the spans to draw
// otherwise, at positions within the piece. Asked only for pieces being laid out.
class LineFormatter
{
public:
    virtual ~LineFormatter() = default;
    virtual QList<QTextLayout::FormatRange> formats(QStringView text, qsizetype line,
                                                    qsizetype offsetInLine) const = 0;
};

// The layouts of the pieces of a text buffer that the view shows, made when first asked for
// and kept until the text under them changes, so that a repaint lays out nothing. A line up to
// a few thousand characters is one piece; a longer one is cut into pieces of about two
// thousand, each ending after a space where there is one, so a key on a line of a million
// characters lays out one piece, as on a short line.
class LineLayouts
{
public:
    explicit LineLayouts(const TextBuffer &buffer);
    ~LineLayouts();

    void setFont(const QFont &font);
    // The width lines wrap at; 0 or less: no wrapping.
    void setWidth(qreal width);
    qreal width() const { return width_; }
    void setTabStop(qreal distance);
    void setFormatter(const LineFormatter *formatter);
    // Text being composed by an input method, shown at position and not yet in the buffer.
    void setPreedit(qsizetype position, const QString &text,
                    const QList<QTextLayout::FormatRange> &formats);
    qsizetype preeditPosition() const { return preeditText_.isEmpty() ? -1 : preeditAt_; }
    // Forgets every layout (the font, the width or the formats changed).
    void clear();
    // The buffer changed at from: removed characters went and added came instead.
    void textChanged(qsizetype from, qsizetype removed, qsizetype added);

    LinePiece pieceAt(qsizetype position) const;
    LinePiece firstPiece(qsizetype line) const;
    LinePiece lastPiece(qsizetype line) const;
    // The piece after (before) piece, or piece itself at the end (start) of the text.
    LinePiece nextPiece(const LinePiece &piece) const;
    LinePiece previousPiece(const LinePiece &piece) const;
    bool isLastPiece(const LinePiece &piece) const;
    bool isFirstPiece(const LinePiece &piece) const { return piece.start == 0; }

    // The piece's layout, its lines placed from y = 0 down.
    const QTextLayout &layout(const LinePiece &piece);
    qreal height(const LinePiece &piece) { return layoutEntry(piece).height; }
    // Drops layouts not asked for since the last call, beyond a few hundred.
    void trim();

private:
    struct Entry
    {
        LinePiece piece;
        std::unique_ptr<QTextLayout> layout;
        qreal height = 0;
        quint64 used = 0;
    };

    Entry &layoutEntry(const LinePiece &piece);
    void layOut(Entry &entry) const;
    // Where each piece of line starts, for a line too long to be one piece.
    const std::vector<qsizetype> &pieceStarts(qsizetype line, qsizetype start, qsizetype end) const;

    const TextBuffer &buffer_;
    QFont font_;
    qreal width_ = 0;
    qreal tabStop_ = 80;
    const LineFormatter *formatter_ = nullptr;
    qsizetype preeditAt_ = 0;
    QString preeditText_;
    QList<QTextLayout::FormatRange> preeditFormats_;
    std::vector<Entry> entries_;
    quint64 clock_ = 0;
    // The piece starts of the last long line asked about.
    mutable qsizetype startsLineStart_ = -1;
    mutable qsizetype startsLineEnd_ = -1;
    mutable std::vector<qsizetype> starts_;
};
