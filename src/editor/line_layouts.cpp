#include "editor/line_layouts.h"

#include "text/text_buffer.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextOption>
#include <algorithm>
#include <utility>

namespace {

// A long line's pieces are about this long ...
constexpr qsizetype PieceLength = 1024;
// ... ending after the last space or tab within this many characters of that length, else at
// the last place there where a row may break, else between two characters as the eye sees
// them.
constexpr qsizetype BreakSearch = 512;
// A piece cut anew after an edit may run this far before an old cut is taken again.
constexpr qsizetype LongestPiece = PieceLength + BreakSearch;
// The text read after a cut to tell whether it is a place to break.
constexpr qsizetype CutContext = 32;
// A piece's lead is found by laying out at most this many pieces before it.
constexpr qsizetype ChainReach = 2;
// Long lines whose cuts and leads are kept.
constexpr std::size_t KeptLongLines = 8;
// Layouts kept beyond those of the last paint.
constexpr std::size_t KeptLayouts = 400;
// ... and this many more before some go.
constexpr std::size_t TrimSlack = 100;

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

// Whether the first row of a piece, laid out in the room after the lead, holds what the row
// of the whole line would: it breaks where a row may break, or the cut is no such place
// either, and it spills over no more than a row does.
bool fitsAfterLead(const QTextLayout &layout, const QTextLine &line, bool cutBreaks)
{
    if (line.naturalTextWidth() > line.width())
        return false;
    const QString &text = layout.text();
    const qsizetype end = line.textStart() + line.textLength();
    if (end >= text.size() || !cutBreaks)
        return true;
    // Whether a row may break there depends on a few characters around it only.
    const qsizetype from = std::max(qsizetype(0), end - CutContext);
    QTextBoundaryFinder finder(
        QTextBoundaryFinder::Line,
        QStringView(text).sliced(from, std::min(text.size(), end + CutContext) - from).toString());
    finder.setPosition(end - from);
    return finder.isAtBoundary();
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
    // The rows end elsewhere now: every lead but a line's first is to be found again.
    for (LongLine &long_ : longLines_) {
        for (std::size_t i = 1; i < long_.leads.size(); ++i)
            long_.leads[i] = {};
    }
}

void LineLayouts::textChanged(qsizetype from, qsizetype removed, qsizetype added)
{
    leadsMoved_ = false;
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
    // A long line keeps the cuts before the change and those after it that still hold; the
    // leads after it are known no longer, but each is as good a guess as there is.
    const qsizetype line = buffer_.lineOf(from);
    const qsizetype lineStart = buffer_.lineStart(line);
    const qsizetype lineEnd = buffer_.lineEnd(line);
    std::erase_if(longLines_, [&](LongLine &long_) {
        if (long_.start > removedEnd) {
            long_.start += delta;
            long_.end += delta;
            return false;
        }
        if (long_.end < from)
            return false;
        if (long_.start != lineStart || long_.end + delta != lineEnd ||
            lineEnd - lineStart <= WholeLineLength)
            return true;
        long_.end = lineEnd;
        recut(long_, from, from + added, delta);
        return false;
    });
}

bool LineLayouts::cutHolds(qsizetype position, qsizetype changeEnd) const
{
    if (position <= changeEnd)
        return false;
    const QChar before = buffer_.at(position - 1);
    return ((before == u' ' || before == u'\t') && !buffer_.at(position).isMark()) ||
           position - BreakSearch - CutContext > changeEnd;
}

void LineLayouts::recut(LongLine &long_, qsizetype from, qsizetype changeEnd, qsizetype delta) const
{
    const qsizetype f = from - long_.start;
    const auto kept =
        std::max(std::ptrdiff_t(1), std::lower_bound(long_.starts.begin(), long_.starts.end(), f) -
                                        long_.starts.begin());
    std::vector<qsizetype> oldStarts(long_.starts.begin() + kept, long_.starts.end());
    std::vector<Lead> oldLeads(long_.leads.begin() + kept, long_.leads.end());
    long_.starts.resize(std::size_t(kept));
    long_.leads.resize(std::size_t(kept));
    const qsizetype length = long_.end - long_.start;
    const qsizetype oldEnd = f + (changeEnd - from) - delta; // the change's end in old offsets
    std::size_t old = 0;
    for (qsizetype at = long_.starts.back();;) {
        // The first old cut after the change that still holds.
        while (old < oldStarts.size() &&
               (oldStarts[old] <= oldEnd || oldStarts[old] + delta <= at ||
                !cutHolds(long_.start + oldStarts[old] + delta, changeEnd)))
            ++old;
        if (old < oldStarts.size() && oldStarts[old] + delta - at <= LongestPiece) {
            // From here on the pieces are those of before: their leads follow one another as
            // before, but the first one no longer follows from the piece before it.
            for (std::size_t i = old; i < oldStarts.size(); ++i) {
                long_.starts.push_back(oldStarts[i] + delta);
                Lead lead = oldLeads[i];
                if (i == old)
                    lead.known = Known::Guessed;
                else if (lead.known == Known::Known)
                    lead.known = Known::Chained;
                long_.leads.push_back(lead);
            }
            return;
        }
        if (length - at <= WholeLineLength)
            return;
        at = cutAfter(long_.start + at, long_.end) - long_.start;
        long_.starts.push_back(at);
        long_.leads.push_back({});
    }
}

void LineLayouts::textReplaced()
{
    clear();
    longLines_.clear();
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
        // One still to be checked was not drawn: a paint checks what it draws.
        if (at->provisional && !at->unchecked) {
            formatter_->shownProvisional(from, to);
            return;
        }
    }
}

