#pragma once

#include "editor/caret_blink.h"
#include "editor/coloured_view.h"
#include "editor/drop_target.h"
#include "editor/editor_keys.h"
#include "editor/input_composition.h"
#include "editor/mouse_selection.h"
#include "editor/piece_marks.h"
#include "editor/scroll_bar_sync.h"
#include "editor/view_model.h"
#include "text/document_codec.h"

#include <QAbstractScrollArea>

class QAccessibleInterface;

// The editor box of one document slot: a view of the program's own over a text buffer, which
// lays out only the lines on screen. Positions count a line break as one character; the texts
// it gives and takes use "\n" for a line break, and every other character is kept as it is.
// The widget owns the view model and the parts that act on it, and hands Qt's events to them.
class EditorBox : public QAbstractScrollArea, public MarkedView, private ViewEvents
{
    Q_OBJECT
public:
    explicit EditorBox(QWidget *parent = nullptr);
    ~EditorBox() override;

    // The whole text in one piece, valid until the next edit. Asking for it may move the
    // buffer's gap to an end of the text: at most half the text is moved, and nothing when
    // no edit came between two asks.
    QStringView text() const { return model_.text(); }
    int length() const { return int(model_.buffer().length()); }
    const TextBuffer &buffer() const override { return model_.buffer(); }
    // The ending each line break is written with, for the file.
    const LineIndex &lineBreaks() const { return model_.buffer().lineBreaks(); }
    int selectionStart() const { return int(model_.selectionStart()); }
    int selectionLength() const { return int(model_.selectionLength()); }
    QString selectedText() const { return model_.selectedText(); }
    int cursorPosition() const { return int(model_.caret()); }
    // Selects from start, the caret at the end of the selection, and shows the caret.
    void setSelection(int start, int length);
    // Where the selection (or the caret) is shown, in screen coordinates: the part of the box
    // that a question about it must leave uncovered. A selection over several lines takes
    // their whole width.
    QRect selectionScreenRect() const;
    // Replaces the selection (or inserts at the caret) and leaves the caret after the new text.
    void replaceSelection(const QString &text);
    // Replaces the whole text, without copying it, and forgets the undo history; new lines
    // take ending.
    void loadText(QString text, LineEnding ending = LineEnding::CrLf);
    // The same for a decoded file: each line keeps its own ending.
    void loadDocument(DecodedDocument document);
    // The box's own undo of its last step; false when there was nothing to undo.
    bool undoOnce();
    bool redoOnce();
    // Colours for the lines being drawn (not owned); null for none.
    void setLineFormatter(LineFormatter *formatter) override;
    // The formatter's formats of the text from from to to may have changed: the pieces on
    // screen whose formats did are laid out and painted again.
    void refreshFormats(qsizetype from, qsizetype to) override;
    // What is drawn over the text (not owned); null for nothing.
    void setPieceMarks(PieceMarks *marks) override;
    // Whether lines wrap at the viewport's width, as they do once the box has a size.
    bool wrapsAtWidth() const;
    // The caret's rectangle in the viewport, empty when it is not on screen.
    QRect caretRect() const;
    // Where a caret at position would be drawn, in the viewport; off it (above or below) when
    // the position is not on screen.
    QRect caretRectAt(qsizetype position) const;
    // The position shown at point of the viewport (the nearest one).
    qsizetype positionAt(QPointF point) const;
    // Where the position's row is on the viewport, when it is on screen.
    std::optional<QRectF> rowRect(qsizetype position) const;

signals:
    void textChanged();
    void cursorPositionChanged();
    void selectionChanged();
    // Each change of text(), once text() holds it: count characters from position on were
    // replaced by inserted. Edits by the user, by commands and by undo are all told, in
    // order; inserted is only the new text, never a copy of the page.
    void edited(int position, int removed, const QString &inserted);
    // text() was replaced as a whole (loadText, loadDocument), with no edit leading to it.
    void textReplaced();
    // The box's own bindings of these keys (Shift+Insert, Shift+Del, Ctrl+Insert, ...) are
    // handed to the window's commands instead.
    void cutKeyPressed();
    void copyKeyPressed();
    void pasteKeyPressed();
    void undoKeyPressed();

protected:
    bool event(QEvent *event) override;
    // A tooltip over a marked tag says what is wrong with it.
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QObject &viewObject() override { return *this; }
    quint32 background() const override { return palette().color(QPalette::Base).rgb(); }
    QFont textFont() const override { return font(); }
    quint32 foreground() const override { return palette().color(QPalette::Text).rgb(); }
    qsizetype caretPosition() const override { return model_.caret(); }
    void repaintText(qsizetype from, qsizetype to) override { model_.repaintText(from, to); }
    std::pair<qsizetype, qsizetype> shownText() const override;
    void repaintAllText() override { repaintAll(); }
    bool showMarkTip(const QPoint &point, const QPoint &global);
    // What the model tells.
    void repaintArea(const QRect &rect) override;
    void repaintAll() override;
    void viewMoved() override;
    void caretPlaced(bool moved, bool selectionMoved) override;
    void textEdited(qsizetype from, qsizetype removed, qsizetype added) override;
    bool screenReaderListens() const override;
    void editToScreenReader(qsizetype from, const QString &removed, qsizetype added) override;
    void textChangedToScreenReader() override;
    // The selection is drawn when the box has no focus as when it has.
    void keepSelectionShownInactive();
    void editDone() override;
    void textLoaded() override;
    static QAccessibleInterface *accessibleFor(const QString &className, QObject *object);

    ViewModel model_;
    ScrollBarSync scrollBar_;
    CaretBlink blink_;
    EditorKeys keys_;
    MouseSelection mouse_;
    DropTarget drop_;
    InputComposition composition_;
};
