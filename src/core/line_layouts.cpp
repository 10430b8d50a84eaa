/*
 * Lays out a text piece by piece for display, cutting very long lines into pieces so that no
 * layout has to cover such a line whole. A position or line is first turned into a piece, and the
 * piece is then looked up among the kept layouts or laid out from the buffer's text. The kept
 * entries stay sorted by start, which both lookup and edits rely on. Changes to font, width, tab
 * stops or formatter empty them, while a text change drops only the touched ones and moves those
 * behind it. The buffer must already hold the new text when pieces are asked for after
 * textChanged().
 */
#include "core/line_layouts.h"

#include "text/text_buffer.h"

#include <QTextOption>
#include <algorithm>

namespace {

// A line this long or shorter is laid out whole.
constexpr qsizetype LongLine = 4096;
// A long line's pieces are about this long ...
constexpr qsizetype PieceLength = 2048;
// ... ending after the last space or tab within this many characters of that length.
constexpr qsizetype BreakSearch = 512;
// Layouts kept beyond those of the last paint.
constexpr std::size_t KeptLayouts = 400;

// The characters a layout shows otherwise: the C0 controls but tab, and DEL, as their control
// pictures, so a lone CR or a NUL is seen and each character still takes one place.
QString shownText(QString text)
{
    // One character is swapped for one, so positions in the layout equal offsets in the piece: CR
    // (0x0D) becomes 0x240D, and DEL becomes 0x2421.
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || u == 0x7F)
            c = QChar(char16_t(u == 0x7F ? 0x2421 : 0x2400 + u));
    }
    return text;
}

} // namespace

LineLayouts::LineLayouts(const TextBuffer &buffer) : buffer_(buffer) {}

LineLayouts::~LineLayouts() = default;

void LineLayouts::setFont(const QFont &font)
{
    font_ = font;
    clear();
}

void LineLayouts::setWidth(qreal width)
{
    if (width == width_)
        return;
    width_ = width;
    clear();
}

void LineLayouts::setTabStop(qreal distance)
{
    tabStop_ = distance;
    clear();
}

void LineLayouts::setFormatter(const LineFormatter *formatter)
{
    // The formatter is not owned and may be null, which means no formats. Setting the same one
    // again still drops the layouts, so they are formatted afresh.
    formatter_ = formatter;
    clear();
}

void LineLayouts::setPreedit(qsizetype position, const QString &text,
                             const QList<QTextLayout::FormatRange> &formats)
{
    // Both ends count, because a position where two pieces meet touches both. layOut() uses the
    // same test to place the preedit text.
    const auto drop = [this](qsizetype at) {
        std::erase_if(entries_,
                      [at](const Entry &e) { return e.piece.start <= at && at <= e.piece.end(); });
    };
    // The old place must be dropped before preeditAt_ is overwritten, or its layout would go on
    // showing the former preedit text.
    if (!preeditText_.isEmpty())
        drop(preeditAt_);
    preeditAt_ = position;
    preeditText_ = text;
    preeditFormats_ = formats;
    if (!text.isEmpty())
        drop(position);
}

void LineLayouts::clear()
{
    entries_.clear();
}

void LineLayouts::textChanged(qsizetype from, qsizetype removed, qsizetype added)
{
    // A layout that touches the change is gone; one after it moves with its text.
    const qsizetype removedEnd = from + removed;
    // Touching at an end is enough: an insertion at 10 drops a piece covering 0 to 10 as well as
    // one starting at 10.
    std::erase_if(entries_, [from, removedEnd](const Entry &e) {
        return e.piece.start <= removedEnd && from <= e.piece.end();
    });
    const qsizetype delta = added - removed;
    // With from 10, removed 3 and added 5, a piece at 20 moves to 22. All pieces behind the change
    // move equally, so the order by start holds.
    for (Entry &e : entries_) {
        if (e.piece.start > removedEnd) {
            e.piece.start += delta;
            e.piece.line = -1; // found again by position
        }
    }
    // A change past the end of the remembered line leaves its cuts valid; one before or inside it
    // shifts or alters them.
    if (startsLineStart_ >= 0 && from <= startsLineEnd_)
        startsLineStart_ = startsLineEnd_ = -1;
}

const std::vector<qsizetype> &LineLayouts::pieceStarts(qsizetype line, qsizetype start,
                                                       qsizetype end) const
{
    Q_UNUSED(line);
    // Only the cuts of the last long line asked for are remembered, so the returned reference
    // holds that line's starts only until another one is cut.
    if (start == startsLineStart_ && end == startsLineEnd_)
        return starts_;
    starts_.clear();
    for (qsizetype at = start;;) {
        starts_.push_back(at);
        // The rest may be up to 4096 long, so a line of 5000 without blanks gives pieces at 0 and
        // 2048, the second 2952 long. Past this check, cut lies before end and can be read.
        if (end - at <= LongLine)
            break;
        qsizetype cut = at + PieceLength;
        // The blank stays with the piece it ends: from 0, a space at 2000 puts the cut at 2001.
        // Without one in the last 512 characters the cut stays at 2048.
        for (qsizetype i = cut; i > cut - BreakSearch; --i) {
            const QChar c = buffer_.at(i - 1);
            if (c == u' ' || c == u'\t') {
                cut = i;
                break;
            }
        }
        // Never between the halves of a surrogate pair.
        if (buffer_.at(cut - 1).isHighSurrogate() && buffer_.at(cut).isLowSurrogate())
            --cut;
        at = cut;
    }
    startsLineStart_ = start;
    startsLineEnd_ = end;
    return starts_;
}

