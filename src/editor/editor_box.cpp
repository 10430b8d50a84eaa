/*
 * Connects Qt's widget events with one view model and the parts that act on it: keys, mouse,
 * drops, input methods, caret blinking and the scroll bar. Events are handed to a part, which
 * changes the model; the model then calls back through the functions under "What the model tells",
 * and these turn the change into repaints, signals and screen reader events. Painting runs the
 * other way: paintEvent draws from the model and reports back how far the text reached. The
 * callbacks about edits read the buffer, so they rely on it holding the new text already.
 */
#include "editor/editor_box.h"

#include "editor/banded_scroll_bar.h"
#include "editor/editor_accessible.h"
#include "editor/view_painter.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>

// The members are built in the order the class declares them, the model first: the scroll bar's
// part takes references to the model's own pieces, and the others keep the model itself. A new
// member that needs the model must be declared after it.
EditorBox::EditorBox(QWidget *parent)
    : QAbstractScrollArea(parent), model_(*this, *viewport()),
      scrollBar_(*this, model_.top(), model_.buffer(), model_.layouts()), blink_(*this),
      keys_(model_), mouse_(model_, *this), drop_(model_, *this), composition_(model_, *this)
{
    // Every editor box's screen reader interface reads its model.
    static const bool accessible = [] {
        // A static local is initialised once in the process, so the first box installs the factory
        // for those that follow.
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    Q_UNUSED(accessible);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBar(new BandedScrollBar(Qt::Vertical, this));
    // Lines wrap at the viewport's width. A bar that came and went with the length of the text
    // would change that width and wrap the lines anew.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute Qt sends the widget no input method events, and inputMethodEvent
    // would not be called.
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    // The viewport is filled with the palette's Base colour, the same one that background() gives
    // to the colouring.
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Text that needs no shaping (Latin, Greek, Cyrillic, ...) is laid out without kerning and
    // ligatures, which takes about half the time on a long line; scripts that need shaping
    // are shaped as before.
    QFont plain = font();
    plain.setStyleStrategy(QFont::PreferNoShaping);
    // The widget needs this font as well as the model: wheelEvent takes its line height from the
    // widget's font metrics.
    setFont(plain);
    model_.setFont(plain);
    model_.layouts().setTabStop(80);
    keepSelectionShownInactive();
    scrollBar_.follow();
}

void EditorBox::keepSelectionShownInactive()
{
    // A found text stays visibly selected while a dialog has the focus.
    QPalette p = palette();
    const QBrush highlight = p.brush(QPalette::Active, QPalette::Highlight);
    const QBrush highlighted = p.brush(QPalette::Active, QPalette::HighlightedText);
    // This check also ends a loop: setPalette sends a palette change, changeEvent answers it by
    // calling this function again, and the second call finds the colours equal and returns.
    if (p.brush(QPalette::Inactive, QPalette::Highlight) == highlight &&
        p.brush(QPalette::Inactive, QPalette::HighlightedText) == highlighted)
        return;
    p.setBrush(QPalette::Inactive, QPalette::Highlight, highlight);
    p.setBrush(QPalette::Inactive, QPalette::HighlightedText, highlighted);
    setPalette(p);
}

EditorBox::~EditorBox() = default;

QAccessibleInterface *EditorBox::accessibleFor(const QString &className, QObject *object)
{
    // The class name comes from the object's meta object and is what makes the cast below valid.
    // For other classes the null returned lets Qt ask elsewhere for an interface.
    if (className == QLatin1String("EditorBox") && object && object->isWidgetType()) {
        auto *box = static_cast<EditorBox *>(object);
        return new EditorAccessible(box, box->model_);
    }
    return nullptr;
}

void EditorBox::setSelection(int start, int length)
{
    model_.select(start, length);
}

QRect EditorBox::caretRectAt(qsizetype position) const
{
    return model_.caretRectAt(position);
}

QRect EditorBox::selectionScreenRect() const
{
    const QRect start = caretRectAt(selectionStart());
    const QRect end = caretRectAt(selectionStart() + selectionLength());
    QRect shown = start | end;
    // On different rows the two caret rectangles say nothing about how wide the text between them
    // is. With carets at x 300 and x 20 their union would leave out what lies right of 300 on the
    // first row, so the whole width is taken. QRect counts its right edge as inside, hence the
    // width less 1.
    if (start.top() != end.top()) {
        shown.setLeft(0);
        shown.setRight(viewport()->width() - 1);
    }
    // What is scrolled out of view is cut off; a selection wholly off screen gives an empty
    // rectangle.
    shown &= viewport()->rect();
    if (shown.isEmpty())
        return {};
    return QRect(viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

void EditorBox::replaceSelection(const QString &text)
{
    model_.replaceSelection(text);
}

void EditorBox::loadText(QString text, LineEnding ending)
{
    model_.loadText(std::move(text), ending);
}

void EditorBox::loadDocument(DecodedDocument document)
{
    // The text and its line breaks are moved out of the document, which the function owns as a
    // by-value parameter. The format's ending is the one for lines added later.
    model_.loadDocument(std::move(document.text), std::move(document.breaks),
                        document.format.lineEnding);
}

bool EditorBox::undoOnce()
{
    return model_.undo();
}

bool EditorBox::redoOnce()
{
    return model_.redo();
}

void EditorBox::setLineFormatter(LineFormatter *formatter)
{
    model_.setLineFormatter(formatter);
}

void EditorBox::refreshFormats(qsizetype from, qsizetype to)
{
    model_.refreshFormats(from, to);
}

void EditorBox::setPieceMarks(PieceMarks *marks)
{
    model_.setPieceMarks(marks);
}

std::pair<qsizetype, qsizetype> EditorBox::shownText() const
{
    return {model_.top().start(), model_.paintedTo()};
}

bool EditorBox::wrapsAtWidth() const
{
    return model_.wrapsAtWidth();
}

QRect EditorBox::caretRect() const
{
    return model_.caretRect();
}

qsizetype EditorBox::positionAt(QPointF point) const
{
    return model_.positionAt(point);
}

std::optional<QRectF> EditorBox::rowRect(qsizetype position) const
{
    return model_.rowRect(position);
}

// --- What the model tells ---

void EditorBox::repaintArea(const QRect &rect)
{
    viewport()->update(rect);
}

void EditorBox::repaintAll()
{
    viewport()->update();
}

void EditorBox::viewMoved()
{
    // The view has moved, so the bar is brought to it; scrollContentsBy handles the other
    // direction.
    scrollBar_.follow();
}

void EditorBox::caretPlaced(bool moved, bool selectionMoved)
{
    // The blinking starts over even when the caret stayed in place, while the signals and screen
    // reader events below go out only for what did change.
    blink_.restart();
    if (moved) {
        if (QAccessible::isActive()) {
            QAccessibleTextCursorEvent event(this, cursorPosition());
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

void EditorBox::textEdited(qsizetype from, qsizetype removed, qsizetype added)
{
    // Only the new text can be read from the buffer here; of the old one just the length is left.
    // Replacing "cat" at 5 by "horse" emits 5, 3 and "horse".
    emit edited(int(from), int(removed), model_.buffer().text(from, added));
}

bool EditorBox::screenReaderListens() const
{
    // Removed text is gone from the buffer once the edit is made, so the model can ask beforehand
    // whether a copy of it is worth keeping for editToScreenReader.
    return QAccessible::isActive();
}

void EditorBox::editToScreenReader(qsizetype from, const QString &removed, qsizetype added)
{
    if (!QAccessible::isActive())
        return;
    // A replacement is told as two events at the same offset, the removal first, so that a reader
    // following along has the offsets right for the insertion.
    if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, int(from), removed);
        QAccessible::updateAccessibility(&event);
    }
    if (added > 0) {
        QAccessibleTextInsertEvent event(this, int(from), model_.buffer().text(from, added));
        QAccessible::updateAccessibility(&event);
    }
}

void EditorBox::textChangedToScreenReader()
{
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::TextUpdated);
        QAccessible::updateAccessibility(&event);
    }
}

void EditorBox::editDone()
{
    emit textChanged();
}

void EditorBox::textLoaded()
{
    // A load is told without an edited signal, so whoever keeps something in step through edited
    // must start afresh at textReplaced. That one comes last, after the text and caret signals.
    textChangedToScreenReader();
    emit textChanged();
    emit cursorPositionChanged();
    emit textReplaced();
}

// The distances are not used and the viewport's pixels are not shifted: the bar's part works from
// the bar itself, and the viewport is painted again as a whole.
void EditorBox::scrollContentsBy(int, int)
{
    // The bar was moved by the user (or set from outside): show the row at its value.
    if (scrollBar_.barMoved())
        viewport()->update();
}

void EditorBox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    model_.resized();
}

void EditorBox::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The widths and row heights in use belong to the old font, so the model gets the new one
        // before the bar is matched to it and the text painted.
        model_.setFont(font());
        scrollBar_.follow();
        viewport()->update();
    } else if (event->type() == QEvent::PaletteChange) {
        // A change of the desktop's theme: the selection's colours follow it.
        keepSelectionShownInactive();
    }
}

