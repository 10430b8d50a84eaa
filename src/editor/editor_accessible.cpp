/*
 * Answers a screen reader's questions about the text, caret and selection and carries out its
 * edits, translating between the int offsets of Qt's accessibility interfaces and the view model.
 * Reading by characters, words, sentences or lines goes through spanAt, which finds the span
 * around an offset; asking for the text before or after only picks another offset to hand to it.
 * Changes go through the model's selection: deleting and inserting are both replacements, which
 * select a range and then replace it. Nothing is cached here, so answers follow the model as it
 * stands at the call.
 */
#include "editor/editor_accessible.h"

#include "editor/view_model.h"

#include <QAbstractScrollArea>

#include <QTextBoundaryFinder>

EditorAccessible::EditorAccessible(QAbstractScrollArea *view, ViewModel &model)
    : QAccessibleWidget(view, QAccessible::EditableText), model_(model)
{
}

// The cast holds because the constructor takes nothing but a scroll area. Points and rectangles of
// the model are relative to this viewport, not to the widget around it.
QWidget *EditorAccessible::viewport() const
{
    return static_cast<QAbstractScrollArea *>(widget())->viewport();
}

void *EditorAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Each interface is a separate base within the object, at its own address, so the pointer must
    // be cast to that base before it becomes a void pointer.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString EditorAccessible::text(QAccessible::Text type) const
{
    // The value of a large page is not copied for a name; readers use the text interface.
    if (type == QAccessible::Value && model_.buffer().length() <= 64 * 1024)
        return model_.buffer().text();
    // A value that is too long ends up here too: 65536 characters are still given whole, 65537 are
    // not.
    return QAccessibleWidget::text(type);
}

QAccessible::State EditorAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

void EditorAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // The model has a single selection, so only index 0 can name one; for another index, or
    // without a selection, both offsets stay 0.
    if (selectionIndex != 0 || !model_.hasSelection())
        return;
    *startOffset = int(model_.selectionStart());
    *endOffset = int(model_.selectionEnd());
}

int EditorAccessible::selectionCount() const
{
    return model_.hasSelection() ? 1 : 0;
}

void EditorAccessible::addSelection(int startOffset, int endOffset)
{
    // With one selection to hold, adding one replaces what was selected before.
    setSelection(0, startOffset, endOffset);
}

void EditorAccessible::removeSelection(int selectionIndex)
{
    // A selection of no length at the caret drops the selection and leaves the caret where it is.
    if (selectionIndex == 0)
        model_.select(model_.caret(), 0);
}

void EditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    // The offsets may come in either order: 9 and 4 select 5 characters from 4 on.
    model_.select(std::min(startOffset, endOffset), std::abs(endOffset - startOffset));
}

int EditorAccessible::cursorPosition() const
{
    return int(model_.caret());
}

void EditorAccessible::setCursorPosition(int position)
{
    model_.select(position, 0);
}

QString EditorAccessible::text(int startOffset, int endOffset) const
{
    const int length = int(model_.buffer().length());
    // The end is held at or after the start, so a reversed range gives an empty text: in 10
    // characters, 8 to 3 becomes 8 to 8, while -2 to 50 becomes 0 to 10.
    const int from = std::clamp(startOffset, 0, length);
    const int to = std::clamp(endOffset, from, length);
    return model_.buffer().text(from, to - from);
}

