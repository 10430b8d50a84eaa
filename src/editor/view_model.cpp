#include "editor/view_model.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>
#include <cmath>

namespace {

// Characters selected at once for the X11 primary selection, at most; a larger selection is
// only copied by Copy.
constexpr qsizetype PrimaryLimit = 16 * 1024 * 1024;

// The top of the row of piece that holds position, below the piece's top.
qreal rowTopIn(LineLayouts &layouts, const LinePiece &piece, qsizetype position)
{
    const QTextLine row = layouts.layout(piece).lineForTextPosition(int(position - piece.start));
    return row.isValid() ? ViewTop::textTop(piece) + row.y() : 0;
}

} // namespace

QString normalizeLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

ViewModel::ViewModel(ViewEvents &events, const QWidget &viewport)
    : events_(events), viewport_(viewport), layouts_(buffer_), moves_(buffer_, layouts_),
      top_(buffer_, layouts_, viewport)
{
    buffer_.setText(QString(), LineEnding::CrLf);
}

ViewModel::~ViewModel()
{
    if (marks_)
        marks_->detached();
}

QSize ViewModel::viewportSize() const
{
    return viewport_.size();
}

// --- Changing the text ---

void ViewModel::edit(qsizetype from, qsizetype count, QStringView text, UndoHistory::Kind kind)
{
    QString removed;
    if (events_.screenReaderListens())
        removed = buffer_.text(from, count);
    const ChangedPlace before = changedPlace(from);
    history_.replace(buffer_, from, count, text, kind);
    followChange(from, count, text.size(), &before);
    told(from, count, text.size());
    // A screen reader hears the change of the text before the caret's move that follows it.
    if (events_.screenReaderListens())
        events_.editToScreenReader(from, removed, text.size());
    forgetColumn();
    setCaretAndAnchor(from + text.size(), from + text.size());
    ensureCaretVisible();
    events_.editDone();
}

void ViewModel::told(qsizetype from, qsizetype removed, qsizetype added)
{
    if (marks_)
        marks_->textChanged(from, removed, added);
    events_.textEdited(from, removed, added);
    // After the repaint of the edit itself: the lines below it on screen whose formats changed
    // (an edit that opens a comment, say) are painted again.
    if (layouts_.formatter())
        refreshFormats(from + added, buffer_.length());
}

void ViewModel::replaceSelection(QStringView text)
{
    if (!hasSelection() && text.isEmpty())
        return;
    edit(selectionStart(), selectionLength(), text, UndoHistory::Kind::Separate);
}

bool ViewModel::moveText(qsizetype from, qsizetype count, qsizetype to)
{
    const bool screenReader = events_.screenReaderListens();
    const QString moved = screenReader ? buffer_.text(from, count) : QString();
    const UndoHistory::Changes changes =
        history_.move(buffer_, from, count, to, [&](const UndoHistory::Change &change) {
            followStepChange(change);
            if (screenReader)
                events_.editToScreenReader(change.from, change.removed > 0 ? moved : QString(),
                                           change.added);
        });
    if (!changes.done())
        return false;
    forgetColumn();
    const qsizetype at = changes.parts.back().from;
    setCaretAndAnchor(at + count, at);
    ensureCaretVisible();
    events_.editDone();
    return true;
}

void ViewModel::followStepChange(const UndoHistory::Change &change)
{
    followChange(change.from, change.removed, change.added);
    told(change.from, change.removed, change.added);
}

bool ViewModel::undo()
{
    return showHistoryChange(
        history_.undo(buffer_, [this](const UndoHistory::Change &c) { followHistoryChange(c); }));
}

bool ViewModel::redo()
{
    return showHistoryChange(
        history_.redo(buffer_, [this](const UndoHistory::Change &c) { followHistoryChange(c); }));
}

void ViewModel::followHistoryChange(const UndoHistory::Change &change)
{
    followStepChange(change);
    // What the step took out is gone from the buffer by now: a screen reader hears a text put
    // back as an insertion, any other step as a change of the text, part by part before the
    // caret moves.
    if (events_.screenReaderListens()) {
        if (change.removed == 0)
            events_.editToScreenReader(change.from, QString(), change.added);
        else
            events_.textChangedToScreenReader();
    }
}

bool ViewModel::showHistoryChange(const UndoHistory::Changes &changes)
{
    if (!changes.done())
        return false;
    setCaretAndAnchor(changes.caret(), changes.caret());
    ensureCaretVisible();
    events_.editDone();
    return true;
}