// --- Painting ---

void EditorBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    // Two carets may be drawn: the blinking one, when it is in its visible phase, and the one that
    // shows where a drag would drop, with -1 for none.
    const qsizetype end =
        paintView(painter, model_, palette(), event->rect(), {blink_.shown(), drop_.caret()});
    model_.painted(end);
}

// --- Caret and focus ---

void EditorBox::timerEvent(QTimerEvent *event)
{
    // Timers of the blinking, of the mouse's automatic scrolling and of the base class all arrive
    // here. Each part is offered the id in turn, and one that neither takes goes to the base
    // class.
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
        // Accepting the event would tell Qt to deliver the key as an ordinary press instead of
        // running the shortcut.
        event->ignore();
        return false;
    }
    return QAbstractScrollArea::event(event);
}

bool EditorBox::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (!showMarkTip(help->pos(), help->globalPos())) {
            QToolTip::hideText();
            event->ignore();
        }
        // The event counts as handled with or without a tip, so the base class does not see it; a
        // tip still showing from another place has been hidden by then.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool EditorBox::showMarkTip(const QPoint &point, const QPoint &global)
{
    PieceMarks *marks = model_.pieceMarks();
    if (!marks)
        return false;
    // positionAt gives the nearest position, so a point far to the right of a line can still find
    // a mark there. The rectangle below decides whether the pointer is really over it.
    for (const TagMark &mark : marks->marksAt(positionAt(point))) {
        // Only over the name itself, on its first row.
        const QRect left = caretRectAt(mark.start);
        const QRect right = caretRectAt(mark.start + mark.length);
        // The centres of the caret rectangles are the edges of the name. With both on one row, at
        // x 40 and 90, the area spans 40 to 90; when the name goes on in the next row, it reaches
        // to the viewport's right edge.
        const int end = right.top() == left.top() ? right.center().x() : viewport()->width();
        const QRect area(QPoint(left.center().x(), left.top()), QPoint(end, left.bottom()));
        if (area.contains(point)) {
            // The text names tags, which a tooltip would take for markup.
            QToolTip::showText(global, Qt::convertFromPlainText(mark.text), viewport(), area);
            return true;
        }
    }
    return false;
}

