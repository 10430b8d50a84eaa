/*
 * Reads the page's tag pairs in the background and adds their formats as pieces of text are drawn.
 * An edit drops the shown pair, shifts the remembered marks and starts a zero timer; each tick
 * reads a slice, and the tick that settles the pairs looks up the caret's pair and repaints what
 * differs. Painting pulls its formats through marksOf, piece by piece. Once detached() has set
 * box_ to null, no call reaches the box.
 */
#include "editor/tag_pair_marks.h"

#include "editor/line_layouts.h"
#include "editor/mark_colours.h"

#include <QColor>
#include <QEvent>
#include <QTimerEvent>
#include <algorithm>

namespace {

// What a slice in the background reads: well under a millisecond.
constexpr qsizetype SliceBudget = 256 * 1024;
// The marks taken at once for painting: about a screen's text.
constexpr qsizetype PaintStretch = 8 * 1024;

} // namespace

TagPairMarks::TagPairMarks(MarkedView &box)
    : QObject(&box.viewObject()), box_(&box), text_(box.buffer()), pairs_(text_)
{
    takeColours();
    box.viewObject().installEventFilter(this);
    box.setPieceMarks(this);
    // Text already in the buffer is read too, as no change announces it.
    settleLater();
}

TagPairMarks::~TagPairMarks()
{
    // Already null when the model went first, as ViewModel's destructor calls detached().
    if (box_)
        box_->setPieceMarks(nullptr);
}

void TagPairMarks::detached()
{
    box_ = nullptr;
    settler_.stop();
}

void TagPairMarks::takeColours()
{
    const quint32 background = box_->background();
    // The names of the pair in the box's own text colour, which leaves room for a clear tint.
    const quint32 text = box_->foreground();
    pairFormat_ = QTextCharFormat();
    pairFormat_.setForeground(QColor::fromRgb(text));
    pairFormat_.setBackground(QColor::fromRgb(pairBackground(background, text)));
    markFormat_ = QTextCharFormat();
    markFormat_.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    markFormat_.setUnderlineColor(QColor::fromRgb(markRed(background)));
}

bool TagPairMarks::eventFilter(QObject *watched, QEvent *event)
{
    if (box_ && watched == &box_->viewObject() && event->type() == QEvent::PaletteChange) {
        takeColours();
        box_->repaintAllText();
    }
    return QObject::eventFilter(watched, event);
}

void TagPairMarks::textChanged(qsizetype from, qsizetype removed, qsizetype added)
{
    pairs_.textChanged(from, removed, added);
    // An end of -1 lies before every piece's end, so the next marksOf call fetches anew.
    paintTo_ = -1;
    // The pair is found again once settled; where it was drawn is painted without it now.
    if (pair_ && box_) {
        // With 3 characters at 10 replaced by 5, a start at 20 moves to 22, one at 11 falls back
        // to 10 and one at 5 stays.
        const auto moved = [&](qsizetype at) {
            return at >= from + removed ? at + added - removed : std::min(at, from);
        };
        std::optional<TagPair> old = pair_;
        pair_.reset();
        if (old->openStart >= 0)
            old->openStart = moved(old->openStart);
        if (old->closeStart >= 0)
            old->closeStart = moved(old->closeStart);
        repaintPair(old);
    }
    const qsizetype removedEnd = from + removed;
    // An insertion at 10 drops a mark over 8 to 12 but keeps one that ends or starts at 10. Moving
    // the kept ones with the text lets showSettled find equal lists and skip the full repaint.
    shownMarks_.removeIf(
        [&](const TagMark &m) { return m.start < removedEnd && from < m.start + m.length; });
    for (TagMark &mark : shownMarks_) {
        if (mark.start >= removedEnd)
            mark.start += added - removed;
    }
    settleLater();
}

void TagPairMarks::textReplaced()
{
    // Nothing is repainted here: ViewModel::afterLoad repaints the whole view after this call.
    pairs_.textReplaced();
    paintTo_ = -1;
    pair_.reset();
    shownMarks_.clear();
    settleLater();
}

void TagPairMarks::settleLater()
{
    if (box_ && !settler_.isActive())
        settler_.start(0, this);
}