// Gives offsets in the whole text, the end exclusive, so that the end of one span is where the
// next begins.
std::pair<int, int> EditorAccessible::spanAt(int offset, QAccessible::TextBoundaryType type) const
{
    const TextBuffer &buffer = model_.buffer();
    const int length = int(buffer.length());
    offset = std::clamp(offset, 0, length);
    if (type == QAccessible::NoBoundary)
        return {0, length};
    const qsizetype line = buffer.lineOf(offset);
    const int lineStart = int(buffer.lineStart(line));
    const int lineEnd = int(buffer.lineEnd(line));
    // A line with its line break; characters, words and sentences are looked for in it.
    const int lineTo = std::min(lineEnd + 1, length);
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary)
        return {lineStart, lineTo};
    // Only the end of the text gets here, as an earlier line's break still belongs to that line;
    // there is no character to look around, so the span is empty.
    if (offset >= lineTo)
        return {offset, offset};
    const QString text = buffer.text(lineStart, lineTo - lineStart);
    const auto kind = type == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
                      : type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                          : QTextBoundaryFinder::Sentence;
    // The finder counts from the start of the line. In a line "ab cd" that starts at 10, offset 14
    // is 4 to the finder; the word boundaries around it are 3 and 5, which gives 13 to 15.
    QTextBoundaryFinder finder(kind, text);
    finder.setPosition(offset - lineStart);
    const int start = finder.isAtBoundary() ? offset - lineStart : finder.toPreviousBoundary();
    // Looking backwards may have moved the finder, so it is put back before looking forwards.
    finder.setPosition(offset - lineStart);
    const int end = finder.toNextBoundary();
    return {lineStart + std::max(start, 0), lineStart + (end < 0 ? int(text.size()) : end)};
}

QString EditorAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                       int *startOffset, int *endOffset) const
{
    const auto [from, to] = spanAt(offset, boundaryType);
    *startOffset = from;
    *endOffset = to;
    return text(from, to);
}

QString EditorAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int *startOffset, int *endOffset) const
{
    // The character just before the current span belongs to the previous one. Blanks are spans of
    // their own: in "ab cd" the word span before offset 4 is the space at 2, not "ab".
    const int from = spanAt(offset, boundaryType).first;
    if (from <= 0) {
        *startOffset = *endOffset = 0;
        return QString();
    }
    return textAtOffset(from - 1, boundaryType, startOffset, endOffset);
}

QString EditorAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int *startOffset, int *endOffset) const
{
    // The end of a span is already the first offset of the next. With no boundary the span is the
    // whole text, so nothing comes after it.
    const int to = spanAt(offset, boundaryType).second;
    if (to >= characterCount()) {
        *startOffset = *endOffset = characterCount();
        return QString();
    }
    return textAtOffset(to, boundaryType, startOffset, endOffset);
}

int EditorAccessible::characterCount() const
{
    return int(model_.buffer().length());
}

QRect EditorAccessible::characterRect(int offset) const
{
    const std::optional<QRectF> row = model_.rowRect(offset);
    // A null rectangle says that the offset's row is not on screen.
    if (!row)
        return QRect();
    const qsizetype next = std::min(qsizetype(offset) + 1, model_.buffer().length());
    const QPoint origin = viewport()->mapToGlobal(QPoint(0, 0));
    // The model's x counts from the left of the row. The character reaches to the x of the next
    // position; a line break and the end of the text have no such width and take that of an
    // average character.
    const qreal x = model_.moves().xOf(offset) + row->left();
    const qreal right = next > offset && model_.buffer().at(offset) != u'\n'
                            ? model_.moves().xOf(next) + row->left()
                            : x + model_.fontMetrics().averageCharWidth();
    return QRectF(x, row->top(), std::max(qreal(1), right - x), row->height())
        .toAlignedRect()
        .translated(origin);
}

int EditorAccessible::offsetAtPoint(const QPoint &point) const
{
    return int(model_.positionAt(viewport()->mapFromGlobal(point)));
}

void EditorAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The text is brought into view by selecting it, so the selection changes too; an end before
    // the start selects nothing and places the caret.
    model_.select(startIndex, std::max(0, endIndex - startIndex));
}

QString EditorAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = offset;
    return QString();
}

void EditorAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void EditorAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void EditorAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    setSelection(0, startOffset, endOffset);
    // The buffer counts a line break as one character, so the reader's text is brought to that
    // form first. An insertion comes here with an empty range, which leaves nothing selected to be
    // replaced.
    model_.replaceSelection(normalizeLineBreaks(text));
}