void EditorBox::keyPressEvent(QKeyEvent *event)
{
    blink_.takeKeyboard();
    // The menu has had its shortcuts by now, so these are the bindings it did not take, such as
    // Shift+Insert. Cutting, copying, pasting and undoing are passed on as signals; redoing alone
    // is done by the box, with Ctrl+Y and Ctrl+Shift+Z both taken whatever the platform's own
    // binding is.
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
        // A key the box has no use for stays unaccepted, so Qt offers it to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
}

// Qt calls this for Tab and Shift+Tab before it hands them on as key presses; the false lets them
// through to keyPressEvent.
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
        // With Ctrl held the wheel is left to the parent widget, and the text does not scroll.
        event->ignore();
        return;
    }
    // The view moves by whole rows: what a touchpad gives in pixels adds up until it makes one.
    const qreal line = fontMetrics().lineSpacing();
    const QPoint pixels = event->pixelDelta();
    // Positive is down, while Qt's deltas are positive upwards, hence the minus signs. Without
    // pixels, 120 units make one notch: a notch up at 3 lines of 16 pixels gives -48.
    const qreal down =
        !pixels.isNull()
            ? -qreal(pixels.y())
            : -(event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * line);
    model_.scrollByWheel(down, line);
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
    // An empty optional means the composition leaves this query to the base class; an answer that
    // holds an invalid QVariant still counts as one.
    if (const std::optional<QVariant> answer = composition_.query(query))
        return *answer;
    return QAbstractScrollArea::inputMethodQuery(query);
}
