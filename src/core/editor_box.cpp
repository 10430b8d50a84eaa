/*
 * Shows and edits a page of text laid out in pieces, measuring just what the view or a question
 * needs. Typing, pasting, drops and input methods change the text through edit(), which goes
 * through the undo history; followChange() then brings layouts, view and scroll bar into line
 * before the caret moves and the signals go out. Undo and redo join that path at followChange().
 * Caret and anchor are text positions with the selection between them, and the view's top is a
 * piece's start plus a pixel offset into it. The layouts must hear of a change before anything is
 * measured again.
 */
#include "core/editor_box.h"

#include "core/banded_scroll_bar.h"
#include "core/editor_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleHints>
#include <QTextLayout>
#include <cmath>
#include <tuple>

namespace {

// The blank around the text, as the box had it.
constexpr qreal Margin = 4;
// Characters selected at once for the X11 primary selection, at most; a larger selection is
// only copied by Copy.
constexpr qsizetype PrimaryLimit = 16 * 1024 * 1024;

// Decides whether a key's text may be typed into the page. One control character other than Tab
// spoils it: U+0001 and U+007F fail, while "a" and a tab pass. Empty text, as a bare modifier key
// gives, fails too.
bool isPrintable(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

} // namespace

QString normalizeLineBreaks(QString text)
{
    // The pairs must go first: "a\r\nb" becomes "a\nb" here, but would get two breaks if single \r
    // were replaced before them. What is left of \r, and the paragraph separator, then turn into
    // the same \n that Enter inserts.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

EditorBox::EditorBox(QWidget *parent)
    : QAbstractScrollArea(parent), layouts_(buffer_), moves_(buffer_, layouts_)
{
    installEditorAccessibility();
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBar(new BandedScrollBar(Qt::Vertical, this));
    // A bar that is always there keeps the viewport's width, and so the wrapping, the same whether
    // the text fills the view or not.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Text that needs no shaping (Latin, Greek, Cyrillic, ...) is laid out without kerning and
    // ligatures, which takes about half the time on a long line; scripts that need shaping
    // are shaped as before.
    QFont plain = font();
    plain.setStyleStrategy(QFont::PreferNoShaping);
    setFont(plain);
    layouts_.setFont(plain);
    layouts_.setTabStop(80);
    // A found text stays visibly selected while a dialog has the focus.
    QPalette p = palette();
    p.setBrush(QPalette::Inactive, QPalette::Highlight,
               p.brush(QPalette::Active, QPalette::Highlight));
    p.setBrush(QPalette::Inactive, QPalette::HighlightedText,
               p.brush(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    // updateScrollBar() asks for the last line's piece, so the buffer gets its text, though an
    // empty one, before that call.
    buffer_.setText(QString(), LineEnding::CrLf);
    updateScrollBar();
}

EditorBox::~EditorBox() = default;

QString EditorBox::selectedText() const
{
    return buffer_.text(selectionStart(), selectionLength());
}

// Values out of range are clamped, not refused: in a text of 10 characters, start 8 with length 5
// selects 8 to 10. The caret goes to the end and the anchor to the start, so Shift with an arrow
// key then moves the end.
void EditorBox::setSelection(int start, int length)
{
    const qsizetype size = buffer_.length();
    const qsizetype from = std::clamp(qsizetype(start), qsizetype(0), size);
    const qsizetype count = std::clamp(qsizetype(length), qsizetype(0), size - from);
    history_.closeStep();
    desiredX_ = -1;
    setCaretAndAnchor(from + count, from);
    ensureCaretVisible();
}

// Gives viewport coordinates, even for a position out of view. The side it lies on matters to
// selectionScreenRect(): for a selection that begins above the view and ends below it, the union
// of the two unseen rectangles still covers the view.
QRect EditorBox::caretRectAt(qsizetype position) const
{
    // Off the screen: a line's height just above or below the viewport.
    const std::optional<QRectF> row = rowRect(position);
    if (!row) {
        const int line = fontMetrics().height();
        return position < topStart_ ? QRect(0, -line - 1, 1, line)
                                    : QRect(0, viewport()->height() + 1, 1, line);
    }
    const qreal x = Margin + moves_.xOf(position);
    return QRectF(x - 1, row->top(), 3, row->height()).toAlignedRect();
}

QRect EditorBox::selectionScreenRect() const
{
    const QRect start = caretRectAt(selectionStart());
    const QRect end = caretRectAt(selectionStart() + selectionLength());
    QRect shown = start | end;
    // When the ends are on different rows, the rows between may reach either edge, so the whole
    // width is taken.
    if (start.top() != end.top()) {
        shown.setLeft(0);
        shown.setRight(viewport()->width() - 1);
    }
    shown &= viewport()->rect();
    // An empty rectangle tells the caller that no part of the selection is in view.
    if (shown.isEmpty())
        return {};
    return QRect(viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

void EditorBox::replaceSelection(const QString &text)
{
    // With nothing to remove and nothing to insert, no undo step is made and no signal goes out.
    if (caret_ == anchor_ && text.isEmpty())
        return;
    edit(selectionStart(), selectionLength(), text, UndoHistory::Kind::Separate);
}

void EditorBox::loadText(QString text, LineEnding ending)
{
    buffer_.setText(std::move(text), ending);
    afterLoad();
}

void EditorBox::loadDocument(DecodedDocument document)
{
    buffer_.adopt(std::move(document.text), std::move(document.breaks), document.format.lineEnding);
    afterLoad();
}

// The common end of both ways to load. Undo steps and layouts belong to the text that is gone, so
// both are dealt with before updateScrollBar() measures the new one. Caret, anchor and view go
// back to the start. Listeners get textReplaced() instead of edited(), as no single range
// describes the change.
void EditorBox::afterLoad()
{
    history_.clear();
    layouts_.textReplaced();
    caret_ = anchor_ = 0;
    desiredX_ = -1;
    topStart_ = 0;
    topOffset_ = 0;
    updateScrollBar();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::TextUpdated);
        QAccessible::updateAccessibility(&event);
    }
    emit textChanged();
    emit cursorPositionChanged();
    emit textReplaced();
}

// The history has already changed the buffer when it returns, so what remains is to bring layouts,
// view, caret and listeners after it. edited() describes the change as it was just made: undoing
// "abc" typed at 5 reports position 5, 3 characters removed and an empty text. False means there
// was nothing to undo, and then nothing is emitted.
bool EditorBox::undoOnce()
{
    const UndoHistory::Change change = history_.undo(buffer_);
    if (!change.done())
        return false;
    followChange(change.from, change.removed, change.added);
    emit edited(int(change.from), int(change.removed), buffer_.text(change.from, change.added));
    setCaretAndAnchor(change.caret(), change.caret());
    ensureCaretVisible();
    emit textChanged();
    return true;
}

// The same steps as undoOnce() in the other direction: redoing "abc" at 5 reports position 5,
// nothing removed and "abc" added.
bool EditorBox::redoOnce()
{
    const UndoHistory::Change change = history_.redo(buffer_);
    if (!change.done())
        return false;
    followChange(change.from, change.removed, change.added);
    emit edited(int(change.from), int(change.removed), buffer_.text(change.from, change.added));
    setCaretAndAnchor(change.caret(), change.caret());
    ensureCaretVisible();
    emit textChanged();
    return true;
}

// Formats can change the height of rows, so the scroll bar is measured again along with the
// repaint.
void EditorBox::setLineFormatter(LineFormatter *formatter)
{
    layouts_.setFormatter(formatter);
    updateScrollBar();
    viewport()->update();
}

// Replaces count characters at from with text and leaves the caret after it, with no selection.
// The range must lie within the text, as it is not checked here; callers clamp or derive it from
// the caret and selection. The layouts are told before edited() goes out, so a listener that asks
// for geometry gets that of the new text.
void EditorBox::edit(qsizetype from, qsizetype count, QStringView text, UndoHistory::Kind kind)
{
    QString removed;
    // Has to be read before the change, after which the buffer no longer holds it. The copy is
    // spared when no accessibility client is active.
    if (QAccessible::isActive())
        removed = buffer_.text(from, count);
    // Also taken before the change: followChange() compares it with the new state to see how
    // little needs painting.
    const ChangedPlace before = changedPlace(from);
    history_.replace(buffer_, from, count, text, kind);
    followChange(from, count, text.size(), &before);
    emit edited(int(from), int(count), text.toString());
    desiredX_ = -1;
    setCaretAndAnchor(from + text.size(), from + text.size());
    ensureCaretVisible();
    notifyAccessibility(from, removed, text.size());
    emit textChanged();
}

EditorBox::ChangedPlace EditorBox::changedPlace(qsizetype from) const
{
    ChangedPlace place;
    place.piece = layouts_.pieceAt(from);
    place.y = pieceTop(place.piece);
    // Without a y the piece's top is out of view and the height is not compared later, so it is
    // not measured.
    place.height = place.y ? pieceHeight(place.piece) : 0;
    place.lines = buffer_.lineCount();
    place.topStart = topStart_;
    place.topOffset = topOffset_;
    return place;
}

// Expects a buffer that has already changed. The layouts are told first because each measurement
// below relies on them. Undo and redo pass no earlier state, which leads to a repaint of the whole
// viewport.
void EditorBox::followChange(qsizetype from, qsizetype removed, qsizetype added,
                             const ChangedPlace *before)
{
    layouts_.textChanged(from, removed, added);
    // The top stays on the text it showed; when that text went, on the change.
    if (topStart_ > from + removed) {
        // The change lies wholly above the top. With the top at 500, 10 characters removed at 100
        // and 3 added, it becomes 493 and the same text stays in view.
        topStart_ += added - removed;
    } else if (topStart_ > from) {
        // The top lay within the removed text or at its end: with 10 characters removed at 100, a
        // top at 105 goes to 100.
        topStart_ = from;
        topOffset_ = 0;
    }
    // The moved top may no longer be where a piece starts, for instance when the line break before
    // it was removed. It goes back to the start of the piece that holds it, and the offset is kept
    // inside that piece's height.
    topStart_ = layouts_.pieceAt(std::min(topStart_, buffer_.length())).start;
    topOffset_ = std::clamp(topOffset_, qreal(0), std::max(qreal(0), pieceHeight(topPiece()) - 1));
    updateScrollBar();
    // A change within one piece that stays where it was repaints that piece, or that piece
    // and what is below it when its height changed.
    const LinePiece after = layouts_.pieceAt(from);
    // True when the view did not move, the number of lines is the same and the changed piece grew
    // or shrank by exactly the change. Typing one letter into a piece of 40 characters passes if
    // the piece still has its start and now has 41.
    const bool samePlace =
        before && before->y &&
        topStart_ == before->topStart + (before->topStart > from ? added - removed : 0) &&
        topOffset_ == before->topOffset && buffer_.lineCount() == before->lines &&
        after.start == before->piece.start &&
        after.length == before->piece.length + added - removed;
    const int width = viewport()->width();
    if (samePlace && pieceHeight(after) == before->height) {
        // The rows above the one changed stay as they were; those from it on may wrap anew.
        const QTextLine row = layouts_.layout(after).lineForTextPosition(int(from - after.start));
        const qreal rowTop = row.isValid() ? textTop(after) + row.y() : 0;
        viewport()->update(
            QRectF(0, *before->y + rowTop, width, before->height - rowTop).toAlignedRect());
    } else if (samePlace)
        viewport()->update(QRect(0, int(*before->y), width, viewport()->height()));
    else
        viewport()->update();
}

// Adds up heights from the top piece down to the target, and gives up at the viewport's lower
// edge, so the walk is no longer than the screen. The result is negative for a top piece that is
// partly scrolled out: with an offset of 30 it is -30. A target that is not a piece of the present
// layout gives nothing.
std::optional<qreal> EditorBox::pieceTop(const LinePiece &target) const
{
    if (target.start < topStart_)
        return std::nullopt;
    const qreal height = viewport()->height();
    LinePiece piece = topPiece();
    qreal y = -topOffset_;
    while (piece.start < target.start) {
        y += pieceHeight(piece);
        if (y >= height || layouts_.isLastPiece(piece))
            return std::nullopt;
        piece = layouts_.nextPiece(piece);
    }
    return piece == target ? std::optional<qreal>(y) : std::nullopt;
}

// Moves both ends at once and tells the listeners what really changed. It neither scrolls nor
// closes the undo step, because edit() calls it in the middle of a run of typing; callers that
// need either do it themselves.
void EditorBox::setCaretAndAnchor(qsizetype caret, qsizetype anchor)
{
    const bool hadSelection = caret_ != anchor_;
    const bool moved = caret != caret_;
    // A caret going from 3 to 5 without a selection is no change of selection. Collapsing a
    // selection of 2 to 5 onto 5 is one, even though the caret stays where it was.
    const bool selectionMoved = (caret != anchor || hadSelection) && (moved || anchor != anchor_);
    // A caret that only moves repaints where it was and where it goes.
    const QRect oldCaret = hadSelection || caret != anchor ? QRect() : caretRect();
    caret_ = caret;
    anchor_ = anchor;
    restartBlinking();
    // An empty oldCaret means that a selection is involved or that the caret was out of view. The
    // two small updates would not do then, so the whole viewport is painted.
    if (selectionMoved || oldCaret.isEmpty()) {
        viewport()->update();
    } else {
        viewport()->update(oldCaret);
        viewport()->update(caretRect());
    }
    if (moved) {
        if (QAccessible::isActive()) {
            QAccessibleTextCursorEvent event(this, int(caret_));
            QAccessible::updateAccessibility(&event);
        }
        emit cursorPositionChanged();
    }
    if (selectionMoved) {
        if (QAccessible::isActive()) {
            QAccessibleTextSelectionEvent event(this, selectionStart(),
                                                selectionStart() + selectionLength());
            QAccessible::updateAccessibility(&event);
        }
        emit selectionChanged();
    }
}

// A move of the caret closes the undo step, so that text typed at the new place is not joined to
// what was typed before. The primary selection is offered when the anchor is kept, as a plain move
// leaves nothing selected.
void EditorBox::moveCaret(qsizetype position, bool keepAnchor)
{
    history_.closeStep();
    setCaretAndAnchor(position, keepAnchor ? anchor_ : position);
    ensureCaretVisible();
    if (keepAnchor)
        selectionToPrimary();
}

// Called after the buffer has changed, which is why the removed text comes as an argument while
// the added text is read here. A replacement is told as a removal followed by an insertion at the
// same position.
void EditorBox::notifyAccessibility(qsizetype from, const QString &removed, qsizetype added)
{
    if (!QAccessible::isActive())
        return;
    if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, int(from), removed);
        QAccessible::updateAccessibility(&event);
    }
    if (added > 0) {
        QAccessibleTextInsertEvent event(this, int(from), buffer_.text(from, added));
        QAccessible::updateAccessibility(&event);
    }
}

// Does nothing when there is no selection, so a mere click leaves the earlier primary text
// available for pasting. It also does nothing on platforms without such a clipboard.
void EditorBox::selectionToPrimary() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (caret_ != anchor_ && clipboard->supportsSelection() && selectionLength() <= PrimaryLimit)
        clipboard->setText(selectedText(), QClipboard::Selection);
}

// --- Geometry and scrolling ---

LinePiece EditorBox::topPiece() const
{
    return layouts_.pieceAt(topStart_);
}

// The margin above the text is part of the first piece and so scrolls away with it; pieceHeight()
// adds the lower one to the last piece in the same way. A text of a single piece gets both: a
// layout 20 high makes a piece of 28.
qreal EditorBox::textTop(const LinePiece &piece) const
{
    return piece.start == 0 ? Margin : 0;
}

qreal EditorBox::pieceHeight(const LinePiece &piece) const
{
    return layouts_.height(piece) + textTop(piece) + (layouts_.isLastPiece(piece) ? Margin : 0);
}

// Returns a piece's start and an offset into it. up means towards a larger offset, further down
// the text. In a piece with three rows of 20 and no margin, offset 25 gives 20 without up and 40
// with it, while 20 stays 20. Offset 45 with up leads to the start of the next piece, or stays 45
// in the last one.
std::pair<qsizetype, qreal> EditorBox::rowAligned(qsizetype pieceStart, qreal offset, bool up) const
{
    // The view's top edge is always at the top of a row, as the box's always was: offset
    // moves to the top of the row it falls in, or of the next one.
    const LinePiece piece = layouts_.pieceAt(pieceStart);
    const QTextLayout &layout = layouts_.layout(piece);
    const qreal inner = offset - textTop(piece);
    // Within the margin of the first piece the view goes to the very top, so that the margin is
    // shown whole.
    if (inner <= 0 || layout.lineCount() == 0)
        return {piece.start, up && offset > 0 && inner > 0 ? textTop(piece) : 0};
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine row = layout.lineAt(i);
        if (inner < row.y() + row.height()) {
            // The first row answers with 0 and not with its own top, which brings the margin above
            // it into view as well.
            if (!up || inner == row.y())
                return {piece.start, i == 0 ? 0 : textTop(piece) + row.y()};
            if (i + 1 < layout.lineCount())
                return {piece.start, textTop(piece) + layout.lineAt(i + 1).y()};
            break;
        }
    }
    if (layouts_.isLastPiece(piece))
        return {piece.start, offset};
    return {layouts_.nextPiece(piece).start, 0};
}

