#include "core/editor_box.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

namespace {

// A text this long is handed to the document in slices: building the document costs about
// 2.5 microseconds a line, 0.5 s for a 10 MB page, so the first slice fills the screen at once
// and each later one keeps the window responsive.
constexpr qsizetype FillInSlicesFrom = 1024 * 1024;
constexpr qsizetype FirstSlice = 64 * 1024;
constexpr qsizetype Slice = 256 * 1024;

// Where a slice of about size characters from from ends: at the next line break, so that each
// slice after the first begins a new block, or at the end of the text.
qsizetype sliceEnd(const QString &text, qsizetype from, qsizetype size)
{
    if (text.size() - from <= size)
        return text.size();
    const qsizetype lineBreak = text.indexOf(u'\n', from + size);
    return lineBreak < 0 ? text.size() : lineBreak;
}

// Characters other than "\n" that the document takes as a block break.
bool holdsOtherBlockBreaks(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1)
            return true;
    }
    return false;
}

} // namespace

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
    fillTimer_ = new QTimer(this);
    fillTimer_->setInterval(0);
    connect(fillTimer_, &QTimer::timeout, this, &EditorBox::fillSlice);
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
        emit textReplaced();
        return;
    }
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + cutAdded, QTextCursor::KeepAnchor);
    const QString inserted = fromDocumentText(cursor.selectedText());
    text_.replace(position, cutRemoved, inserted);
    emit edited(position, cutRemoved, inserted);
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
    finishFilling();
    const int size = this->length();
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    QTextCursor cursor = textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QRect EditorBox::selectionScreenRect() const
{
    const QTextCursor selection = textCursor();
    QTextCursor start(document()), end(document());
    start.setPosition(selection.selectionStart());
    end.setPosition(selection.selectionEnd());
    QRect shown = cursorRect(start) | cursorRect(end);
    if (start.block() != end.block() || cursorRect(start).top() != cursorRect(end).top()) {
        shown.setLeft(0);
        shown.setRight(viewport()->width() - 1);
    }
    shown &= viewport()->rect();
    if (shown.isEmpty())
        return {};
    return QRect(viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

void EditorBox::replaceSelection(const QString &text)
{
    finishFilling();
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
    stopFilling();
    text_ = text;
    const bool inSlices = text.size() >= FillInSlicesFrom && !holdsOtherBlockBreaks(text);
    const qsizetype first = inSlices ? sliceEnd(text, 0, FirstSlice) : text.size();
    loading_ = true;
    {
        const auto loaded = qScopeGuard([this] { loading_ = false; });
        document()->setPlainText(first == text.size() ? text : text.first(first));
    }
    // The document turns CR LF, a lone CR, U+2029 and the two frame marks into block breaks
    // as well; then the count of its characters or of its blocks differs, and its own text is
    // taken instead.
    if (!inSlices && (document()->characterCount() - 1 != text.size() ||
                      document()->blockCount() - 1 != text.count(u'\n')))
        text_ = fromDocumentText(document()->toRawText());
    document()->setModified(false);
    setTextCursor(QTextCursor(document()));
    if (first < text.size()) {
        // The slices are no edits of the user's: nothing to undo, no change to report.
        document()->setUndoRedoEnabled(false);
        filled_ = first;
        fillTimer_->start();
    }
    emit textReplaced();
}

void EditorBox::fillSlice()
{
    const qsizetype end = sliceEnd(text_, filled_ + 1, Slice);
    appendToDocument(filled_, end);
    filled_ = end;
    if (filled_ == text_.size())
        stopFilling();
}

void EditorBox::finishFilling()
{
    // Slice by slice still, so that no copy of the whole rest is made.
    while (isFilling())
        fillSlice();
}

void EditorBox::appendToDocument(qsizetype from, qsizetype to)
{
    const QSignalBlocker quiet(this);
    loading_ = true;
    const auto loaded = qScopeGuard([this] { loading_ = false; });
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(text_.sliced(from, to - from));
    document()->setModified(false);
}

void EditorBox::stopFilling()
{
    if (!isFilling())
        return;
    fillTimer_->stop();
    filled_ = -1;
    document()->setUndoRedoEnabled(true);
}

bool EditorBox::undoOnce()
{
    finishFilling();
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
    // A key may edit or move anywhere in the text: the document must hold all of it.
    finishFilling();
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

void EditorBox::inputMethodEvent(QInputMethodEvent *event)
{
    finishFilling();
    QPlainTextEdit::inputMethodEvent(event);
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