qsizetype LineLayouts::cutAfter(qsizetype start, qsizetype end) const
{
    const qsizetype cut = start + PieceLength;
    for (qsizetype i = cut; i > cut - BreakSearch; --i) {
        const QChar c = buffer_.at(i - 1);
        if ((c == u' ' || c == u'\t') && !buffer_.at(i).isMark())
            return i;
    }
    // Where Qt would break a row, else where a character (with its marks) ends.
    const qsizetype from = cut - BreakSearch;
    const QString around = buffer_.text(from, std::min(end, cut + CutContext) - from);
    for (const auto kind : {QTextBoundaryFinder::Line, QTextBoundaryFinder::Grapheme}) {
        QTextBoundaryFinder finder(kind, around);
        finder.setPosition(BreakSearch);
        const qsizetype at = finder.isAtBoundary() ? BreakSearch : finder.toPreviousBoundary();
        if (at > 0)
            return from + at;
    }
    return cut;
}

LineLayouts::LongLine &LineLayouts::longLine(qsizetype start, qsizetype end) const
{
    ++longClock_;
    for (LongLine &long_ : longLines_) {
        if (long_.start == start && long_.end == end) {
            long_.used = longClock_;
            return long_;
        }
    }
    if (longLines_.size() >= KeptLongLines)
        longLines_.erase(
            std::min_element(longLines_.begin(), longLines_.end(),
                             [](const LongLine &a, const LongLine &b) { return a.used < b.used; }));
    LongLine &long_ = longLines_.emplace_back();
    long_.start = start;
    long_.end = end;
    long_.used = longClock_;
    for (qsizetype at = start;;) {
        long_.starts.push_back(at - start);
        long_.leads.push_back({});
        if (end - at <= WholeLineLength)
            break;
        at = cutAfter(at, end);
    }
    long_.leads.front().known = Known::Known;
    return long_;
}

std::pair<LineLayouts::LongLine *, std::size_t>
LineLayouts::longLineOf(const LinePiece &piece) const
{
    for (LongLine &long_ : longLines_) {
        if (long_.start <= piece.start && piece.start < long_.end) {
            const auto at = std::lower_bound(long_.starts.begin(), long_.starts.end(),
                                             piece.start - long_.start);
            if (at != long_.starts.end() && *at == piece.start - long_.start)
                return {&long_, std::size_t(at - long_.starts.begin())};
        }
    }
    return {nullptr, 0};
}