void EditorBox::setTop(qsizetype pieceStart, qreal offset)
{
    // The place is rounded to a row first and then held at the last allowed top. Places are
    // compared by piece start and, within the same piece, by offset.
    std::tie(pieceStart, offset) = rowAligned(pieceStart, offset, false);
    const auto [lastStart, lastOffset] = lastTop();
    if (pieceStart > lastStart || (pieceStart == lastStart && offset > lastOffset)) {
        pieceStart = lastStart;
        offset = lastOffset;
    }
    // A scroll against either end of the text stops here, without a new measurement of the bar or
    // a repaint.
    if (pieceStart == topStart_ && offset == topOffset_)
        return;
    topStart_ = pieceStart;
    topOffset_ = std::max(qreal(0), offset);
    updateScrollBar();
    viewport()->update();
}

// Finds the furthest place the view may scroll to, by adding up heights from the last piece
// upwards until the view is filled. In a view of 100 with pieces of 30, 50 and 40 from the bottom,
// the sum is 120 and the top lies 20 into the third, before it is moved to a row. A text shorter
// than the view gives its very start.
std::pair<qsizetype, qreal> EditorBox::lastTop() const
{
    const qreal height = viewport()->height();
    LinePiece piece = layouts_.lastPiece(buffer_.lineCount() - 1);
    qreal below = pieceHeight(piece);
    while (below < height && !layouts_.isFirstPiece(piece)) {
        piece = layouts_.previousPiece(piece);
        below += pieceHeight(piece);
    }
    // The last row whole at the bottom, and the top on a row of its own.
    return rowAligned(piece.start, std::max(qreal(0), below - height), true);
}

