#include "editor/line_layouts.h"

#include "text/text_buffer.h"

#include <QTextOption>
#include <algorithm>
#include <utility>

namespace {

// A line this long or shorter is laid out whole.
constexpr qsizetype LongLine = LineLayouts::WholeLineLength;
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
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || u == 0x7F)
            c = QChar(char16_t(u == 0x7F ? 0x2421 : 0x2400 + u));
    }
    return text;
}

} // namespace

LineLayouts::LineLayouts(const TextBuffer &buffer) : buffer_(buffer) {}

LineLayouts::~LineLayouts()
{
    if (formatter_)
        formatter_->detached();
}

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

void LineLayouts::setFormatter(LineFormatter *formatter)
{
    if (formatter_ && formatter_ != formatter)
        formatter_->detached();
    formatter_ = formatter;
    clear();
    if (formatter_)
        formatter_->textReplaced();
}

void LineLayouts::setPreedit(qsizetype position, const QString &text,
                             const QList<QTextLayout::FormatRange> &formats)
{
    const auto drop = [this](qsizetype at) {
        std::erase_if(entries_,
                      [at](const Entry &e) { return e.piece.start <= at && at <= e.piece.end(); });
    };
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
    // The formatter first, so that what is laid out from now on is formatted for the new text.
    const qsizetype reformatFrom =
        formatter_ ? formatter_->textChanged(from, removed, added) : from + removed;
    // A layout that touches the change is gone; one after it moves with its text, and its
    // formats, which may depend on what came before, are checked again.
    const qsizetype removedEnd = from + removed;
    std::erase_if(entries_, [from, removedEnd](const Entry &e) {
        return e.piece.start <= removedEnd && from <= e.piece.end();
    });
    const qsizetype delta = added - removed;
    for (Entry &e : entries_) {
        if (e.piece.start > removedEnd) {
            e.piece.start += delta;
            e.piece.line = -1; // found again by position
        }
        if (formatter_ && e.piece.end() > reformatFrom)
            e.unchecked = true;
    }
    if (startsLineStart_ >= 0 && from <= startsLineEnd_)
        startsLineStart_ = startsLineEnd_ = -1;
}

void LineLayouts::textReplaced()
{
    clear();
    startsLineStart_ = startsLineEnd_ = -1;
    if (formatter_)
        formatter_->textReplaced();
}

void LineLayouts::formatsChanged(qsizetype from, qsizetype to)
{
    if (!formatter_)
        return;
    for (Entry &e : entries_) {
        if (e.piece.start <= to && from <= e.piece.end())
            e.unchecked = true;
    }
}

void LineLayouts::check(Entry &entry)
{
    entry.unchecked = false;
    if (!formatter_ || formatter_->stamp(entry.piece) == entry.stamp)
        return;
    LineFormats formats = formatter_->formats(entry.piece);
    if (formats.ranges == entry.formats) {
        entry.stamp = formats.stamp;
        entry.provisional = formats.provisional;
        return;
    }
    const qreal before = entry.height;
    layOut(entry, std::move(formats));
    if (entry.reformattedFrom < 0)
        entry.reformattedFrom = before;
}

std::optional<qreal> LineLayouts::takeReformatted(const LinePiece &piece)
{
    Entry &entry = layoutEntry(piece);
    if (entry.reformattedFrom < 0)
        return std::nullopt;
    return std::exchange(entry.reformattedFrom, -1);
}

void LineLayouts::shown(qsizetype from, qsizetype to)
{
    if (!formatter_)
        return;
    const auto byEnd = [](const Entry &e, qsizetype at) { return e.piece.end() < at; };
    for (auto at = std::lower_bound(entries_.begin(), entries_.end(), from, byEnd);
         at != entries_.end() && at->piece.start <= to; ++at) {
        if (at->provisional) {
            formatter_->shownProvisional(from, to);
            return;
        }
    }
}

const std::vector<qsizetype> &LineLayouts::pieceStarts(qsizetype line, qsizetype start,
                                                       qsizetype end) const
{
    Q_UNUSED(line);
    if (start == startsLineStart_ && end == startsLineEnd_)
        return starts_;
    starts_.clear();
    for (qsizetype at = start;;) {
        starts_.push_back(at);
        if (end - at <= LongLine)
            break;
        qsizetype cut = at + PieceLength;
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
    if (at != entries_.end() && at->piece.start == piece.start &&
        at->piece.length == piece.length) {
        at->piece.line = piece.line;
        at->used = clock_;
        if (at->unchecked)
            check(*at);
        return *at;
    }
    std::erase_if(entries_, [&piece](const Entry &e) {
        return e.piece.start < piece.end() && piece.start < e.piece.end();
    });
    at = std::lower_bound(entries_.begin(), entries_.end(), piece.start, byStart);
    Entry &entry = *entries_.emplace(at);
    entry.piece = piece;
    entry.used = clock_;
    layOut(entry, formatter_ ? formatter_->formats(piece) : LineFormats{});
    return entry;
}

void LineLayouts::layOut(Entry &entry, LineFormats formats) const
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
    entry.formats = std::move(formats.ranges);
    entry.stamp = formats.stamp;
    entry.provisional = formats.provisional;
    entry.unchecked = false;
    QList<QTextLayout::FormatRange> shown = entry.formats;
    if (!preeditText_.isEmpty() && piece.start <= preeditAt_ && preeditAt_ <= piece.end()) {
        layout.setPreeditArea(int(preeditAt_ - piece.start), preeditText_);
        for (QTextLayout::FormatRange range : preeditFormats_) {
            range.start += int(preeditAt_ - piece.start);
            shown.append(range);
        }
    }
    layout.setFormats(shown);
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
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry &a, const Entry &b) { return a.used > b.used; });
    entries_.resize(KeptLayouts);
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry &a, const Entry &b) { return a.piece.start < b.piece.start; });
}

const QTextLayout &LineLayouts::layout(const LinePiece &piece)
{
    return *layoutEntry(piece).layout;
}
