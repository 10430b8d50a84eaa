/*
 * Carries input method events into the model and answers the input method's queries from it.
 * Within an event, committed text is edited into the buffer first, and the new preedit is handed
 * to the model afterwards without becoming part of the buffer here.
 */
#include "editor/input_composition.h"

#include "editor/view_model.h"

#include <QAbstractScrollArea>
#include <QInputMethodEvent>
#include <QTextLayout>

void InputComposition::update(QInputMethodEvent *event)
{
    QList<QTextLayout::FormatRange> formats;
    // Without a Cursor attribute the caret stands after the whole preedit.
    int cursor = int(event->preeditString().size());
    for (const QInputMethodEvent::Attribute &a : event->attributes()) {
        if (a.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            if (format.isValid())
                formats.append({a.start, a.length, format});
        } else if (a.type == QInputMethodEvent::Cursor) {
            cursor = a.start;
        }
    }
    model_.setPreeditCursor(cursor);
    const QString &commit = event->commitString();
    // An empty commit still counts when it names text to replace: that text is deleted.
    if (!commit.isEmpty() || event->replacementLength() > 0) {
        // The committed text is one edit, in place of the selection or of the surrounding
        // text the input method names.
        const qsizetype length = model_.buffer().length();
        qsizetype from = model_.selectionStart();
        qsizetype count = model_.selectionLength();
        // The start is relative to the caret: with the caret at 10, start -3 and length 3 replace
        // 7 up to 10, and the selection is not used.
        if (event->replacementLength() > 0 || event->replacementStart() != 0) {
            from = std::clamp(model_.caret() + event->replacementStart(), qsizetype(0), length);
            count = std::clamp(qsizetype(event->replacementLength()), qsizetype(0), length - from);
        }
        model_.closeStep();
        model_.edit(from, count, commit, UndoHistory::Kind::Separate);
    }
    model_.setPreedit(event->preeditString(), formats);
    event->accept();
}

std::optional<QVariant> InputComposition::query(Qt::InputMethodQuery query) const
{
    const qsizetype caret = model_.caret();
    // Cursor, anchor and surrounding text all count from this piece's start, so they must change
    // together; a long line gives only its piece.
    const LinePiece piece = model_.layouts().pieceAt(caret);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return QRect(model_.caretRect().translated(view_.viewport()->pos()));
    case Qt::ImFont:
        return view_.font();
    case Qt::ImCursorPosition:
        return int(caret - piece.start);
    case Qt::ImAnchorPosition:
        // An anchor outside the piece is pulled to its nearer end: for a piece from 100 to 150,
        // anchor 40 gives 0.
        return int(std::clamp(model_.anchor(), piece.start, piece.end()) - piece.start);
    case Qt::ImSurroundingText:
        return model_.buffer().text(piece.start, piece.length);
    case Qt::ImCurrentSelection:
        return model_.selectedText();
    case Qt::ImAbsolutePosition:
        return int(caret);
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    case Qt::ImMaximumTextLength:
        return QVariant();
    default:
        return std::nullopt;
    }
}