// Carries the offset across pieces: from 10 into a piece, a dy of -30 goes to the piece above and,
// if that is 50 high, ends 30 into it. The walk stops at both ends of the text. setTop() then
// rounds back to a row, so from the top of a row a downward dy of less than that row's height
// moves nothing.
void EditorBox::scrollByPixels(qreal dy)
{
    LinePiece piece = topPiece();
    qreal offset = topOffset_ + dy;
    while (offset < 0 && !layouts_.isFirstPiece(piece)) {
        piece = layouts_.previousPiece(piece);
        offset += pieceHeight(piece);
    }
    while (offset >= pieceHeight(piece) && !layouts_.isLastPiece(piece)) {
        offset -= pieceHeight(piece);
        piece = layouts_.nextPiece(piece);
    }
    setTop(piece.start, std::max(qreal(0), offset));
}

std::optional<QRectF> EditorBox::rowRect(qsizetype position) const
{
    const LinePiece piece = layouts_.pieceAt(position);
    const std::optional<qreal> pieceY = pieceTop(piece);
    if (!pieceY)
        return std::nullopt;
    const qreal height = viewport()->height();
    const qreal y = *pieceY;
    const QTextLayout &layout = layouts_.layout(piece);
    const int index = int(position - piece.start);
    // While text is being composed, the layout holds it at the caret, so the caret's index must be
    // moved on by the cursor within that text. Otherwise a composition that wraps would give the
    // wrong row.
    const QTextLine row = layout.lineForTextPosition(
        preedit_.isEmpty() || position != caret_ ? index : index + preeditCursor_);
    if (!row.isValid())
        return std::nullopt;
    const qreal top = y + textTop(piece) + row.y();
    // A row that is partly in view counts as shown. ensureCaretVisible() therefore checks the
    // bottom edge itself.
    if (top >= height || top + row.height() <= 0)
        return std::nullopt;
    return QRectF(Margin, top, viewport()->width() - 2 * Margin, row.height());
}

QRect EditorBox::caretRect() const
{
    const std::optional<QRectF> row = rowRect(caret_);
    if (!row)
        return QRect();
    const LinePiece piece = layouts_.pieceAt(caret_);
    const QTextLayout &layout = layouts_.layout(piece);
    int index = int(caret_ - piece.start);
    if (!preedit_.isEmpty())
        index += preeditCursor_;
    const QTextLine line = layout.lineForTextPosition(index);
    const qreal x = Margin + line.cursorToX(index);
    // One pixel is added on both sides of a caret drawn one pixel wide, so that repainting this
    // rectangle wipes out the old caret completely.
    return QRectF(x - 1, row->top(), 3, row->height()).toAlignedRect();
}

