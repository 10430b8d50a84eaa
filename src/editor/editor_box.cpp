#include "editor/editor_box.h"

#include "editor/banded_scroll_bar.h"
#include "editor/editor_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace {

constexpr qreal Margin = ViewTop::Margin;
// Characters selected at once for the X11 primary selection, at most; a larger selection is
// only copied by Copy.
constexpr qsizetype PrimaryLimit = 16 * 1024 * 1024;

} // namespace

QString normalizeLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

EditorBox::EditorBox(QWidget *parent)
    : QAbstractScrollArea(parent), layouts_(buffer_), moves_(buffer_, layouts_),
      top_(buffer_, layouts_, *viewport()), scrollBar_(*this, top_, buffer_, layouts_),
      blink_(*this), keys_(*this), mouse_(*this), drop_(*this), composition_(*this)
{
    installEditorAccessibility();
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBar(new BandedScrollBar(Qt::Vertical, this));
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
    buffer_.setText(QString(), LineEnding::CrLf);
    scrollBar_.follow();
}

EditorBox::~EditorBox() = default;

QString EditorBox::selectedText() const
{
    return buffer_.text(selectionStart(), selectionLength());
}

void EditorBox::setSelection(int start, int length)
{
    const qsizetype size = buffer_.length();
    const qsizetype from = std::clamp(qsizetype(start), qsizetype(0), size);
    const qsizetype count = std::clamp(qsizetype(length), qsizetype(0), size - from);
    history_.closeStep();
    keys_.forgetColumn();
    setCaretAndAnchor(from + count, from);
    ensureCaretVisible();
}

