#include "app/editor_box.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

EditorBox::EditorBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Text that needs no shaping (Latin, Greek, Cyrillic, ...) is laid out without kerning and
    // ligatures, which takes about half the time on a long line; scripts that need shaping
    // are shaped as before.
    QFont plain = font();
    plain.setStyleStrategy(QFont::PreferNoShaping);
    setFont(plain);
    connect(document(), &QTextDocument::contentsChange, this, &EditorBox::followChange);
    // A found text stays visibly selected while a dialog has the focus.
    QPalette p = palette();
    p.setBrush(QPalette::Inactive, QPalette::Highlight,
               p.brush(QPalette::Active, QPalette::Highlight));
    p.setBrush(QPalette::Inactive, QPalette::HighlightedText,
               p.brush(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

QString fromDocumentText(QString text)
{
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

QString normalizeLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

void EditorBox::followChange(int position, int removed, int added)
{
    if (loading_)
        return;
    // The document reports its edits with the character past the end of the last block
    // counted in; cut both counts to the text itself.
    const int oldLength = int(text_.size());
    const int newLength = document()->characterCount() - 1;
    const int cutRemoved = std::min(removed, oldLength - position);
    const int cutAdded = std::min(added, newLength - position);
    if (position < 0 || cutRemoved < 0 || cutAdded < 0 ||
        oldLength - cutRemoved + cutAdded != newLength) {
        text_ = fromDocumentText(document()->toRawText());
        return;
    }
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + cutAdded, QTextCursor::KeepAnchor);
    text_.replace(position, cutRemoved, fromDocumentText(cursor.selectedText()));
}

int EditorBox::length() const
{
    return int(text_.size());
}

int EditorBox::selectionStart() const
{
    return textCursor().selectionStart();
}

int EditorBox::selectionLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

QString EditorBox::selectedText() const
{
    return text_.mid(selectionStart(), selectionLength());
}

void EditorBox::setSelection(int start, int length)
{
    const int size = this->length();
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    QTextCursor cursor = textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void EditorBox::replaceSelection(const QString &text)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection() && text.isEmpty())
        return;
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void EditorBox::loadText(const QString &text)
{
    // The text is taken as it is, not read back from the document, which would copy a large
    // page twice more. The document is filled directly: QPlainTextEdit::setPlainText would
    // then also give the whole text the caret's character format, a walk over every piece of
    // the page as long as the filling itself; the box never formats its text, so the result
    // is the same.
    text_ = text;
    loading_ = true;
    {
        const auto loaded = qScopeGuard([this] { loading_ = false; });
        document()->setPlainText(text);
    }
    // The document turns CR LF, a lone CR, U+2029 and the two frame marks into block breaks
    // as well; then the count of its characters or of its blocks differs, and its own text is
    // taken instead.
    if (document()->characterCount() - 1 != text.size() ||
        document()->blockCount() - 1 != text.count(u'\n'))
        text_ = fromDocumentText(document()->toRawText());
    document()->setModified(false);
    setTextCursor(QTextCursor(document()));
}

bool EditorBox::undoOnce()
{
    if (!document()->isUndoAvailable())
        return false;
    undo();
    return true;
}

bool EditorBox::event(QEvent *event)
{
    // The box claims Del, Ctrl+Z, Ctrl+X, Ctrl+C and Ctrl+V for itself through shortcut
    // override; refusing it lets the window's menu shortcuts run instead. Keys that are no
    // shortcut still arrive as ordinary key presses.
    if (event->type() == QEvent::ShortcutOverride) {
        event->ignore();
        return false;
    }
    return QPlainTextEdit::event(event);
}

void EditorBox::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cut)) {
        emit cutKeyPressed();
    } else if (event->matches(QKeySequence::Copy)) {
        emit copyKeyPressed();
    } else if (event->matches(QKeySequence::Paste)) {
        emit pasteKeyPressed();
    } else if (event->matches(QKeySequence::Undo)) {
        emit undoKeyPressed();
    } else {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool EditorBox::canInsertFromMimeData(const QMimeData *source) const
{
    return source && source->hasText();
}

void EditorBox::insertFromMimeData(const QMimeData *source)
{
    // Drops and the X11 selection arrive here; only their plain text is taken.
    if (source && source->hasText())
        replaceSelection(normalizeLineBreaks(source->text()));
}

QMimeData *EditorBox::createMimeDataFromSelection() const
{
    auto *mime = new QMimeData;
    mime->setText(selectedText());
    return mime;
}