// Finds a position for points outside the text too, which dragging beyond the view relies on. A
// point above the view can reach the hidden rows of the top piece but nothing before that piece,
// and one below the text gets its last row.
qsizetype EditorBox::positionAt(QPointF point) const
{
    LinePiece piece = topPiece();
    qreal y = -topOffset_;
    if (point.y() < y)
        point.setY(y);
    while (point.y() >= y + pieceHeight(piece) && !layouts_.isLastPiece(piece)) {
        y += pieceHeight(piece);
        piece = layouts_.nextPiece(piece);
    }
    const QTextLayout &layout = layouts_.layout(piece);
    const qreal inner = point.y() - y - textTop(piece);
    QTextLine row = layout.lineAt(0);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine candidate = layout.lineAt(i);
        // Set before the test, so that a point below the last row, such as one in the bottom
        // margin, still takes that row.
        row = candidate;
        if (inner < candidate.y() + candidate.height())
            break;
    }
    if (!row.isValid())
        return piece.start;
    return piece.start + row.xToCursor(point.x() - Margin);
}

// Scrolls as little as will do: a caret above the view puts its row at the top, one below it puts
// its row at the bottom, and a row that is shown whole changes nothing. A viewport without height,
// as before the first layout of the window, is left alone.
void EditorBox::ensureCaretVisible()
{
    const qreal height = viewport()->height();
    if (height <= 0)
        return;
    const LinePiece piece = layouts_.pieceAt(caret_);
    const QTextLayout &layout = layouts_.layout(piece);
    const QTextLine row = layout.lineForTextPosition(int(caret_ - piece.start));
    const qreal rowTop = textTop(piece) + (row.isValid() ? row.y() : 0);
    const qreal rowBottom = rowTop + (row.isValid() ? row.height() : 0);
    // In the top piece itself, a row that begins above the offset is cut off or hidden, so it is
    // treated like one in an earlier piece.
    if (piece.start < topStart_ || (piece.start == topStart_ && rowTop < topOffset_)) {
        setTop(piece.start, rowTop);
        return;
    }
    if (const std::optional<QRectF> shown = rowRect(caret_); shown && shown->bottom() <= height)
        return;
    // Below the view: the caret's row at the bottom edge.
    LinePiece top = piece;
    // Negative while the rows above do not yet fill the view. With a view of 100 and the caret's
    // row ending at 30 it starts at -70; earlier pieces of 50 and 40 bring it to -20 and then to
    // 20, so the top lies 20 into the second of them.
    qreal offset = rowBottom - height;
    while (offset < 0 && !layouts_.isFirstPiece(top)) {
        top = layouts_.previousPiece(top);
        offset += pieceHeight(top);
    }
    // Rounded towards the next row, because rounding back would push the caret's row partly below
    // the lower edge.
    const auto [start, aligned] = rowAligned(top.start, std::max(qreal(0), offset), true);
    setTop(start, aligned);
}

void EditorBox::updateScrollBar()
{
    // The bar counts characters, a unit of them to a step: a piece takes room by its length,
    // about as wrapped text takes rows. Only the last screen is laid out for its range. The
    // unit grows with the page, so that typing seldom changes the range and the bar is seldom
    // painted again.
    const qsizetype length = buffer_.length();
    // The unit stays while the text makes between 2048 and 8192 of them, and is otherwise chosen
    // to make about 4096. A text of 40,000 characters at unit 1 is over the limit and gets a unit
    // of 9, which makes 4444. A short text keeps unit 1.
    if (length / barUnit_ > 8192 || (barUnit_ > 1 && length / barUnit_ < 2048))
        barUnit_ = std::max(qsizetype(1), length / 4096);
    const auto [lastStart, lastOffset] = lastTop();
    const auto value = [this](qsizetype start, qreal offset) {
        const LinePiece piece = layouts_.pieceAt(start);
        const qreal height = pieceHeight(piece);
        // The offset is turned into characters by its share of the piece's height: 30 into a piece
        // 120 high that starts at 1000 and has 200 characters counts as 1050.
        const qsizetype at =
            start + (height > 0 ? qsizetype(offset / height * qreal(piece.length)) : 0);
        return int(at / barUnit_);
    };
    // A page is the characters on screen, a step those of an average row there.
    qsizetype shown = 0;
    int rows = 0;
    LinePiece piece = topPiece();
    for (qreal y = -topOffset_; y < viewport()->height();) {
        // The extra 1 stands for the break, and lets an empty line count for something.
        shown += piece.length + 1;
        rows += layouts_.layout(piece).lineCount();
        if (layouts_.isLastPiece(piece))
            break;
        y += pieceHeight(piece);
        piece = layouts_.nextPiece(piece);
    }
    const int maximum = value(lastStart, lastOffset);
    const int pageStep = int(std::max(qsizetype(1), shown / barUnit_));
    const int singleStep = int(std::max(qsizetype(1), shown / std::max(1, rows) / barUnit_));
    const int top = value(topStart_, topOffset_);
    QScrollBar *bar = verticalScrollBar();
    // Signals are blocked and the flag is set so that the new value does not come back through
    // scrollContentsBy(), which would move the top to the row found for a rounded value.
    const QSignalBlocker quiet(bar);
    syncingScrollBar_ = true;
    if (bar->maximum() != maximum || bar->minimum() != 0)
        bar->setRange(0, maximum);
    if (bar->pageStep() != pageStep)
        bar->setPageStep(pageStep);
    if (bar->singleStep() != singleStep)
        bar->setSingleStep(singleStep);
    if (bar->value() != top)
        bar->setValue(top);
    syncingScrollBar_ = false;
}

void EditorBox::scrollContentsBy(int, int)
{
    // The bar was moved by the user (or set from outside): show the row at its value.
    if (syncingScrollBar_)
        return;
    // The bar's value counts units: 10 at a unit of 9 is character 90. The row that holds this
    // character becomes the top one.
    const qsizetype at = std::clamp(qsizetype(verticalScrollBar()->value()) * barUnit_,
                                    qsizetype(0), buffer_.length());
    const LinePiece piece = layouts_.pieceAt(at);
    const QTextLayout &layout = layouts_.layout(piece);
    const QTextLine row = layout.lineForTextPosition(int(at - piece.start));
    const qreal offset = piece.start == at || !row.isValid() ? 0 : textTop(piece) + row.y();
    // The bar keeps the value it was given, so the view does not move under the user's hand.
    topStart_ = piece.start;
    topOffset_ = offset;
    // The same limit as in setTop(), applied here because that method would also write a value
    // back to the bar.
    const auto [lastStart, lastOffset] = lastTop();
    if (topStart_ > lastStart || (topStart_ == lastStart && topOffset_ > lastOffset)) {
        topStart_ = lastStart;
        topOffset_ = lastOffset;
    }
    viewport()->update();
}

void EditorBox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The lines are wrapped again for the new width. At least 1 is passed on, even if the viewport
    // is narrower than its two margins.
    layouts_.setWidth(std::max(qreal(1), viewport()->width() - 2 * Margin));
    // Pieces are looked up again after the width is set, and the top goes to the start of the one
    // that holds its old position.
    topStart_ = layouts_.pieceAt(std::min(topStart_, buffer_.length())).start;
    updateScrollBar();
}