QRect EditorBox::caretRectAt(qsizetype position) const
{
    // Off the screen: a line's height just above or below the viewport.
    const std::optional<QRectF> row = rowRect(position);
    if (!row) {
        const int line = fontMetrics().height();
        return position < top_.start() ? QRect(0, -line - 1, 1, line)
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
    if (start.top() != end.top()) {
        shown.setLeft(0);
        shown.setRight(viewport()->width() - 1);
    }
    shown &= viewport()->rect();
    if (shown.isEmpty())
        return {};
    return QRect(viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

void EditorBox::replaceSelection(const QString &text)
{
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

void EditorBox::afterLoad()
{
    history_.clear();
    layouts_.textReplaced();
    caret_ = anchor_ = 0;
    keys_.forgetColumn();
    top_.reset();
    scrollBar_.follow();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::TextUpdated);
        QAccessible::updateAccessibility(&event);
    }
    emit textChanged();
    emit cursorPositionChanged();
    emit textReplaced();
}

bool EditorBox::undoOnce()
{
    return showHistoryChange(history_.undo(buffer_));
}

bool EditorBox::redoOnce()
{
    return showHistoryChange(history_.redo(buffer_));
}

bool EditorBox::showHistoryChange(const UndoHistory::Change &change)
{
    if (!change.done())
        return false;
    followChange(change.from, change.removed, change.added);
    emit edited(int(change.from), int(change.removed), buffer_.text(change.from, change.added));
    setCaretAndAnchor(change.caret(), change.caret());
    ensureCaretVisible();
    emit textChanged();
    return true;
}

void EditorBox::setLineFormatter(LineFormatter *formatter)
{
    layouts_.setFormatter(formatter);
    scrollBar_.follow();
    viewport()->update();
}

void EditorBox::edit(qsizetype from, qsizetype count, QStringView text, UndoHistory::Kind kind)
{
    QString removed;
    if (QAccessible::isActive())
        removed = buffer_.text(from, count);
    const ChangedPlace before = changedPlace(from);
    history_.replace(buffer_, from, count, text, kind);
    followChange(from, count, text.size(), &before);
    emit edited(int(from), int(count), text.toString());
    keys_.forgetColumn();
    setCaretAndAnchor(from + text.size(), from + text.size());
    ensureCaretVisible();
    notifyAccessibility(from, removed, text.size());
    emit textChanged();
}

EditorBox::ChangedPlace EditorBox::changedPlace(qsizetype from) const
{
    ChangedPlace place;
    place.piece = layouts_.pieceAt(from);
    place.y = top_.pieceTop(place.piece);
    place.height = place.y ? top_.pieceHeight(place.piece) : 0;
    place.lines = buffer_.lineCount();
    place.topStart = top_.start();
    place.topOffset = top_.offset();
    return place;
}

void EditorBox::followChange(qsizetype from, qsizetype removed, qsizetype added,
                             const ChangedPlace *before)
{
    layouts_.textChanged(from, removed, added);
    top_.textChanged(from, removed, added);
    scrollBar_.follow();
    // A change within one piece that stays where it was repaints that piece, or that piece
    // and what is below it when its height changed.
    const LinePiece after = layouts_.pieceAt(from);
    const bool samePlace =
        before && before->y &&
        top_.start() == before->topStart + (before->topStart > from ? added - removed : 0) &&
        top_.offset() == before->topOffset && buffer_.lineCount() == before->lines &&
        after.start == before->piece.start &&
        after.length == before->piece.length + added - removed;
    const int width = viewport()->width();
    // The piece after a piece of a long line begins its first row where this one ends.
    if (samePlace && top_.pieceHeight(after) == before->height && !layouts_.leadsMoved()) {
        // The rows above the one changed stay as they were; those from it on may wrap anew.
        const QTextLine row = layouts_.layout(after).lineForTextPosition(int(from - after.start));
        const qreal rowTop = row.isValid() ? ViewTop::textTop(after) + row.y() : 0;
        viewport()->update(
            QRectF(0, *before->y + rowTop, width, before->height - rowTop).toAlignedRect());
    } else if (samePlace) {
        const QTextLayout &layout = layouts_.layout(after);
        const qreal reach = layout.lineCount() > 0 ? std::min(qreal(0), layout.lineAt(0).y()) : 0;
        // From the piece's top, which may be far above the view, down to the view's bottom.
        const int top = int(std::floor(*before->y + reach));
        viewport()->update(QRect(0, top, width, viewport()->height() - top));
    } else {
        viewport()->update();
    }
}

void EditorBox::setCaretAndAnchor(qsizetype caret, qsizetype anchor)
{
    const bool hadSelection = caret_ != anchor_;
    const bool moved = caret != caret_;
    const bool selectionMoved = (caret != anchor || hadSelection) && (moved || anchor != anchor_);
    // A caret that only moves repaints where it was and where it goes.
    const QRect oldCaret = hadSelection || caret != anchor ? QRect() : caretRect();
    caret_ = caret;
    anchor_ = anchor;
    blink_.restart();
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

void EditorBox::moveCaret(qsizetype position, bool keepAnchor)
{
    history_.closeStep();
    setCaretAndAnchor(position, keepAnchor ? anchor_ : position);
    ensureCaretVisible();
    if (keepAnchor)
        selectionToPrimary();
}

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

void EditorBox::selectionToPrimary() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (caret_ != anchor_ && clipboard->supportsSelection() && selectionLength() <= PrimaryLimit)
        clipboard->setText(selectedText(), QClipboard::Selection);
}

// --- Geometry and scrolling ---

void EditorBox::scrollByPixels(qreal dy)
{
    if (top_.scrollBy(dy))
        topMoved();
}

void EditorBox::topMoved()
{
    scrollBar_.follow();
    viewport()->update();
}

std::optional<QRectF> EditorBox::rowRect(qsizetype position) const
{
    return top_.rowRect(position, position == caret_ ? composition_.cursor() : 0);
}

QRect EditorBox::caretRect() const
{
    const std::optional<QRectF> row = rowRect(caret_);
    if (!row)
        return QRect();
    const LinePiece piece = layouts_.pieceAt(caret_);
    const QTextLayout &layout = layouts_.layout(piece);
    const int index = int(caret_ - piece.start) + composition_.cursor();
    const QTextLine line = layout.lineForTextPosition(index);
    const qreal x = Margin + line.cursorToX(index);
    return QRectF(x - 1, row->top(), 3, row->height()).toAlignedRect();
}

qsizetype EditorBox::positionAt(QPointF point) const
{
    return top_.positionAt(point);
}

void EditorBox::ensureCaretVisible()
{
    if (top_.ensureVisible(caret_, composition_.cursor()))
        topMoved();
}

void EditorBox::scrollContentsBy(int, int)
{
    // The bar was moved by the user (or set from outside): show the row at its value.
    if (scrollBar_.barMoved())
        viewport()->update();
}

void EditorBox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layouts_.setWidth(std::max(qreal(1), viewport()->width() - 2 * Margin));
    top_.piecesChanged();
    scrollBar_.follow();
}

bool EditorBox::wrapsAtWidth() const
{
    return layouts_.width() == std::max(qreal(1), viewport()->width() - 2 * Margin);
}

void EditorBox::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        layouts_.setFont(font());
        scrollBar_.follow();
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
    const bool showCaret = blink_.shown();
    LinePiece piece = top_.piece();
    for (qreal y = -top_.offset(); y < height;) {
        const qreal pieceBottom = y + top_.pieceHeight(piece);
        const QTextLayout &layout = layouts_.layout(piece);
        // A first row that goes on from the piece before is drawn on that piece's last row.
        const qreal reach = layout.lineCount() > 0 ? std::min(qreal(0), layout.lineAt(0).y()) : 0;
        if (pieceBottom > clip.top() && y + reach < clip.bottom()) {
            const QPointF origin(Margin, y + ViewTop::textTop(piece));
            QList<QTextLayout::FormatRange> selections;
            if (selFrom < piece.end() && piece.start < selTo) {
                const qsizetype from = std::max(selFrom, piece.start) - piece.start;
                const qsizetype to = std::min(selTo, piece.end()) - piece.start;
                selections.append({int(from), int(to - from), selected});
            }
            layout.draw(&painter, origin, selections, clip);
            // A selected line break shows as a space's width after the line.
            const bool endsLine = piece.end() == buffer_.lineEnd(piece.line);
            if (endsLine && selFrom <= piece.end() && piece.end() < selTo &&
                layout.lineCount() > 0) {
                const QTextLine last = layout.lineAt(layout.lineCount() - 1);
                painter.fillRect(QRectF(origin.x() + last.naturalTextWidth(), origin.y() + last.y(),
                                        fontMetrics().horizontalAdvance(u' '), last.height()),
                                 selected.background());
            }
            if (showCaret && piece == caretPiece)
                layout.drawCursor(&painter, origin,
                                  int(caret_ - piece.start) + composition_.cursor(), 1);
            if (drop_.caret() >= 0 && layouts_.pieceAt(drop_.caret()) == piece)
                layout.drawCursor(&painter, origin, int(drop_.caret() - piece.start), 1);
        }
        if (layouts_.isLastPiece(piece))
            break;
        y = pieceBottom;
        piece = layouts_.nextPiece(piece);
    }
    layouts_.shown(top_.start(), piece.end());
    layouts_.trim();
}