LinePiece LineLayouts::pieceAt(qsizetype position) const
{
    const qsizetype line = buffer_.lineOf(position);
    const qsizetype start = buffer_.lineStart(line);
    const qsizetype end = buffer_.lineEnd(line);
    if (end - start <= WholeLineLength)
        return {line, start, end - start};
    const LongLine &long_ = longLine(start, end);
    const std::vector<qsizetype> &starts = long_.starts;
    const auto after = std::upper_bound(starts.begin(), starts.end(), position - start);
    const std::size_t i = std::size_t(after - starts.begin()) - 1;
    const qsizetype pieceEnd = i + 1 < starts.size() ? start + starts[i + 1] : end;
    return {line, start + starts[i], pieceEnd - start - starts[i]};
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

bool LineLayouts::breaksAt(qsizetype position) const
{
    const qsizetype from = std::max(qsizetype(0), position - CutContext);
    const QString around =
        buffer_.text(from, std::min(buffer_.length(), position + CutContext) - from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, around);
    finder.setPosition(position - from);
    return finder.isAtBoundary();
}

void LineLayouts::layOutUpTo(const LinePiece &piece, qreal height)
{
    const auto [long_, i] = longLineOf(piece);
    if (!long_ || width_ <= 0)
        return;
    const auto laidOut =
        std::lower_bound(entries_.begin(), entries_.end(), piece.start,
                         [](const Entry &e, qsizetype start) { return e.piece.start < start; });
    if (laidOut != entries_.end() && laidOut->piece == piece)
        return;
    const QFontMetricsF metrics(font_);
    const qsizetype characters =
        qsizetype((height / metrics.lineSpacing() + 1) * (width_ / metrics.averageCharWidth()));
    std::size_t first = i;
    while (first > 0 && long_->starts[i] - long_->starts[first] < characters)
        --first;
    // Laying out may move the long lines' vector.
    const qsizetype lineStart = long_->start;
    const std::vector<qsizetype> starts(long_->starts.begin() + std::ptrdiff_t(first),
                                        long_->starts.begin() + std::ptrdiff_t(i) + 1);
    for (std::size_t k = 0; k + 1 < starts.size(); ++k)
        layoutEntry({piece.line, lineStart + starts[k], starts[k + 1] - starts[k]});
    layoutEntry(piece);
}

PieceRow LineLayouts::rowOf(qsizetype position)
{
    const LinePiece piece = pieceAt(position);
    const QTextLayout &layout = this->layout(piece);
    const QTextLine row = layout.lineForTextPosition(int(position - piece.start));
    return {piece, row.isValid() ? row.lineNumber() : std::max(0, layout.lineCount() - 1)};
}

PieceRow LineLayouts::rowHead(PieceRow row)
{
    while (row.index == 0 && !isFirstPiece(row.piece) && joinsPrevious(row.piece)) {
        row.piece = previousPiece(row.piece);
        row.index = std::max(0, layout(row.piece).lineCount() - 1);
    }
    return row;
}

std::optional<PieceRow> LineLayouts::nextPart(const PieceRow &row)
{
    const qsizetype end = row.piece.end();
    if (row.index + 1 < layout(row.piece).lineCount() || end >= buffer_.length() ||
        buffer_.at(end) == u'\n')
        return std::nullopt;
    const LinePiece next = pieceAt(end);
    if (!joinsPrevious(next))
        return std::nullopt;
    return PieceRow{next, 0};
}

qsizetype LineLayouts::positionInRow(PieceRow head, qreal x)
{
    // The part that x falls in: the first, or a later one whose row begins at or before x.
    PieceRow part = head;
    for (std::optional<PieceRow> next = nextPart(part); next;) {
        if (layout(next->piece).lineAt(0).x() > x)
            break;
        part = *next;
        next = nextPart(part);
    }
    const QTextLine line = layout(part.piece).lineAt(part.index);
    if (!line.isValid())
        return part.piece.start;
    const qsizetype at = part.piece.start + line.xToCursor(x);
    // Past the end of the row: where the caret stands at its end.
    return nextPart(part) ? at : std::min(at, rowEnd(part));
}

qsizetype LineLayouts::rowEnd(const PieceRow &tail)
{
    const LinePiece &piece = tail.piece;
    const QTextLayout &pieceLayout = layout(piece);
    const QTextLine row = pieceLayout.lineAt(tail.index);
    if (!row.isValid())
        return piece.end();
    const int end = row.textStart() + row.textLength();
    const bool lastRow = row.lineNumber() + 1 == pieceLayout.lineCount() &&
                         piece.end() == buffer_.lineEnd(piece.line);
    return piece.start +
           (lastRow || row.textLength() == 0 ? end : pieceLayout.previousCursorPosition(end));
}

PieceLead LineLayouts::leadOf(const LinePiece &piece)
{
    // A line's first piece, the only piece of a short line, begins a row.
    if (piece.start == 0 || buffer_.at(piece.start - 1) == u'\n')
        return {};
    auto [long_, i] = longLineOf(piece);
    if (!long_) {
        pieceAt(piece.start);
        std::tie(long_, i) = longLineOf(piece);
        if (!long_)
            return {};
    }
    if (long_->leads[i].known != Known::Known) {
        std::size_t j = i;
        while (j > 0 && long_->leads[j].known != Known::Known && i - j < ChainReach)
            --j;
        if (long_->leads[j].known == Known::Known) {
            const qsizetype lineStart = long_->start;
            // Laying out may cut the line anew no more than it is, but may move the vector.
            const std::vector<qsizetype> starts(long_->starts.begin() + std::ptrdiff_t(j),
                                                long_->starts.begin() + std::ptrdiff_t(i) + 1);
            for (std::size_t k = 0; k + 1 < starts.size(); ++k)
                layoutEntry({piece.line, lineStart + starts[k], starts[k + 1] - starts[k]});
            std::tie(long_, i) = longLineOf(piece);
            if (!long_)
                return {};
        }
    }
    return long_->leads[i].at;
}

void LineLayouts::passLead(const Entry &entry)
{
    const auto [long_, i] = longLineOf(entry.piece);
    if (!long_ || i + 1 >= long_->leads.size() || entry.layout->lineCount() == 0)
        return;
    std::vector<Lead> &leads = long_->leads;
    if (!(leads[i].at == entry.lead))
        return; // laid out for a lead that is no longer its own
    const QTextLine last = entry.layout->lineAt(entry.layout->lineCount() - 1);
    const PieceLead out{last.x() + last.horizontalAdvance(), entry.height - last.y()};
    const bool known = leads[i].known == Known::Known;
    Lead &next = leads[i + 1];
    if (next.at == out) {
        if (known && next.known != Known::Known) {
            // The leads that followed from this one are known again.
            next.known = Known::Known;
            for (std::size_t k = i + 2; k < leads.size() && leads[k].known == Known::Chained; ++k)
                leads[k].known = Known::Known;
        } else if (!known && next.known == Known::Guessed) {
            next.known = Known::Chained;
        }
        return;
    }
    if (next.known == Known::Known && !known)
        return; // a guess never overrides what is known
    next = {out, known ? Known::Known : Known::Chained};
    leadsMoved_ = true;
    // Those after it followed from the old lead.
    for (std::size_t k = i + 2; k < leads.size(); ++k) {
        if (leads[k].known == Known::Known)
            leads[k].known = Known::Chained;
    }
    if (i + 2 < leads.size())
        leads[i + 2].known = Known::Guessed;
}

LineLayouts::Entry &LineLayouts::layoutEntry(const LinePiece &piece)
{
    // Kept in the order of their starts, which edits keep too.
    const PieceLead lead = leadOf(piece);
    ++clock_;
    const auto byStart = [](const Entry &e, qsizetype start) { return e.piece.start < start; };
    auto at = std::lower_bound(entries_.begin(), entries_.end(), piece.start, byStart);
    if (at != entries_.end() && at->piece.start == piece.start &&
        at->piece.length == piece.length) {
        at->piece.line = piece.line;
        at->used = clock_;
        if (!(at->lead == lead)) {
            // The row before it ends elsewhere now.
            const qreal before = at->height;
            at->lead = lead;
            layOut(*at, {at->formats, at->stamp, at->provisional});
            if (at->reformattedFrom < 0)
                at->reformattedFrom = before;
        }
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
    entry.lead = lead;
    layOut(entry, formatter_ ? formatter_->formats(piece) : LineFormats{});
    return entry;
}

void LineLayouts::layOut(Entry &entry, LineFormats formats)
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
    const PieceLead lead = entry.lead;
    bool join = lead.x > 0 && (width_ <= 0 || lead.x < width_);
    for (;;) {
        qreal y = 0;
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (join && line.isValid()) {
            // The first row goes on from the piece before, in the room left there.
            if (width_ > 0)
                line.setLineWidth(width_ - lead.x);
            line.setPosition(QPointF(lead.x, -lead.rowHeight));
            if (width_ > 0 && !fitsAfterLead(layout, line, breaksAt(piece.start))) {
                layout.endLayout();
                layout.clearLayout();
                join = false;
                continue;
            }
            y = std::max(qreal(0), line.height() - lead.rowHeight);
            line = layout.createLine();
        }
        for (; line.isValid(); line = layout.createLine()) {
            if (width_ > 0)
                line.setLineWidth(width_);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        entry.height = y;
        break;
    }
    entry.joined = join;
    passLead(entry);
}

void LineLayouts::trim()
{
    // Trimmed once a screen or two more is kept, not after every paint; the order of the
    // starts is kept, the least recently used go.
    if (entries_.size() <= KeptLayouts + TrimSlack)
        return;
    std::vector<quint64> used;
    used.reserve(entries_.size());
    for (const Entry &e : entries_)
        used.push_back(e.used);
    const auto cut = used.begin() + std::ptrdiff_t(entries_.size() - KeptLayouts);
    std::nth_element(used.begin(), cut, used.end());
    const quint64 oldestKept = *cut;
    std::erase_if(entries_, [oldestKept](const Entry &e) { return e.used < oldestKept; });
}

const QTextLayout &LineLayouts::layout(const LinePiece &piece)
{
    return *layoutEntry(piece).layout;
}
