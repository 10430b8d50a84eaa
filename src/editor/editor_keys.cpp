#include "editor/editor_keys.h"

#include "editor/editor_box.h"

#include <QKeyEvent>

namespace {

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

// Alt with a key opens a menu or does nothing; Ctrl and Meta keys are commands. Ctrl with Alt
// is AltGr on some keyboards, which types characters (on X11 and Wayland AltGr is a level of
// the layout, and comes with neither).
bool typesText(Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers ctrlAlt = modifiers & (Qt::ControlModifier | Qt::AltModifier);
    return (!ctrlAlt || ctrlAlt == (Qt::ControlModifier | Qt::AltModifier)) &&
           !(modifiers & Qt::MetaModifier);
}

} // namespace

bool EditorKeys::press(QKeyEvent *event)
{
    return move(event) || edit(event);
}

bool EditorKeys::move(QKeyEvent *event)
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
    const TextBuffer &buffer = box_.buffer_;
    const CaretMoves &moves = box_.moves_;
    const qsizetype caret = box_.caret_, anchor = box_.anchor_;
    if (event->matches(QKeySequence::SelectAll)) {
        box_.history_.closeStep();
        box_.setCaretAndAnchor(buffer.length(), 0);
        box_.selectionToPrimary();
        return true;
    }
    for (const Binding &b : Bindings) {
        const bool select = event->matches(b.select);
        if (!select && !event->matches(b.move))
            continue;
        if (b.how != Move::Row && b.how != Move::Page)
            desiredX_ = -1;
        qsizetype to = caret;
        switch (b.how) {
        case Move::Char:
            // Without Shift, a selection collapses to its own edge.
            if (!select && caret != anchor)
                to = b.forward ? std::max(caret, anchor) : std::min(caret, anchor);
            else
                to = b.forward ? moves.nextCharacter(caret) : moves.previousCharacter(caret);
            break;
        case Move::Word:
            to = b.forward ? moves.nextWord(caret) : moves.previousWord(caret);
            break;
        case Move::Row: {
            if (desiredX_ < 0)
                desiredX_ = moves.xOf(caret);
            const qsizetype row =
                b.forward ? moves.rowBelow(caret, desiredX_) : moves.rowAbove(caret, desiredX_);
            to = row >= 0 ? row : b.forward ? buffer.length() : 0;
            break;
        }
        case Move::Page:
            moveByPage(b.forward, select);
            return true;
        case Move::RowEnds:
            to = b.forward ? moves.rowEnd(caret) : moves.rowStart(caret);
            break;
        case Move::LineEnds: {
            const qsizetype line = buffer.lineOf(caret);
            to = b.forward ? buffer.lineEnd(line) : buffer.lineStart(line);
            break;
        }
        case Move::Document:
            to = b.forward ? buffer.length() : 0;
            break;
        }
        box_.moveCaret(to, select);
        return true;
    }
    return false;
}

void EditorKeys::moveByPage(bool down, bool keepAnchor)
{
    // The caret moves by the height of the view, row by row, and the view with it.
    const CaretMoves &moves = box_.moves_;
    LineLayouts &layouts = box_.layouts_;
    const int lineSpacing = box_.fontMetrics().lineSpacing();
    const qreal page = std::max(qreal(1), qreal(box_.viewport()->height() - lineSpacing));
    if (desiredX_ < 0)
        desiredX_ = moves.xOf(box_.caret_);
    qsizetype to = box_.caret_;
    qreal moved = 0;
    while (moved < page) {
        const qsizetype next = down ? moves.rowBelow(to, desiredX_) : moves.rowAbove(to, desiredX_);
        if (next < 0) {
            to = down ? box_.buffer_.length() : 0;
            break;
        }
        const LinePiece piece = layouts.pieceAt(next);
        const QTextLine row = layouts.layout(piece).lineForTextPosition(int(next - piece.start));
        moved += row.isValid() ? row.height() : lineSpacing;
        to = next;
    }
    box_.scrollByPixels(down ? moved : -moved);
    box_.history_.closeStep();
    box_.setCaretAndAnchor(to, keepAnchor ? box_.anchor_ : to);
    box_.ensureCaretVisible();
    if (keepAnchor)
        box_.selectionToPrimary();
}

bool EditorKeys::edit(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Delete)) {
        erase(true, false);
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        erase(true, true);
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        erase(false, true);
    } else if (event->key() == Qt::Key_Backspace &&
               !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        erase(false, false);
    } else if (event->matches(QKeySequence::InsertParagraphSeparator) ||
               event->matches(QKeySequence::InsertLineSeparator)) {
        box_.edit(box_.selectionStart(), box_.selectionLength(), u"\n",
                  UndoHistory::Kind::Separate);
        box_.history_.closeStep();
    } else if (event->key() == Qt::Key_Tab && !(event->modifiers() & ~Qt::KeypadModifier)) {
        insertTyped(QStringLiteral("\t"));
    } else if (isPrintable(event->text()) && typesText(event->modifiers())) {
        insertTyped(event->text());
    } else {
        return false;
    }
    return true;
}

void EditorKeys::insertTyped(const QString &text)
{
    const bool replacing = box_.caret_ != box_.anchor_;
    if (replacing)
        box_.history_.closeStep();
    box_.edit(box_.selectionStart(), box_.selectionLength(), text, UndoHistory::Kind::Typing);
}

void EditorKeys::erase(bool forward, bool byWord)
{
    if (box_.caret_ != box_.anchor_) {
        box_.edit(box_.selectionStart(), box_.selectionLength(), u"", UndoHistory::Kind::Separate);
        return;
    }
    const TextBuffer &buffer = box_.buffer_;
    const CaretMoves &moves = box_.moves_;
    const qsizetype caret = box_.caret_;
    qsizetype to;
    if (byWord)
        to = forward ? moves.nextWord(caret) : moves.previousWord(caret);
    else if (forward)
        to = moves.nextCharacter(caret);
    else
        // Backspace takes one character back, a surrogate pair as one, but a letter's marks
        // one by one, as text boxes do.
        to = caret > 0 && buffer.at(caret - 1).isLowSurrogate() && caret > 1 &&
                     buffer.at(caret - 2).isHighSurrogate()
                 ? caret - 2
                 : std::max(qsizetype(0), caret - 1);
    const qsizetype from = std::min(caret, to);
    const qsizetype count = std::max(caret, to) - from;
    if (count == 0)
        return;
    box_.edit(from, count, u"", byWord ? UndoHistory::Kind::Separate : UndoHistory::Kind::Erasing);
}
