#include "editor/input_composition.h"

#include "editor/editor_box.h"

#include <QInputMethodEvent>
#include <QTextLayout>

void InputComposition::update(QInputMethodEvent *event)
{
    QList<QTextLayout::FormatRange> formats;
    cursor_ = int(event->preeditString().size());
    for (const QInputMethodEvent::Attribute &a : event->attributes()) {
        if (a.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            if (format.isValid())
                formats.append({a.start, a.length, format});
        } else if (a.type == QInputMethodEvent::Cursor) {
            cursor_ = a.start;
        }
    }
    const QString &commit = event->commitString();
    if (!commit.isEmpty() || event->replacementLength() > 0) {
        // The committed text is one edit, in place of the selection or of the surrounding
        // text the input method names.
        const qsizetype length = box_.buffer_.length();
        qsizetype from = box_.selectionStart();
        qsizetype count = box_.selectionLength();
        if (event->replacementLength() > 0 || event->replacementStart() != 0) {
            from = std::clamp(box_.caret_ + event->replacementStart(), qsizetype(0), length);
            count = std::clamp(qsizetype(event->replacementLength()), qsizetype(0), length - from);
        }
        box_.history_.closeStep();
        box_.edit(from, count, commit, UndoHistory::Kind::Separate);
    }
    text_ = event->preeditString();
    if (text_.isEmpty())
        cursor_ = 0;
    box_.layouts_.setPreedit(box_.caret_, text_, formats);
    box_.viewport()->update();
    event->accept();
}

std::optional<QVariant> InputComposition::query(Qt::InputMethodQuery query) const
{
    const qsizetype caret = box_.caret_;
    const LinePiece piece = box_.layouts_.pieceAt(caret);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return QRect(box_.caretRect().translated(box_.viewport()->pos()));
    case Qt::ImFont:
        return box_.font();
    case Qt::ImCursorPosition:
        return int(caret - piece.start);
    case Qt::ImAnchorPosition:
        return int(std::clamp(box_.anchor_, piece.start, piece.end()) - piece.start);
    case Qt::ImSurroundingText:
        return box_.buffer_.text(piece.start, piece.length);
    case Qt::ImCurrentSelection:
        return box_.selectedText();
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
