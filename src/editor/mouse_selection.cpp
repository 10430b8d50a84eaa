/*
 * Turns the view's mouse events into changes of the view model's caret, anchor and text. A left
 * press settles what the moves after it do: it sets selectBy_, which extend() reads, or mayDrag_,
 * under which move() waits for enough travel to begin a drag; the left release clears both.
 * doubleClick() starts the clock by which the next press() may count as a third click. point_
 * keeps the last pointer place, so that autoScroll() can go on extending with no new mouse event.
 */
#include "editor/mouse_selection.h"

#include "editor/view_model.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

void MouseSelection::press(QMouseEvent *event)
{
    const QPointF point = event->position();
    const qsizetype at = model_.positionAt(point);
    if (event->button() == Qt::MiddleButton) {
        // The X11 primary selection goes in where the middle button was pressed.
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection())
            pasteAt(clipboard->mimeData(QClipboard::Selection), at);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    point_ = point.toPoint();
    model_.forgetColumn();
    model_.closeStep();
    // isValid() is asked first, since the elapsed time of a clock that was never started, or was
    // invalidated, means nothing.
    const bool tripleClick =
        sinceDoubleClick_.isValid() &&
        sinceDoubleClick_.elapsed() < QApplication::doubleClickInterval() &&
        (point.toPoint() - doubleClickPoint_).manhattanLength() < QApplication::startDragDistance();
    // A left press uses the double click up, so no later press counts as a third click before
    // another double click.
    sinceDoubleClick_.invalidate();
    const TextBuffer &buffer = model_.buffer();
    if (tripleClick) {
        const qsizetype line = buffer.lineOf(at);
        selectBy_ = SelectBy::Line;
        selectFrom_ = buffer.lineStart(line);
        // Takes the line break in too, except on the last line, which has none: in a text of 20
        // characters, a line from 10 to 14 is selected as 10 to 15, a last line from 15 to 20 as
        // 15 to 20.
        selectTo_ = std::min(buffer.lineEnd(line) + 1, buffer.length());
        model_.setCaretAndAnchor(selectTo_, selectFrom_);
        model_.selectionToPrimary();
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        selectBy_ = SelectBy::Character;
        model_.setCaretAndAnchor(at, model_.anchor());
        model_.selectionToPrimary();
        return;
    }
    // The end is left out: with 5 to 9 selected, a press at 8 may begin a drag, while one at 9
    // places the caret. The selection stays as it is until move() or release() tells a drag from a
    // click.
    if (model_.hasSelection() && model_.selectionStart() <= at && at < model_.selectionEnd()) {
        mayDrag_ = true;
        pressPoint_ = point.toPoint();
        return;
    }
    selectBy_ = SelectBy::Character;
    model_.setCaretAndAnchor(at, at);
}

void MouseSelection::pasteAt(const QMimeData *source, qsizetype at)
{
    if (!source || !source->hasText())
        return;
    const QString text = normalizeLineBreaks(source->text());
    if (text.isEmpty())
        return;
    model_.closeStep();
    model_.edit(at, 0, text, UndoHistory::Kind::Separate);
}

void MouseSelection::doubleClick(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // Qt sends a double click in place of the second press, so a quick second middle click has
        // to be passed on to paste again.
        press(event);
        return;
    }
    const auto [from, to] = model_.moves().wordAt(model_.positionAt(event->position()));
    selectBy_ = SelectBy::Word;
    selectFrom_ = from;
    selectTo_ = to;
    mayDrag_ = false;
    model_.closeStep();
    model_.setCaretAndAnchor(to, from);
    model_.selectionToPrimary();
    sinceDoubleClick_.start();
    doubleClickPoint_ = event->position().toPoint();
}

void MouseSelection::extend(qsizetype position)
{
    const TextBuffer &buffer = model_.buffer();
    switch (selectBy_) {
    case SelectBy::Nothing:
        return;
    case SelectBy::Character:
        model_.setCaretAndAnchor(position, model_.anchor());
        return;
    // The word begun on stays selected whichever way the drag goes, the anchor changing sides:
    // begun on 10 to 15, a drag back into a word at 3 to 7 gives caret 3 and anchor 15, one on
    // into 20 to 24 gives caret 24 and anchor 10.
    case SelectBy::Word: {
        const auto [from, to] = model_.moves().wordAt(position);
        if (position < selectFrom_)
            model_.setCaretAndAnchor(from, selectTo_);
        else
            model_.setCaretAndAnchor(std::max(to, selectTo_), selectFrom_);
        return;
    }
    case SelectBy::Line: {
        const qsizetype line = buffer.lineOf(position);
        if (position < selectFrom_)
            model_.setCaretAndAnchor(buffer.lineStart(line), selectTo_);
        else
            model_.setCaretAndAnchor(std::min(buffer.lineEnd(line) + 1, buffer.length()),
                                     selectFrom_);
        return;
    }
    }
}

void MouseSelection::move(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    point_ = event->position().toPoint();
    if (mayDrag_) {
        if ((point_ - pressPoint_).manhattanLength() < QApplication::startDragDistance())
            return;
        mayDrag_ = false;
        // Plain text out, moved unless Ctrl is held, as in Qt's own text boxes. A move takes
        // the text away here unless it was dropped back in this box, whose drop did the move
        // itself.
        auto *mime = new QMimeData;
        mime->setText(model_.selectedText());
        auto *drag = new QDrag(&view_);
        drag->setMimeData(mime);
        // Noted before exec(), which runs an event loop of its own in which the text and selection
        // can change. The text is taken away only if the length is still the same afterwards.
        const qsizetype from = model_.selectionStart(), count = model_.selectionLength();
        const qsizetype length = model_.buffer().length();
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        if (action == Qt::MoveAction && drag->target() != view_.viewport() &&
            drag->target() != &view_ && model_.buffer().length() == length)
            model_.edit(from, count, u"", UndoHistory::Kind::Separate);
        return;
    }
    extend(model_.positionAt(event->position()));
    const int height = model_.viewportSize().height();
    if ((point_.y() < 0 || point_.y() > height) && !autoScroll_.isActive())
        autoScroll_.start(50, &view_);
}

void MouseSelection::release(QMouseEvent *event)
{
    // Stopped before the button is looked at, so the release of any button ends the scrolling.
    autoScroll_.stop();
    if (event->button() != Qt::LeftButton)
        return;
    if (mayDrag_) {
        // A click inside the selection that did not become a drag puts the caret there.
        mayDrag_ = false;
        const qsizetype at = model_.positionAt(event->position());
        model_.setCaretAndAnchor(at, at);
    }
    if (selectBy_ != SelectBy::Nothing)
        model_.selectionToPrimary();
    selectBy_ = SelectBy::Nothing;
}

bool MouseSelection::autoScroll(int timerId)
{
    if (timerId != autoScroll_.timerId())
        return false;
    const int height = model_.viewportSize().height();
    const int y = point_.y();
    // The further out the pointer, the faster the scrolling: in a view 400 high, a pointer at 430
    // scrolls 30 pixels down at each tick, one at -12 scrolls 12 up. Back inside, the timer stops
    // until move() starts it again.
    const qreal step = y < 0 ? y : y > height ? y - height : 0;
    if (step == 0) {
        autoScroll_.stop();
        return true;
    }
    model_.scrollByPixels(step);
    extend(model_.positionAt(point_));
    return true;
}
