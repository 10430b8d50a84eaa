#include "editor/mouse_selection.h"

#include "editor/editor_box.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

void MouseSelection::press(QMouseEvent *event)
{
    const QPointF point = event->position();
    const qsizetype at = box_.positionAt(point);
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
    box_.keys_.forgetColumn();
    box_.history_.closeStep();
    const bool tripleClick =
        sinceDoubleClick_.isValid() &&
        sinceDoubleClick_.elapsed() < QApplication::doubleClickInterval() &&
        (point.toPoint() - doubleClickPoint_).manhattanLength() < QApplication::startDragDistance();
    sinceDoubleClick_.invalidate();
    const TextBuffer &buffer = box_.buffer_;
    if (tripleClick) {
        const qsizetype line = buffer.lineOf(at);
        selectBy_ = SelectBy::Line;
        selectFrom_ = buffer.lineStart(line);
        selectTo_ = std::min(buffer.lineEnd(line) + 1, buffer.length());
        box_.setCaretAndAnchor(selectTo_, selectFrom_);
        box_.selectionToPrimary();
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        selectBy_ = SelectBy::Character;
        box_.setCaretAndAnchor(at, box_.anchor_);
        box_.selectionToPrimary();
        return;
    }
    if (box_.caret_ != box_.anchor_ && box_.selectionStart() <= at &&
        at < box_.selectionStart() + box_.selectionLength()) {
        mayDrag_ = true;
        pressPoint_ = point.toPoint();
        return;
    }
    selectBy_ = SelectBy::Character;
    box_.setCaretAndAnchor(at, at);
}

void MouseSelection::pasteAt(const QMimeData *source, qsizetype at)
{
    if (!source || !source->hasText())
        return;
    const QString text = normalizeLineBreaks(source->text());
    if (text.isEmpty())
        return;
    box_.history_.closeStep();
    box_.edit(at, 0, text, UndoHistory::Kind::Separate);
}

void MouseSelection::doubleClick(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        press(event);
        return;
    }
    const auto [from, to] = box_.moves_.wordAt(box_.positionAt(event->position()));
    selectBy_ = SelectBy::Word;
    selectFrom_ = from;
    selectTo_ = to;
    mayDrag_ = false;
    box_.history_.closeStep();
    box_.setCaretAndAnchor(to, from);
    box_.selectionToPrimary();
    sinceDoubleClick_.start();
    doubleClickPoint_ = event->position().toPoint();
}

void MouseSelection::extend(qsizetype position)
{
    const TextBuffer &buffer = box_.buffer_;
    switch (selectBy_) {
    case SelectBy::Nothing:
        return;
    case SelectBy::Character:
        box_.setCaretAndAnchor(position, box_.anchor_);
        return;
    case SelectBy::Word: {
        const auto [from, to] = box_.moves_.wordAt(position);
        if (position < selectFrom_)
            box_.setCaretAndAnchor(from, selectTo_);
        else
            box_.setCaretAndAnchor(std::max(to, selectTo_), selectFrom_);
        return;
    }
    case SelectBy::Line: {
        const qsizetype line = buffer.lineOf(position);
        if (position < selectFrom_)
            box_.setCaretAndAnchor(buffer.lineStart(line), selectTo_);
        else
            box_.setCaretAndAnchor(std::min(buffer.lineEnd(line) + 1, buffer.length()),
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
        // Plain text out; a move takes it away here unless it was dropped back in this box,
        // whose drop did the move itself.
        auto *mime = new QMimeData;
        mime->setText(box_.selectedText());
        auto *drag = new QDrag(&box_);
        drag->setMimeData(mime);
        const qsizetype from = box_.selectionStart(), count = box_.selectionLength();
        const qsizetype length = box_.buffer_.length();
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        if (action == Qt::MoveAction && drag->target() != box_.viewport() &&
            drag->target() != &box_ && box_.buffer_.length() == length)
            box_.edit(from, count, u"", UndoHistory::Kind::Separate);
        return;
    }
    extend(box_.positionAt(event->position()));
    const int height = box_.viewport()->height();
    if ((point_.y() < 0 || point_.y() > height) && !autoScroll_.isActive())
        autoScroll_.start(50, &box_);
}

void MouseSelection::release(QMouseEvent *event)
{
    autoScroll_.stop();
    if (event->button() != Qt::LeftButton)
        return;
    if (mayDrag_) {
        // A click inside the selection that did not become a drag puts the caret there.
        mayDrag_ = false;
        const qsizetype at = box_.positionAt(event->position());
        box_.setCaretAndAnchor(at, at);
    }
    if (selectBy_ != SelectBy::Nothing)
        box_.selectionToPrimary();
    selectBy_ = SelectBy::Nothing;
}

bool MouseSelection::autoScroll(int timerId)
{
    if (timerId != autoScroll_.timerId())
        return false;
    const int height = box_.viewport()->height();
    const int y = point_.y();
    const qreal step = y < 0 ? y : y > height ? y - height : 0;
    if (step == 0) {
        autoScroll_.stop();
        return true;
    }
    box_.scrollByPixels(step);
    extend(box_.positionAt(point_));
    return true;
}