// False between a change of the viewport's size and the resizeEvent() that passes it on. The
// formula has to match the one there, or the answer would stay false.
bool EditorBox::wrapsAtWidth() const
{
    return layouts_.width() == std::max(qreal(1), viewport()->width() - 2 * Margin);
}

void EditorBox::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // The layouts hold a font of their own. If the widget's new one were not passed on, the text
    // would still be measured and drawn with the old.
    if (event->type() == QEvent::FontChange) {
        layouts_.setFont(font());
        updateScrollBar();
        viewport()->update();
    }
}

// --- Painting ---

void EditorBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRectF clip = event->rect();
    const qreal height = viewport()->height();
    const QPalette &colours = palette();
    QTextCharFormat selected;
    selected.setBackground(colours.brush(QPalette::Active, QPalette::Highlight));
    selected.setForeground(colours.brush(QPalette::Active, QPalette::HighlightedText));
    const qsizetype selFrom = selectionStart();
    const qsizetype selTo = selFrom + selectionLength();
    painter.setPen(colours.color(QPalette::Text));
    const LinePiece caretPiece = layouts_.pieceAt(caret_);
    const bool showCaret = caretShown_ && hasKeyboard_;
    LinePiece piece = topPiece();
    // Starts from the top piece whatever the clip is, since a piece's place is known just from the
    // heights above it. Pieces outside the clip are measured but not drawn.
    for (qreal y = -topOffset_; y < height;) {
        const qreal pieceBottom = y + pieceHeight(piece);
        if (pieceBottom > clip.top() && y < clip.bottom()) {
            const QTextLayout &layout = layouts_.layout(piece);
            const QPointF origin(Margin, y + textTop(piece));
            QList<QTextLayout::FormatRange> selections;
            // The layout counts from its own start, so the selection is cut to the piece and
            // shifted: 90 to 150 in a piece from 100 to 140 becomes 0 to 40.
            if (selFrom < piece.end() && piece.start < selTo) {
                const qsizetype from = std::max(selFrom, piece.start) - piece.start;
                const qsizetype to = std::min(selTo, piece.end()) - piece.start;
                selections.append({int(from), int(to - from), selected});
            }
            layout.draw(&painter, origin, selections, clip);
            // A selected line break shows as a space's width after the line.
            const bool endsLine = piece.end() == buffer_.lineEnd(piece.line);
            // The break stands at piece.end() and is selected when the selection goes past that
            // position. This also makes a selected empty line visible, which has no characters to
            // highlight. On the text's last line the condition cannot hold, as the selection ends
            // there at the latest.
            if (endsLine && selFrom <= piece.end() && piece.end() < selTo &&
                layout.lineCount() > 0) {
                const QTextLine last = layout.lineAt(layout.lineCount() - 1);
                painter.fillRect(QRectF(origin.x() + last.naturalTextWidth(), origin.y() + last.y(),
                                        fontMetrics().horizontalAdvance(u' '), last.height()),
                                 selected.background());
            }
            if (showCaret && piece == caretPiece)
                layout.drawCursor(&painter, origin, int(caret_ - piece.start) + preeditCursor_, 1);
            // A negative dropCaret_ means that there is no drop position to show.
            if (dropCaret_ >= 0 && layouts_.pieceAt(dropCaret_) == piece)
                layout.drawCursor(&painter, origin, int(dropCaret_ - piece.start), 1);
        }
        if (layouts_.isLastPiece(piece))
            break;
        y = pieceBottom;
        piece = layouts_.nextPiece(piece);
    }
    layouts_.shown(topStart_, piece.end());
    layouts_.trim();
}

// Makes the caret show at once and gives it a full half period before it first goes dark; a flash
// time of 1000 ms means 500 on and 500 off. Without the keyboard, or with a flash time of 0, the
// timer stops and the caret does not blink.
void EditorBox::restartBlinking()
{
    caretShown_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasKeyboard_ && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void EditorBox::takeKeyboard()
{
    // Keys can arrive while the window was never activated (no window manager gives it the
    // focus): the box has the keyboard then all the same, and shows its caret.
    if (hasKeyboard_)
        return;
    hasKeyboard_ = true;
    restartBlinking();
}

void EditorBox::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == blink_.timerId()) {
        // Only the caret's own rectangle is painted again; its layout is already made.
        caretShown_ = !caretShown_;
        const QRect rect = caretRect();
        if (!rect.isEmpty())
            viewport()->update(rect);
    } else if (event->timerId() == autoScroll_.timerId()) {
        const int height = viewport()->height();
        const int y = mousePoint_.y();
        // The further the pointer is outside, the faster the view goes: 30 pixels below the edge
        // asks for 30 at a tick, 12 above it for -12.
        const qreal step = y < 0 ? y : y > height ? y - height : 0;
        // The pointer is back inside the view, where mouse moves alone extend the selection.
        // mouseMoveEvent() starts the timer again when it leaves.
        if (step == 0) {
            autoScroll_.stop();
            return;
        }
        scrollByPixels(step);
        // A pointer held still sends no move events, so the selection is extended here to the text
        // that has scrolled under it.
        extendMouseSelection(positionAt(mousePoint_));
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void EditorBox::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Set before restartBlinking(), which starts the timer just when the box has the keyboard.
    hasKeyboard_ = true;
    restartBlinking();
    viewport()->update();
}

void EditorBox::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    hasKeyboard_ = false;
    blink_.stop();
    viewport()->update();
}

// --- Keys ---

bool EditorBox::event(QEvent *event)
{
    // The menu's shortcuts (Del, Ctrl+Z, Ctrl+X, Ctrl+C, Ctrl+V, ...) go to the menu: the box
    // claims none of them. Keys that are no shortcut arrive as ordinary key presses.
    if (event->type() == QEvent::ShortcutOverride) {
        event->ignore();
        return false;
    }
    return QAbstractScrollArea::event(event);
}

void EditorBox::keyPressEvent(QKeyEvent *event)
{
    takeKeyboard();
    // Cut, Copy, Paste and Undo are announced by signal and left to whoever listens, while Redo is
    // done by the box itself. Other keys are tried as moves first and then as edits; one that
    // neither takes is ignored, which lets Qt offer it to the parent widget.
    if (event->matches(QKeySequence::Cut)) {
        emit cutKeyPressed();
    } else if (event->matches(QKeySequence::Copy)) {
        emit copyKeyPressed();
    } else if (event->matches(QKeySequence::Paste)) {
        emit pasteKeyPressed();
    } else if (event->matches(QKeySequence::Undo)) {
        emit undoKeyPressed();
    } else if (event->matches(QKeySequence::Redo) ||
               event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
               event->keyCombination() ==
                   QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)) {
        // Ctrl+Y and Ctrl+Shift+Z both lead here, whichever of them the platform has as its
        // standard key for Redo.
        redoOnce();
    } else if (!handleMoveKey(event) && !handleEditKey(event)) {
        event->ignore();
        return;
    }
    event->accept();
}

bool EditorBox::focusNextPrevChild(bool)
{
    // Tab is a character of the page, not a move to the next widget.
    return false;
}

