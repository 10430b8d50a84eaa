#include "editor/editor_accessible.h"

#include "editor/editor_box.h"

#include <QTextBoundaryFinder>

namespace {

QAccessibleInterface *editorFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("EditorBox") && object && object->isWidgetType())
        return new EditorAccessible(static_cast<EditorBox *>(object));
    return nullptr;
}

} // namespace

void installEditorAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(editorFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

EditorAccessible::EditorAccessible(EditorBox *box)
    : QAccessibleWidget(box, QAccessible::EditableText)
{
}

EditorBox *EditorAccessible::box() const
{
    return static_cast<EditorBox *>(widget());
}

void *EditorAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString EditorAccessible::text(QAccessible::Text type) const
{
    // The value of a large page is not copied for a name; readers use the text interface.
    if (type == QAccessible::Value && box()->length() <= 64 * 1024)
        return box()->buffer().text();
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
    if (selectionIndex != 0 || box()->selectionLength() == 0)
        return;
    *startOffset = box()->selectionStart();
    *endOffset = box()->selectionStart() + box()->selectionLength();
}

int EditorAccessible::selectionCount() const
{
    return box()->selectionLength() > 0 ? 1 : 0;
}

void EditorAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void EditorAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        box()->setSelection(box()->cursorPosition(), 0);
}

void EditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    box()->setSelection(std::min(startOffset, endOffset), std::abs(endOffset - startOffset));
}

int EditorAccessible::cursorPosition() const
{
    return box()->cursorPosition();
}

void EditorAccessible::setCursorPosition(int position)
{
    box()->setSelection(position, 0);
}

QString EditorAccessible::text(int startOffset, int endOffset) const
{
    const int length = box()->length();
    const int from = std::clamp(startOffset, 0, length);
    const int to = std::clamp(endOffset, from, length);
    return box()->buffer().text(from, to - from);
}

std::pair<int, int> EditorAccessible::spanAt(int offset, QAccessible::TextBoundaryType type) const
{
    const TextBuffer &buffer = box()->buffer();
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
    if (offset >= lineTo)
        return {offset, offset};
    const QString text = buffer.text(lineStart, lineTo - lineStart);
    const auto kind = type == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
                      : type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                          : QTextBoundaryFinder::Sentence;
    QTextBoundaryFinder finder(kind, text);
    finder.setPosition(offset - lineStart);
    const int start = finder.isAtBoundary() ? offset - lineStart : finder.toPreviousBoundary();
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
    const int to = spanAt(offset, boundaryType).second;
    if (to >= characterCount()) {
        *startOffset = *endOffset = characterCount();
        return QString();
    }
    return textAtOffset(to, boundaryType, startOffset, endOffset);
}

int EditorAccessible::characterCount() const
{
    return box()->length();
}

QRect EditorAccessible::characterRect(int offset) const
{
    const std::optional<QRectF> row = box()->rowRect(offset);
    if (!row)
        return QRect();
    const qsizetype next = std::min(qsizetype(offset) + 1, qsizetype(box()->length()));
    const QPoint origin = box()->viewport()->mapToGlobal(QPoint(0, 0));
    const qreal x = box()->moves_.xOf(offset) + row->left();
    const qreal right = next > offset && box()->buffer().at(offset) != u'\n'
                            ? box()->moves_.xOf(next) + row->left()
                            : x + box()->fontMetrics().averageCharWidth();
    return QRectF(x, row->top(), std::max(qreal(1), right - x), row->height())
        .toAlignedRect()
        .translated(origin);
}

int EditorAccessible::offsetAtPoint(const QPoint &point) const
{
    return int(box()->positionAt(box()->viewport()->mapFromGlobal(point)));
}

void EditorAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    box()->setSelection(startIndex, std::max(0, endIndex - startIndex));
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
    box()->replaceSelection(normalizeLineBreaks(text));
}