void ViewModel::loadText(QString text, LineEnding ending)
{
    buffer_.setText(std::move(text), ending);
    afterLoad();
}

void ViewModel::loadDocument(QString text, LineIndex breaks, LineEnding ending)
{
    buffer_.adopt(std::move(text), std::move(breaks), ending);
    afterLoad();
}

void ViewModel::afterLoad()
{
    history_.clear();
    layouts_.textReplaced();
    if (marks_)
        marks_->textReplaced();
    caret_ = anchor_ = 0;
    forgetColumn();
    top_.reset();
    events_.viewMoved();
    events_.repaintAll();
    events_.textLoaded();
}

ViewModel::ChangedPlace ViewModel::changedPlace(qsizetype from) const
{
    ChangedPlace place;
    place.piece = layouts_.pieceAt(from);
    place.y = top_.pieceTop(place.piece);
    place.height = place.y ? top_.pieceHeight(place.piece) : 0;
    if (place.y)
        place.rowTop = rowTopIn(layouts_, place.piece, from);
    place.caret = caretRect();
    place.lines = buffer_.lineCount();
    place.topStart = top_.start();
    place.topOffset = top_.offset();
    return place;
}

void ViewModel::followChange(qsizetype from, qsizetype removed, qsizetype added,
                             const ChangedPlace *before)
{
    layouts_.textChanged(from, removed, added);
    top_.textChanged(from, removed, added);
    events_.viewMoved();
    // A change within one piece that stays where it was repaints that piece, or that piece
    // and what is below it when its height changed.
    const LinePiece after = layouts_.pieceAt(from);
    const bool samePlace =
        before && before->y &&
        top_.start() == before->topStart + (before->topStart > from ? added - removed : 0) &&
        top_.offset() == before->topOffset && buffer_.lineCount() == before->lines &&
        after.start == before->piece.start &&
        after.length == before->piece.length + added - removed;
    const QSize size = viewportSize();
    // The piece after a piece of a long line begins its first row where this one ends.
    if (samePlace && top_.pieceHeight(after) == before->height && !layouts_.leadsMoved()) {
        // Rows break from the piece's start on, so a row that ends before the change and
        // holds it in neither layout keeps its text. The rows from the higher of the two that
        // hold it are painted again: a word can leave the row above the one it goes to, or
        // come up into it.
        const qreal rowTop = std::min(before->rowTop, rowTopIn(layouts_, after, from));
        events_.repaintArea(
            QRectF(0, *before->y + rowTop, size.width(), before->height - rowTop).toAlignedRect());
    } else if (samePlace) {
        // From the piece's top, which may be far above the view, down to the view's bottom.
        const int top = int(std::floor(*before->y + joinedRowReach(layouts_.layout(after))));
        events_.repaintArea(QRect(0, top, size.width(), size.height() - top));
    } else {
        events_.repaintAll();
    }
    // The caret may have been drawn elsewhere (text dropped or middle-clicked away from it).
    if (before && !before->caret.isEmpty())
        events_.repaintArea(before->caret);
}

// --- Caret and selection ---

void ViewModel::setCaretAndAnchor(qsizetype caret, qsizetype anchor)
{
    const bool hadSelection = hasSelection();
    const bool moved = caret != caret_;
    const bool selectionMoved = (caret != anchor || hadSelection) && (moved || anchor != anchor_);
    // A caret that only moves repaints where it was and where it goes.
    const QRect oldCaret = hadSelection || caret != anchor ? QRect() : caretRect();
    caret_ = caret;
    anchor_ = anchor;
    if (selectionMoved || oldCaret.isEmpty()) {
        events_.repaintAll();
    } else {
        events_.repaintArea(oldCaret);
        events_.repaintArea(caretRect());
    }
    if (marks_ && moved)
        marks_->caretMoved(caret_);
    events_.caretPlaced(moved, selectionMoved);
}

void ViewModel::moveCaret(qsizetype position, bool keepAnchor)
{
    history_.closeStep();
    setCaretAndAnchor(position, keepAnchor ? anchor_ : position);
    ensureCaretVisible();
    if (keepAnchor)
        selectionToPrimary();
}

void ViewModel::select(qsizetype from, qsizetype count)
{
    const qsizetype size = buffer_.length();
    from = std::clamp(from, qsizetype(0), size);
    count = std::clamp(count, qsizetype(0), size - from);
    history_.closeStep();
    forgetColumn();
    setCaretAndAnchor(from + count, from);
    ensureCaretVisible();
}