LinePiece LineLayouts::pieceAt(qsizetype position) const
{
    const qsizetype line = buffer_.lineOf(position);
    const qsizetype start = buffer_.lineStart(line);
    const qsizetype end = buffer_.lineEnd(line);
    if (end - start <= LongLine)
        return {line, start, end - start};
    const std::vector<qsizetype> &starts = pieceStarts(line, start, end);
    // The first start beyond the position, less one, is its piece. A position on a cut thus
    // belongs to the piece beginning there, and the line's end to the last piece.
    const auto after = std::upper_bound(starts.begin(), starts.end(), position);
    const std::size_t i = std::size_t(after - starts.begin()) - 1;
    const qsizetype pieceEnd = i + 1 < starts.size() ? starts[i + 1] : end;
    return {line, starts[i], pieceEnd - starts[i]};
}

LinePiece LineLayouts::firstPiece(qsizetype line) const
{
    return pieceAt(buffer_.lineStart(line));
}

LinePiece LineLayouts::lastPiece(qsizetype line) const
{
    return pieceAt(buffer_.lineEnd(line));
}

bool LineLayouts::isLastPiece(const LinePiece &piece) const
{
    return piece.end() == buffer_.length();
}

LinePiece LineLayouts::nextPiece(const LinePiece &piece) const
{
    if (isLastPiece(piece))
        return piece;
    const qsizetype lineEnd = buffer_.lineEnd(buffer_.lineOf(piece.start));
    // The next piece of the same line, or the first of the next line past the line break.
    return pieceAt(piece.end() < lineEnd ? piece.end() : piece.end() + 1);
}

LinePiece LineLayouts::previousPiece(const LinePiece &piece) const
{
    if (piece.start == 0)
        return piece;
    const qsizetype line = buffer_.lineOf(piece.start);
    // Inside a long line, the character before this start belongs to the piece before. At a line's
    // start the line above is taken, which exists because start is not 0.
    if (buffer_.lineStart(line) < piece.start)
        return pieceAt(piece.start - 1);
    return lastPiece(line - 1);
}

LineLayouts::Entry &LineLayouts::layoutEntry(const LinePiece &piece)
{
    // Kept in the order of their starts, which edits keep too.
    ++clock_;
    const auto byStart = [](const Entry &e, qsizetype start) { return e.piece.start < start; };
    auto at = std::lower_bound(entries_.begin(), entries_.end(), piece.start, byStart);
    // The length must match too, since an edit can move a long line's cut while the start stays.
    if (at != entries_.end() && at->piece.start == piece.start &&
        at->piece.length == piece.length) {
        at->piece.line = piece.line;
        at->used = clock_;
        return *at;
    }
    // Pieces from older cuts that overlap this one go; neighbours that only share a boundary stay.
    std::erase_if(entries_, [&piece](const Entry &e) {
        return e.piece.start < piece.end() && piece.start < e.piece.end();
    });
    // Searched again because erasing has invalidated the iterator.
    at = std::lower_bound(entries_.begin(), entries_.end(), piece.start, byStart);
    Entry &entry = *entries_.emplace(at);
    entry.piece = piece;
    entry.used = clock_;
    layOut(entry);
    return entry;
}

void LineLayouts::layOut(Entry &entry) const
{
    const LinePiece &piece = entry.piece;
    entry.layout =
        std::make_unique<QTextLayout>(shownText(buffer_.text(piece.start, piece.length)), font_);
    QTextLayout &layout = *entry.layout;
    QTextOption option;
    option.setWrapMode(width_ > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                  : QTextOption::NoWrap);
    option.setTabStopDistance(tabStop_);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    QList<QTextLayout::FormatRange> formats;
    if (formatter_) {
        // The line is looked up by position, and the formatter is also told how far into the line
        // the piece begins.
        const qsizetype lineStart = buffer_.lineStart(buffer_.lineOf(piece.start));
        formats = formatter_->formats(layout.text(), buffer_.lineOf(piece.start),
                                      piece.start - lineStart);
    }
    if (!preeditText_.isEmpty() && piece.start <= preeditAt_ && preeditAt_ <= piece.end()) {
        layout.setPreeditArea(int(preeditAt_ - piece.start), preeditText_);
        // These ranges count from the start of the preedit text: with the piece at 100 and the
        // preedit at 105, a range at 0 moves to 5.
        for (QTextLayout::FormatRange range : preeditFormats_) {
            range.start += int(preeditAt_ - piece.start);
            formats.append(range);
        }
    }
    layout.setFormats(formats);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (width_ > 0)
            line.setLineWidth(width_);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    entry.height = y;
}

void LineLayouts::trim()
{
    if (entries_.size() <= KeptLayouts)
        return;
    // Sorted by latest use, so that of 450 entries the 50 longest unused are cut off. The second
    // sort restores the order by start that layoutEntry() searches by.
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry &a, const Entry &b) { return a.used > b.used; });
    entries_.resize(KeptLayouts);
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry &a, const Entry &b) { return a.piece.start < b.piece.start; });
}

const QTextLayout &LineLayouts::layout(const LinePiece &piece)
{
    // The reference lasts only until the entry is dropped, by trim(), an edit, a changed setting
    // or an overlapping piece.
    return *layoutEntry(piece).layout;
}