// --- Caret and focus ---

void EditorBox::timerEvent(QTimerEvent *event)
{
    if (blink_.toggle(event->timerId())) {
        // Only the caret's own rectangle is painted again; its layout is already made.
        const QRect rect = caretRect();
        if (!rect.isEmpty())
            viewport()->update(rect);
    } else if (!mouse_.autoScroll(event->timerId())) {
        QAbstractScrollArea::timerEvent(event);
    }
}

void EditorBox::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    blink_.focusIn();
    viewport()->update();
}

void EditorBox::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    blink_.focusOut();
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
    blink_.takeKeyboard();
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
        redoOnce();
    } else if (!keys_.press(event)) {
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

// --- Mouse ---

void EditorBox::mousePressEvent(QMouseEvent *event)
{
    mouse_.press(event);
}

void EditorBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    mouse_.doubleClick(event);
}

void EditorBox::mouseMoveEvent(QMouseEvent *event)
{
    mouse_.move(event);
}

void EditorBox::mouseReleaseEvent(QMouseEvent *event)
{
    mouse_.release(event);
}

void EditorBox::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        event->ignore();
        return;
    }
    // The view moves by whole rows: what a touchpad gives in pixels adds up until it makes one.
    const qreal line = fontMetrics().lineSpacing();
    const QPoint pixels = event->pixelDelta();
    const qreal down =
        !pixels.isNull()
            ? -qreal(pixels.y())
            : -(event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * line);
    if (top_.scrollByWheel(down, line))
        topMoved();
    event->accept();
}

// --- Drag and drop ---

void EditorBox::dragEnterEvent(QDragEnterEvent *event)
{
    drop_.enter(event);
}

void EditorBox::dragMoveEvent(QDragMoveEvent *event)
{
    drop_.move(event);
}

void EditorBox::dragLeaveEvent(QDragLeaveEvent *event)
{
    drop_.leave();
    QAbstractScrollArea::dragLeaveEvent(event);
}

void EditorBox::dropEvent(QDropEvent *event)
{
    drop_.drop(event);
}

// --- Input methods ---

void EditorBox::inputMethodEvent(QInputMethodEvent *event)
{
    blink_.takeKeyboard();
    composition_.update(event);
}

QVariant EditorBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (const std::optional<QVariant> answer = composition_.query(query))
        return *answer;
    return QAbstractScrollArea::inputMethodQuery(query);
}

// --- Formats ---

void EditorBox::refreshFormats(qsizetype from, qsizetype to)
{
    layouts_.formatsChanged(from, to);
    // Each piece on screen is checked; one whose height changed moves all below it.
    const qreal height = viewport()->height();
    const int width = viewport()->width();
    LinePiece piece = top_.piece();
    for (qreal y = -top_.offset(); y < height;) {
        const qreal pieceBottom = y + top_.pieceHeight(piece);
        if (const std::optional<qreal> before = layouts_.takeReformatted(piece)) {
            const QTextLayout &layout = layouts_.layout(piece);
            const qreal top =
                y + (layout.lineCount() > 0 ? std::min(qreal(0), layout.lineAt(0).y()) : 0);
            if (*before != layouts_.height(piece)) {
                if (piece.start == top_.start())
                    top_.topPieceResized();
                scrollBar_.follow();
                viewport()->update(QRect(0, int(top), width, int(std::ceil(height - top))));
                return;
            }
            viewport()->update(QRectF(0, top, width, pieceBottom - top).toAlignedRect());
        }
        if (layouts_.isLastPiece(piece))
            break;
        y = pieceBottom;
        piece = layouts_.nextPiece(piece);
    }
}
