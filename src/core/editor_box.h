#pragma once

#include <QPlainTextEdit>

class QTimer;

// The editor box of one document slot. Positions count a line break as one character; the
// texts it gives and takes use "\n" for a line break.
class EditorBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit EditorBox(QWidget *parent = nullptr);

    // The whole text, exactly as held (no-break spaces and line separators kept). It is kept
    // up to date with every edit, so asking for it copies nothing.
    const QString &text() const { return text_; }
    int length() const;
    int selectionStart() const;
    int selectionLength() const;
    QString selectedText() const;
    void setSelection(int start, int length);
    // Where the selection (or the caret) is shown, in screen coordinates: the part of the box
    // that a question about it must leave uncovered. A selection over several lines takes
    // their whole width.
    QRect selectionScreenRect() const;
    // Replaces the selection (or inserts at the caret) and leaves the caret after the new text.
    void replaceSelection(const QString &text);
    // Replaces the whole text and forgets the box's undo history. A large text is shown at
    // once and handed to the document in slices while the window stays responsive; text()
    // holds all of it from the start, and the first edit, selection or key completes it.
    void loadText(const QString &text);
    // Whether the document still waits for slices of a loaded text.
    bool isFilling() const { return filled_ >= 0; }
    // Hands the document the rest of a loaded text at once.
    void finishFilling();
    // The box's own undo of its last edit; false when there was nothing to undo.
    bool undoOnce();

signals:
    // Each change of text(), once text() holds it: count characters from position on were
    // replaced by inserted. Edits by the user, by commands and by undo are all told, in
    // order; inserted is only the new text, never a copy of the page.
    void edited(int position, int removed, const QString &inserted);
    // text() was replaced as a whole (loadText), with no edit leading to it.
    void textReplaced();
    // The box's own bindings of these keys (Shift+Insert, Shift+Del, Ctrl+Insert, ...) are
    // handed to the window's commands instead.
    void cutKeyPressed();
    void copyKeyPressed();
    void pasteKeyPressed();
    void undoKeyPressed();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    void followChange(int position, int removed, int added);
    void fillSlice();
    void appendToDocument(qsizetype from, qsizetype to);
    void stopFilling();

    QString text_;
    bool loading_ = false;
    // While a loaded text is handed over in slices: how much of text_ the document holds.
    qsizetype filled_ = -1;
    QTimer *fillTimer_ = nullptr;
};

// Text from outside (clipboard, drops) with its line breaks as "\n".
QString normalizeLineBreaks(QString text);
// A text of the editor's document (blocks separated by U+2029) with "\n" line breaks.
QString fromDocumentText(QString text);