// Finds the key in a table that pairs a plain move with its selecting twin, works out the target
// from the kind of move, and lets moveCaret() go there, keeping the anchor for the twin. False
// means the key is no move, and keyPressEvent() tries it as an edit.
bool EditorBox::handleMoveKey(QKeyEvent *event)
{
    using Key = QKeySequence::StandardKey;
    enum class Move { Char, Word, Row, Page, RowEnds, LineEnds, Document };
    struct Binding
    {
        Key move, select;
        Move how;
        bool forward;
    };
    static constexpr Binding Bindings[] = {
        {Key::MoveToNextChar, Key::SelectNextChar, Move::Char, true},
        {Key::MoveToPreviousChar, Key::SelectPreviousChar, Move::Char, false},
        {Key::MoveToNextWord, Key::SelectNextWord, Move::Word, true},
        {Key::MoveToPreviousWord, Key::SelectPreviousWord, Move::Word, false},
        {Key::MoveToNextLine, Key::SelectNextLine, Move::Row, true},
        {Key::MoveToPreviousLine, Key::SelectPreviousLine, Move::Row, false},
        {Key::MoveToNextPage, Key::SelectNextPage, Move::Page, true},
        {Key::MoveToPreviousPage, Key::SelectPreviousPage, Move::Page, false},
        {Key::MoveToEndOfLine, Key::SelectEndOfLine, Move::RowEnds, true},
        {Key::MoveToStartOfLine, Key::SelectStartOfLine, Move::RowEnds, false},
        {Key::MoveToEndOfBlock, Key::SelectEndOfBlock, Move::LineEnds, true},
        {Key::MoveToStartOfBlock, Key::SelectStartOfBlock, Move::LineEnds, false},
        {Key::MoveToEndOfDocument, Key::SelectEndOfDocument, Move::Document, true},
        {Key::MoveToStartOfDocument, Key::SelectStartOfDocument, Move::Document, false},
    };
    if (event->matches(QKeySequence::SelectAll)) {
        history_.closeStep();
        // The view is not scrolled to the caret, so selecting the whole text leaves the reader at
        // the same place.
        setCaretAndAnchor(buffer_.length(), 0);
        selectionToPrimary();
        return true;
    }
    for (const Binding &b : Bindings) {
        const bool select = event->matches(b.select);
        if (!select && !event->matches(b.move))
            continue;
        // Row and page moves keep the x they started from: going down from x 200 through a short
        // line, the caret is back at 200 on the next long one. Other moves forget it, and -1 makes
        // the next row move measure it anew.
        if (b.how != Move::Row && b.how != Move::Page)
            desiredX_ = -1;
        qsizetype to = caret_;
        switch (b.how) {
        case Move::Char:
            // Without Shift, a selection collapses to its own edge.
            if (!select && caret_ != anchor_)
                to = b.forward ? std::max(caret_, anchor_) : std::min(caret_, anchor_);
            else
                to = b.forward ? moves_.nextCharacter(caret_) : moves_.previousCharacter(caret_);
            break;
        case Move::Word:
            to = b.forward ? moves_.nextWord(caret_) : moves_.previousWord(caret_);
            break;
        case Move::Row: {
            if (desiredX_ < 0)
                desiredX_ = moves_.xOf(caret_);
            const qsizetype row =
                b.forward ? moves_.rowBelow(caret_, desiredX_) : moves_.rowAbove(caret_, desiredX_);
            // A negative row means that there is none in that direction. Down on the last row then
            // goes to the end of the text, and Up on the first one to its start.
            to = row >= 0 ? row : b.forward ? buffer_.length() : 0;
            break;
        }
        case Move::Page:
            // A page move scrolls the view as well as moving the caret, so moveByPage() does the
            // whole job and moveCaret() below is not reached.
            moveByPage(b.forward, select);
            return true;
        case Move::RowEnds:
            // A row is what wrapping makes of a line, so these keys stop at the wrap, while
            // LineEnds below goes on to the line's break.
            to = b.forward ? moves_.rowEnd(caret_) : moves_.rowStart(caret_);
            break;
        case Move::LineEnds: {
            const qsizetype line = buffer_.lineOf(caret_);
            to = b.forward ? buffer_.lineEnd(line) : buffer_.lineStart(line);
            break;
        }
        case Move::Document:
            to = b.forward ? buffer_.length() : 0;
            break;
        }
        moveCaret(to, select);
        return true;
    }
    return false;
}

void EditorBox::moveByPage(bool down, bool keepAnchor)
{
    // The caret moves by the height of the view, row by row, and the view with it.
    const qreal page =
        std::max(qreal(1), qreal(viewport()->height() - fontMetrics().lineSpacing()));
    if (desiredX_ < 0)
        desiredX_ = moves_.xOf(caret_);
    qsizetype to = caret_;
    qreal moved = 0;
    // Adds up the heights of the rows passed until they make a page. A view 110 high with a line
    // spacing of 20 has a page of 90, so five rows of 20 are passed and moved ends at 100. At the
    // end of the text the loop stops early, and moved holds just the rows that were there.
    while (moved < page) {
        const qsizetype next =
            down ? moves_.rowBelow(to, desiredX_) : moves_.rowAbove(to, desiredX_);
        if (next < 0) {
            to = down ? buffer_.length() : 0;
            break;
        }
        const LinePiece piece = layouts_.pieceAt(next);
        const QTextLine row = layouts_.layout(piece).lineForTextPosition(int(next - piece.start));
        moved += row.isValid() ? row.height() : fontMetrics().lineSpacing();
        to = next;
    }
    scrollByPixels(down ? moved : -moved);
    history_.closeStep();
    setCaretAndAnchor(to, keepAnchor ? anchor_ : to);
    // Near either end of the text the view may have scrolled less than the caret moved, which
    // could leave the caret outside.
    ensureCaretVisible();
    if (keepAnchor)
        selectionToPrimary();
}

bool EditorBox::handleEditKey(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Delete)) {
        erase(true, false);
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        erase(true, true);
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        erase(false, true);
    } else if (event->key() == Qt::Key_Backspace &&
               !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        // Shift and the keypad flag make no difference here; with Ctrl, Alt or Meta held this
        // branch is passed over.
        erase(false, false);
    } else if (event->matches(QKeySequence::InsertParagraphSeparator) ||
               event->matches(QKeySequence::InsertLineSeparator)) {
        // A line break is a step of its own, and closing it keeps the text typed next from joining
        // it.
        edit(selectionStart(), selectionLength(), u"\n", UndoHistory::Kind::Separate);
        history_.closeStep();
    } else if (event->key() == Qt::Key_Tab && !(event->modifiers() & ~Qt::KeypadModifier)) {
        insertTyped(QStringLiteral("\t"));
    } else if (isPrintable(event->text()) &&
               (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) !=
                   Qt::ControlModifier &&
               !(event->modifiers() & Qt::MetaModifier)) {
        // Ctrl with Alt is AltGr on some keyboards, which types characters.
        insertTyped(event->text());
    } else {
        return false;
    }
    return true;
}

void EditorBox::insertTyped(const QString &text)
{
    // Typing over a selection begins a new undo step, so that undoing it brings the selected text
    // back without also taking away what was typed earlier.
    const bool replacing = caret_ != anchor_;
    if (replacing)
        history_.closeStep();
    edit(selectionStart(), selectionLength(), text, UndoHistory::Kind::Typing);
}