void TagPairMarks::caretMoved(qsizetype caret)
{
    // Nothing is lost by leaving here, as showSettled calls again with the caret's position.
    if (!pairs_.settled())
        return;
    std::optional<TagPair> pair = pairs_.pairAt(caret);
    if (pair == pair_)
        return;
    const std::optional<TagPair> old = std::exchange(pair_, pair);
    repaintPair(old);
    repaintPair(pair_);
}

void TagPairMarks::repaintPair(const std::optional<TagPair> &pair)
{
    if (!pair || !box_)
        return;
    if (pair->openStart >= 0)
        box_->repaintText(pair->openStart, pair->openStart + pair->openLength);
    if (pair->closeStart >= 0)
        box_->repaintText(pair->closeStart, pair->closeStart + pair->closeLength);
}

void TagPairMarks::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != settler_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    if (!box_) {
        settler_.stop();
        return;
    }
    // Until settle returns true the timer stays on, so events are handled between slices.
    if (pairs_.settle(SliceBudget)) {
        settler_.stop();
        paintTo_ = -1;
        showSettled();
    }
}

void TagPairMarks::showSettled()
{
    caretMoved(box_->caretPosition());
    const auto [from, to] = box_->shownText();
    QList<TagMark> marks = pairs_.marksIn(from, to + 1);
    if (marks != shownMarks_) {
        shownMarks_ = std::move(marks);
        box_->repaintAllText();
    }
}

void TagPairMarks::marksOf(const LinePiece &piece, QList<QTextLayout::FormatRange> &ranges)
{
    // For a piece from 100 to 150, a mark at 90 of length 20 gives 0 and 10; one outside the piece
    // gives a length of zero or less, which is skipped below.
    const auto within = [&](qsizetype start, qsizetype length) {
        const qsizetype a = std::max(start, piece.start);
        const qsizetype b = std::min(start + length, piece.end());
        return std::pair{a - piece.start, b - a};
    };
    // Pieces painted downwards share one fetch: a piece from 1000 to 1080 fetches up to 9192. A
    // piece longer than the stretch is fetched to its end.
    if (piece.start < paintFrom_ || piece.end() > paintTo_) {
        paintFrom_ = piece.start;
        paintTo_ = std::max(piece.end(), piece.start + PaintStretch);
        paintMarks_ = pairs_.marksIn(paintFrom_, paintTo_);
    }
    // The first mark that ends after the piece's start; the search needs the marks in order of
    // their ends.
    const auto first =
        std::lower_bound(paintMarks_.cbegin(), paintMarks_.cend(), piece.start,
                         [](const TagMark &m, qsizetype at) { return m.start + m.length <= at; });
    for (auto mark = first; mark != paintMarks_.cend() && mark->start < piece.end(); ++mark) {
        const auto [at, length] = within(mark->start, mark->length);
        if (length > 0)
            ranges.append({int(at), int(length), markFormat_});
    }
    if (!pair_)
        return;
    for (const auto &[start, length] : {std::pair{pair_->openStart, pair_->openLength},
                                        std::pair{pair_->closeStart, pair_->closeLength}}) {
        if (start < 0)
            continue;
        const auto [at, count] = within(start, length);
        if (count <= 0)
            continue;
        // A marked name of the pair is drawn with both: one range, as overlapping ones are
        // drawn each over the other.
        const auto marked = std::find_if(ranges.begin(), ranges.end(), [&](const auto &r) {
            return r.start == int(at) && r.length == int(count);
        });
        // The wavy underline survives the merge, as pairFormat_ sets none.
        if (marked != ranges.end())
            marked->format.merge(pairFormat_);
        else
            ranges.append({int(at), int(count), pairFormat_});
    }
}

QList<TagMark> TagPairMarks::marksAt(qsizetype position)
{
    return pairs_.marksIn(std::max(qsizetype(0), position - 1), position + 1);
}

void setTagPairMarks(MarkedView &box, bool on)
{
    // Looking for the child first keeps a second switching on from adding another; when there is
    // none, switching off deletes null, which does nothing.
    TagPairMarks *marks =
        box.viewObject().findChild<TagPairMarks *>(QString(), Qt::FindDirectChildrenOnly);
    if (on && !marks)
        new TagPairMarks(box);
    else if (!on)
        delete marks;
}
