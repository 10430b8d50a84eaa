#include "editor/editor_keys.h"

#include "editor/view_model.h"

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

using Key = QKeySequence::StandardKey;
enum class Move { Char, Word, Row, Page, RowEnds, LineEnds, Document };
struct Binding
{
    Key move, select;
    Move how;
    bool forward;
};
constexpr Binding Bindings[] = {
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

// Whether the line position is in reads from right to left: by its first strong character, as
// its layout is laid out. A long line goes by its first piece.
bool rightToLeftLine(ViewModel &model, qsizetype position)
{
    LineLayouts &layouts = model.layouts();
    return layouts.layout(layouts.firstPiece(model.buffer().lineOf(position)))
        .text()
        .isRightToLeft();
}

// Where a move other than by page takes the caret.
qsizetype target(ViewModel &model, const Binding &b, bool select)
{
    const TextBuffer &buffer = model.buffer();
    const CaretMoves &moves = model.moves();
    const qsizetype caret = model.caret();
    switch (b.how) {
    case Move::Char:
    case Move::Word: {
        // Left and Right move in the order of the text as Qt's own text boxes do by default
        // (its logical move style): in a line that reads from right to left, Right steps back.
        const bool forward = rightToLeftLine(model, caret) ? !b.forward : b.forward;
        if (b.how == Move::Word)
            return forward ? moves.nextWord(caret) : moves.previousWord(caret);
        // Without Shift, a selection collapses to its own edge.
        if (!select && model.hasSelection())
            return forward ? model.selectionEnd() : model.selectionStart();
        return forward ? moves.nextCharacter(caret) : moves.previousCharacter(caret);
    }
    case Move::Row: {
        if (model.column() < 0)
            model.setColumn(moves.xOf(caret));
        const qsizetype row = b.forward ? moves.rowBelow(caret, model.column())
                                        : moves.rowAbove(caret, model.column());
        return row >= 0 ? row : b.forward ? buffer.length() : 0;
    }
    case Move::RowEnds:
        return b.forward ? moves.rowEnd(caret) : moves.rowStart(caret);
    case Move::LineEnds: {
        const qsizetype line = buffer.lineOf(caret);
        return b.forward ? buffer.lineEnd(line) : buffer.lineStart(line);
    }
    case Move::Document:
    case Move::Page:
        break;
    }
    return b.forward ? buffer.length() : 0;
}

} // namespace

bool EditorKeys::press(QKeyEvent *event)
{
    return move(event) || edit(event);
}

bool EditorKeys::move(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        model_.closeStep();
        model_.setCaretAndAnchor(model_.buffer().length(), 0);
        model_.selectionToPrimary();
        return true;
    }
    for (const Binding &b : Bindings) {
        const bool select = event->matches(b.select);
        if (!select && !event->matches(b.move))
            continue;
        if (b.how == Move::Page) {
            moveByPage(b.forward, select);
        } else {
            if (b.how != Move::Row)
                model_.forgetColumn();
            model_.moveCaret(target(model_, b, select), select);
        }
        return true;
    }
    return false;
}

void EditorKeys::moveByPage(bool down, bool keepAnchor)
{
    // The caret moves by the height of the view, row by row, and the view with it.
    const CaretMoves &moves = model_.moves();
    LineLayouts &layouts = model_.layouts();
    const int lineSpacing = model_.fontMetrics().lineSpacing();
    const qreal page = std::max(qreal(1), qreal(model_.viewportSize().height() - lineSpacing));
    if (model_.column() < 0)
        model_.setColumn(moves.xOf(model_.caret()));
    const qreal x = model_.column();
    qsizetype to = model_.caret();
    qreal moved = 0;
    while (moved < page) {
        const qsizetype next = down ? moves.rowBelow(to, x) : moves.rowAbove(to, x);
        if (next < 0) {
            to = down ? model_.buffer().length() : 0;
            break;
        }
        const LinePiece piece = layouts.pieceAt(next);
        const QTextLine row = layouts.layout(piece).lineForTextPosition(int(next - piece.start));
        moved += row.isValid() ? row.height() : lineSpacing;
        to = next;
    }
    model_.scrollByPixels(down ? moved : -moved);
    model_.moveCaret(to, keepAnchor);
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
        model_.edit(model_.selectionStart(), model_.selectionLength(), u"\n",
                    UndoHistory::Kind::Separate);
        model_.closeStep();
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
    if (model_.hasSelection())
        model_.closeStep();
    model_.edit(model_.selectionStart(), model_.selectionLength(), text, UndoHistory::Kind::Typing);
}

void EditorKeys::erase(bool forward, bool byWord)
{
    if (model_.hasSelection()) {
        model_.replaceSelection(u"");
        return;
    }
    const TextBuffer &buffer = model_.buffer();
    const CaretMoves &moves = model_.moves();
    const qsizetype caret = model_.caret();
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
    model_.edit(from, count, u"",
                byWord ? UndoHistory::Kind::Separate : UndoHistory::Kind::Erasing);
}