void EditorBox::erase(bool forward, bool byWord)
{
    // A selection is removed whole, whichever key asked and in whichever direction.
    if (caret_ != anchor_) {
        edit(selectionStart(), selectionLength(), u"", UndoHistory::Kind::Separate);
        return;
    }
    qsizetype to;
    if (byWord)
        to = forward ? moves_.nextWord(caret_) : moves_.previousWord(caret_);
    else if (forward)
        to = moves_.nextCharacter(caret_);
    else
        // Backspace takes one character back, a surrogate pair as one, but a letter's marks
        // one by one, as text boxes do.
        to = caret_ > 0 && buffer_.at(caret_ - 1).isLowSurrogate() && caret_ > 1 &&
                     buffer_.at(caret_ - 2).isHighSurrogate()
                 ? caret_ - 2
                 : std::max(qsizetype(0), caret_ - 1);
    // The target may lie on either side of the caret. Backspace at 5 gives from 4 and count 1, or
    // 3 and 2 after a surrogate pair. At the start of the text the count is 0, and no undo step is
    // made.
    const qsizetype from = std::min(caret_, to);
    const qsizetype count = std::max(caret_, to) - from;
    if (count == 0)
        return;
    edit(from, count, u"", byWord ? UndoHistory::Kind::Separate : UndoHistory::Kind::Erasing);
}

// --- Mouse ---

void EditorBox::mousePressEvent(QMouseEvent *event)
{
    const QPointF point = event->position();
    const qsizetype at = positionAt(point);
    if (event->button() == Qt::MiddleButton) {
        // The X11 primary selection goes in where the middle button was pressed.
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection())
            pasteFrom(clipboard->mimeData(QClipboard::Selection), at);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    mousePoint_ = point.toPoint();
    desiredX_ = -1;
    history_.closeStep();
    // Qt has no event for a third click and sends it as an ordinary press. It is recognised by
    // being close, in time and place, to the double click that mouseDoubleClickEvent() noted.
    const bool tripleClick =
        sinceDoubleClick_.isValid() &&
        sinceDoubleClick_.elapsed() < QApplication::doubleClickInterval() &&
        (point.toPoint() - doubleClickPoint_).manhattanLength() < QApplication::startDragDistance();
    // Forgotten at once, so that a fourth quick click is an ordinary press again.
    sinceDoubleClick_.invalidate();
    if (tripleClick) {
        const qsizetype line = buffer_.lineOf(at);
        selectBy_ = SelectBy::Line;
        selectFrom_ = buffer_.lineStart(line);
        // The line's break is selected with it: a line from 10 to 20 gives 10 to 21. The last line
        // has no break, so the end is held at the length of the text.
        selectTo_ = std::min(buffer_.lineEnd(line) + 1, buffer_.length());
        setCaretAndAnchor(selectTo_, selectFrom_);
        selectionToPrimary();
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        selectBy_ = SelectBy::Character;
        setCaretAndAnchor(at, anchor_);
        selectionToPrimary();
        return;
    }
    if (caret_ != anchor_ && selectionStart() <= at && at < selectionStart() + selectionLength()) {
        // A press on the selection may begin a drag, so the selection is left as it is for now.
        // mouseMoveEvent() starts the drag once the pointer has gone far enough; otherwise
        // mouseReleaseEvent() places the caret.
        mayDrag_ = true;
        pressPoint_ = point.toPoint();
        return;
    }
    selectBy_ = SelectBy::Character;
    setCaretAndAnchor(at, at);
}

void EditorBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // Other buttons get no double click of their own: the second of two quick middle clicks
        // pastes just like the first.
        mousePressEvent(event);
        return;
    }
    const auto [from, to] = moves_.wordAt(positionAt(event->position()));
    selectBy_ = SelectBy::Word;
    selectFrom_ = from;
    selectTo_ = to;
    mayDrag_ = false;
    history_.closeStep();
    setCaretAndAnchor(to, from);
    selectionToPrimary();
    sinceDoubleClick_.start();
    doubleClickPoint_ = event->position().toPoint();
}

void EditorBox::extendMouseSelection(qsizetype position)
{
    switch (selectBy_) {
    case SelectBy::Nothing:
        return;
    case SelectBy::Character:
        setCaretAndAnchor(position, anchor_);
        return;
    case SelectBy::Word: {
        // The word first clicked stays selected in whichever direction the pointer goes. With that
        // word at 10 to 15, a pointer in a word at 20 to 26 selects 10 to 26. In one at 2 to 6 the
        // anchor changes over to 15 and the caret goes to 2.
        const auto [from, to] = moves_.wordAt(position);
        if (position < selectFrom_)
            setCaretAndAnchor(from, selectTo_);
        else
            setCaretAndAnchor(std::max(to, selectTo_), selectFrom_);
        return;
    }
    case SelectBy::Line: {
        // Works as for words, but with whole lines, and the break after the lower line is included
        // where there is one.
        const qsizetype line = buffer_.lineOf(position);
        if (position < selectFrom_)
            setCaretAndAnchor(buffer_.lineStart(line), selectTo_);
        else
            setCaretAndAnchor(std::min(buffer_.lineEnd(line) + 1, buffer_.length()), selectFrom_);
        return;
    }
    }
}

void EditorBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    mousePoint_ = event->position().toPoint();
    if (mayDrag_) {
        if ((mousePoint_ - pressPoint_).manhattanLength() < QApplication::startDragDistance())
            return;
        // Cleared before exec(), which handles events until the drop and returns after it.
        mayDrag_ = false;
        // Plain text out; a move takes it away here unless it was dropped back in this box,
        // whose drop did the move itself.
        auto *mime = new QMimeData;
        mime->setText(selectedText());
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        // Noted before the drag, because the selection may be a different one when exec() returns.
        const qsizetype from = selectionStart(), count = selectionLength();
        const qsizetype length = buffer_.length();
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        // If the length has changed in the meantime, the noted range may no longer name the
        // dragged text, so nothing is removed.
        if (action == Qt::MoveAction && drag->target() != viewport() && drag->target() != this &&
            buffer_.length() == length)
            edit(from, count, u"", UndoHistory::Kind::Separate);
        return;
    }
    extendMouseSelection(positionAt(event->position()));
    const int height = viewport()->height();
    // Started once when the pointer leaves the view. Later moves just update mousePoint_, which
    // timerEvent() reads at each tick of 50 ms.
    if ((mousePoint_.y() < 0 || mousePoint_.y() > height) && !autoScroll_.isActive())
        autoScroll_.start(50, this);
}

void EditorBox::mouseReleaseEvent(QMouseEvent *event)
{
    autoScroll_.stop();
    if (event->button() != Qt::LeftButton)
        return;
    if (mayDrag_) {
        // A click inside the selection that did not become a drag puts the caret there.
        mayDrag_ = false;
        const qsizetype at = positionAt(event->position());
        setCaretAndAnchor(at, at);
    }
    // The selection is offered once, when the button is released, and not at each step of the
    // drag, which could copy a large text many times.
    if (selectBy_ != SelectBy::Nothing)
        selectionToPrimary();
    selectBy_ = SelectBy::Nothing;
}