void ViewModel::selectionToPrimary() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection() && selectionLength() <= PrimaryLimit)
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void ViewModel::setPreedit(const QString &text, const QList<QTextLayout::FormatRange> &formats)
{
    if (text.isEmpty())
        preeditCursor_ = 0;
    layouts_.setPreedit(caret_, text, formats);
    events_.repaintAll();
}

// --- The view ---

void ViewModel::scrollByPixels(qreal dy)
{
    if (top_.scrollBy(dy))
        topMoved();
}

void ViewModel::scrollByWheel(qreal pixels, qreal rowHeight)
{
    if (top_.scrollByWheel(pixels, rowHeight))
        topMoved();
}

void ViewModel::ensureCaretVisible()
{
    if (top_.ensureVisible(caret_, preeditCursor_))
        topMoved();
}

void ViewModel::topMoved()
{
    events_.viewMoved();
    events_.repaintAll();
}

void ViewModel::resized()
{
    layouts_.setWidth(std::max(qreal(1), viewportSize().width() - 2 * Margin));
    top_.piecesChanged();
    events_.viewMoved();
}

void ViewModel::setFont(const QFont &font)
{
    font_ = font;
    layouts_.setFont(font);
}

bool ViewModel::wrapsAtWidth() const
{
    return layouts_.width() == std::max(qreal(1), viewportSize().width() - 2 * Margin);
}

void ViewModel::setLineFormatter(LineFormatter *formatter)
{
    layouts_.setFormatter(formatter);
    events_.viewMoved();
    events_.repaintAll();
}

void ViewModel::refreshFormats(qsizetype from, qsizetype to)
{
    layouts_.formatsChanged(from, to);
    // Each piece on screen is checked; one whose height changed moves all below it.
    const QSize size = viewportSize();
    const qreal height = size.height();
    LinePiece piece = top_.piece();
    for (qreal y = -top_.offset(); y < height;) {
        const qreal pieceBottom = y + top_.pieceHeight(piece);
        if (const std::optional<qreal> before = layouts_.takeReformatted(piece)) {
            const qreal top = y + joinedRowReach(layouts_.layout(piece));
            if (*before != layouts_.height(piece)) {
                if (piece.start == top_.start())
                    top_.topPieceResized();
                events_.viewMoved();
                events_.repaintArea(QRect(0, int(top), size.width(), int(std::ceil(height - top))));
                return;
            }
            events_.repaintArea(QRectF(0, top, size.width(), pieceBottom - top).toAlignedRect());
        }
        if (layouts_.isLastPiece(piece))
            break;
        y = pieceBottom;
        piece = layouts_.nextPiece(piece);
    }
}

void ViewModel::painted(qsizetype to) const
{
    paintedTo_ = to;
    layouts_.shown(top_.start(), to);
    layouts_.trim();
}

void ViewModel::setPieceMarks(PieceMarks *marks)
{
    if (marks_ && marks_ != marks)
        marks_->detached();
    marks_ = marks;
    events_.repaintAll();
}

void ViewModel::repaintText(qsizetype from, qsizetype to)
{
    const qreal width = viewportSize().width();
    for (const qsizetype at : {from, to}) {
        if (const std::optional<QRectF> row = top_.rowRect(at, 0))
            events_.repaintArea(QRectF(0, row->top(), width, row->height()).toAlignedRect());
    }
}

// --- Where things are on the viewport ---

std::optional<QRectF> ViewModel::rowRect(qsizetype position) const
{
    return top_.rowRect(position, position == caret_ ? preeditCursor_ : 0);
}

QRect ViewModel::caretRect() const
{
    const std::optional<QRectF> row = rowRect(caret_);
    if (!row)
        return QRect();
    const LinePiece piece = layouts_.pieceAt(caret_);
    const QTextLayout &layout = layouts_.layout(piece);
    const int index = int(caret_ - piece.start) + preeditCursor_;
    const QTextLine line = layout.lineForTextPosition(index);
    const qreal x = Margin + line.cursorToX(index);
    return QRectF(x - 1, row->top(), 3, row->height()).toAlignedRect();
}

QRect ViewModel::caretRectAt(qsizetype position) const
{
    // Off the screen: a line's height just above or below the viewport.
    const std::optional<QRectF> row = rowRect(position);
    if (!row) {
        const int line = fontMetrics().height();
        return position < top_.start() ? QRect(0, -line - 1, 1, line)
                                       : QRect(0, viewportSize().height() + 1, 1, line);
    }
    const qreal x = Margin + moves_.xOf(position);
    return QRectF(x - 1, row->top(), 3, row->height()).toAlignedRect();
}