void EditorBox::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl with the wheel is left for the parent widget to handle.
        event->ignore();
        return;
    }
    // The view moves by whole rows: what a touchpad gives in pixels adds up until it makes one.
    const qreal line = fontMetrics().lineSpacing();
    const QPoint pixels = event->pixelDelta();
    if (!pixels.isNull())
        wheelPixels_ -= pixels.y();
    else
        wheelPixels_ -= event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * line;
    // With rows of 20, a touchpad that gives 8 pixels at a time moves nothing twice; the third
    // time makes 24, which scrolls one row and keeps 4 for later. trunc() rounds towards zero, so
    // both directions behave alike.
    const qreal rows = std::trunc(wheelPixels_ / line);
    if (rows != 0) {
        wheelPixels_ -= rows * line;
        scrollByPixels(rows * line);
    }
    event->accept();
}

// --- Drag and drop, and text from outside ---

void EditorBox::pasteFrom(const QMimeData *source, qsizetype at)
{
    if (!source || !source->hasText())
        return;
    const QString text = normalizeLineBreaks(source->text());
    if (text.isEmpty())
        return;
    history_.closeStep();
    // A count of 0 inserts at the given place and leaves selected text elsewhere in the page,
    // where replaceSelection() would have taken it.
    edit(at, 0, text, UndoHistory::Kind::Separate);
}

void EditorBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData() && event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void EditorBox::dragMoveEvent(QDragMoveEvent *event)
{
    if (!event->mimeData() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    const qsizetype at = positionAt(event->position());
    // A selection cannot be dropped into itself, but its two edges are allowed: with 5 to 9
    // selected, positions 6 to 8 are refused, and no drop caret is shown there.
    const bool ownSelection = event->source() == this && caret_ != anchor_ &&
                              selectionStart() < at && at < selectionStart() + selectionLength();
    dropCaret_ = ownSelection ? -1 : at;
    viewport()->update();
    if (ownSelection)
        event->ignore();
    else
        event->acceptProposedAction();
}

void EditorBox::dragLeaveEvent(QDragLeaveEvent *event)
{
    dropCaret_ = -1;
    viewport()->update();
    QAbstractScrollArea::dragLeaveEvent(event);
}

void EditorBox::dropEvent(QDropEvent *event)
{
    dropCaret_ = -1;
    const QMimeData *mime = event->mimeData();
    if (!mime || !mime->hasText()) {
        event->ignore();
        return;
    }
    qsizetype at = positionAt(event->position());
    const QString text = normalizeLineBreaks(mime->text());
    const bool move = event->source() == this && event->dropAction() == Qt::MoveAction;
    history_.closeStep();
    if (move && caret_ != anchor_) {
        const qsizetype from = selectionStart(), count = selectionLength();
        // A move into the middle of the moved text has no meaning, so it is turned down before
        // anything is removed.
        if (at > from && at < from + count) {
            event->ignore();
            return;
        }
        edit(from, count, u"", UndoHistory::Kind::Separate);
        // The text is gone by now, so a target behind it has slid forward: 5 to 9 dropped at 20
        // goes in at 16, while a target of 3 stays 3.
        if (at >= from + count)
            at -= count;
    }
    edit(at, 0, text, UndoHistory::Kind::Separate);
    // The dropped text is left selected, with the anchor at its start.
    setCaretAndAnchor(at + text.size(), at);
    event->acceptProposedAction();
}

// --- Input methods ---

void EditorBox::inputMethodEvent(QInputMethodEvent *event)
{
    takeKeyboard();
    QList<QTextLayout::FormatRange> formats;
    // Where the input method names no cursor, the caret stands after the composed text.
    preeditCursor_ = int(event->preeditString().size());
    for (const QInputMethodEvent::Attribute &a : event->attributes()) {
        if (a.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            if (format.isValid())
                formats.append({a.start, a.length, format});
        } else if (a.type == QInputMethodEvent::Cursor) {
            preeditCursor_ = a.start;
        }
    }
    const QString &commit = event->commitString();
    if (!commit.isEmpty() || event->replacementLength() > 0) {
        // The committed text is one edit, in place of the selection or of the surrounding
        // text the input method names.
        qsizetype from = selectionStart();
        qsizetype count = selectionLength();
        if (event->replacementLength() > 0 || event->replacementStart() != 0) {
            // The start is counted from the caret: with the caret at 10, a start of -3 and a
            // length of 3 replace 7 to 10. Both values come from outside, so they are clamped to
            // the text.
            from = std::clamp(caret_ + event->replacementStart(), qsizetype(0), buffer_.length());
            count = std::clamp(qsizetype(event->replacementLength()), qsizetype(0),
                               buffer_.length() - from);
        }
        history_.closeStep();
        edit(from, count, commit, UndoHistory::Kind::Separate);
    }
    preedit_ = event->preeditString();
    if (preedit_.isEmpty())
        preeditCursor_ = 0;
    // Comes after the commit, so that the composed text is attached where edit() has left the
    // caret. It is handed to the layouts and is not put into the buffer, so undo knows nothing of
    // it.
    layouts_.setPreedit(caret_, preedit_, formats);
    viewport()->update();
    event->accept();
}

QVariant EditorBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Cursor, anchor and surrounding text are all given relative to the caret's piece and have to
    // agree: in a piece from 1000 to 1080, a caret at 1010 is reported as 10. An anchor outside
    // the piece is moved to its nearer edge.
    const LinePiece piece = layouts_.pieceAt(caret_);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        // caretRect() is in viewport coordinates, while Qt expects those of the widget.
        return QRect(caretRect().translated(viewport()->pos()));
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return int(caret_ - piece.start);
    case Qt::ImAnchorPosition:
        return int(std::clamp(anchor_, piece.start, piece.end()) - piece.start);
    case Qt::ImSurroundingText:
        return buffer_.text(piece.start, piece.length);
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImAbsolutePosition:
        return int(caret_);
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    case Qt::ImMaximumTextLength:
        return QVariant();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// --- Formats ---

void EditorBox::refreshFormats(qsizetype from, qsizetype to)
{
    // The layouts are told first; the loop then asks them piece by piece what has to be painted
    // again.
    layouts_.formatsChanged(from, to);
    // Each piece on screen is checked; one whose height changed moves all below it.
    const qreal height = viewport()->height();
    const int width = viewport()->width();
    LinePiece piece = topPiece();
    for (qreal y = -topOffset_; y < height;) {
        const qreal pieceBottom = y + pieceHeight(piece);
        // Holds the height from before the new formats, if the piece got any. When it is
        // unchanged, repainting this piece is enough, and the walk goes on.
        if (const std::optional<qreal> before = layouts_.takeReformatted(piece)) {
            if (*before != layouts_.height(piece)) {
                // The rows of the top piece have moved under the old offset, so it is held within
                // the new height and put back at the top of a row.
                if (piece.start == topStart_)
                    std::tie(topStart_, topOffset_) = rowAligned(
                        topStart_, std::min(topOffset_, std::max(qreal(0), pieceHeight(piece) - 1)),
                        false);
                updateScrollBar();
                viewport()->update(QRect(0, int(y), width, int(std::ceil(height - y))));
                // The update above reaches to the bottom of the view and so covers the pieces that
                // were not looked at.
                return;
            }
            viewport()->update(QRectF(0, y, width, pieceBottom - y).toAlignedRect());
        }
        if (layouts_.isLastPiece(piece))
            break;
        y = pieceBottom;
        piece = layouts_.nextPiece(piece);
    }
}
