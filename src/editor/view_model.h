#pragma once

#include "editor/caret_moves.h"
#include "editor/line_layouts.h"
#include "editor/piece_marks.h"
#include "editor/view_events.h"
#include "editor/view_top.h"
#include "text/text_buffer.h"
#include "text/undo_history.h"

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <optional>

class QWidget;

// The state the editor view's parts share: the buffer and its undo history, the layouts of
// the lines on screen, caret and anchor, the x kept over moves up and down, the text being
// composed, and the top of the view. The parts change it only through the operations below,
// which follow every change on screen and tell the widget through its ViewEvents.
class ViewModel
{
public:
    // The blank around the text.
    static constexpr qreal Margin = ViewTop::Margin;

    // The viewport is read for its size only.
    ViewModel(ViewEvents &events, const QWidget &viewport);
    ~ViewModel();

    // --- What is there ---

    // The whole text in one piece, valid until the next edit (see TextBuffer::whole()).
    QStringView text() const { return buffer_.whole(); }
    const TextBuffer &buffer() const { return buffer_; }
    // The layouts are a cache: asking for one from a const model may make it.
    LineLayouts &layouts() const { return layouts_; }
    const CaretMoves &moves() const { return moves_; }
    const ViewTop &top() const { return top_; }
    ViewTop &top() { return top_; }
    QSize viewportSize() const;
    const QFont &font() const { return font_; }
    QFontMetrics fontMetrics() const { return QFontMetrics(font_); }

    qsizetype caret() const { return caret_; }
    qsizetype anchor() const { return anchor_; }
    bool hasSelection() const { return caret_ != anchor_; }
    qsizetype selectionStart() const { return std::min(caret_, anchor_); }
    qsizetype selectionEnd() const { return std::max(caret_, anchor_); }
    qsizetype selectionLength() const { return selectionEnd() - selectionStart(); }
    QString selectedText() const { return buffer_.text(selectionStart(), selectionLength()); }
    // The x the caret keeps over moves up and down, or -1 when the next one starts from its own.
    qreal column() const { return column_; }
    void setColumn(qreal x) { column_ = x; }
    void forgetColumn() { column_ = -1; }
    // The characters of composed text before the caret, 0 when nothing is being composed.
    int preeditCursor() const { return preeditCursor_; }

    // --- Changing the text ---

    // The one way the text changes: replaces count characters at from by text, records the
    // step, leaves the caret after the new text and shows it.
    void edit(qsizetype from, qsizetype count, QStringView text, UndoHistory::Kind kind);
    void replaceSelection(QStringView text);
    // Moves count characters at from to to, a position in the text as it is before (see
    // UndoHistory::move), as one step; the moved text is selected. False when that changed
    // nothing.
    bool moveText(qsizetype from, qsizetype count, qsizetype to);
    // The last step undone (redone); false when there was none.
    bool undo();
    bool redo();
    // The next edit begins a step of its own.
    void closeStep() { history_.closeStep(); }
    // A new text, the undo history forgotten; new lines take ending.
    void loadText(QString text, LineEnding ending);
    void loadDocument(QString text, LineIndex breaks, LineEnding ending);

    // --- Caret and selection ---

    void setCaretAndAnchor(qsizetype caret, qsizetype anchor);
    // A move of the caret by a key: the step closed, the anchor kept when selecting, the caret
    // shown and a selection offered as the X11 primary selection.
    void moveCaret(qsizetype position, bool keepAnchor);
    // Selects count characters from from (both kept within the text), the caret at the end.
    void select(qsizetype from, qsizetype count);
    void selectionToPrimary() const;
    // Something drawn over the text moved (a drop's caret).
    void repaintAll() { events_.repaintAll(); }
    // Text being composed by an input method, shown at the caret; its cursor is set first, as
    // the caret is placed and shown with it when the method commits text.
    void setPreeditCursor(int cursor) { preeditCursor_ = cursor; }
    void setPreedit(const QString &text, const QList<QTextLayout::FormatRange> &formats);

    // --- The view ---

    void scrollByPixels(qreal dy);
    void scrollByWheel(qreal pixels, qreal rowHeight);
    void ensureCaretVisible();
    // The viewport's size or the font changed.
    void resized();
    void setFont(const QFont &font);
    bool wrapsAtWidth() const;
    void setLineFormatter(LineFormatter *formatter);
    // The formatter's formats from from to to may have changed: the pieces on screen whose
    // formats did are laid out and painted again.
    void refreshFormats(qsizetype from, qsizetype to);
    // The text from the top to to was painted (see LineLayouts::shown()).
    void painted(qsizetype to) const;
    // Where the last paint ended.
    qsizetype paintedTo() const { return paintedTo_; }
    // What is drawn over the text at paint time (not owned); null for nothing. It hears the
    // edits and the caret's moves.
    void setPieceMarks(PieceMarks *marks);
    PieceMarks *pieceMarks() const { return marks_; }
    // The rows that hold the text from from to to are painted again, those on screen.
    void repaintText(qsizetype from, qsizetype to);

    // --- Where things are on the viewport ---

    std::optional<QRectF> rowRect(qsizetype position) const;
    // The caret's rectangle, empty when it is not on screen.
    QRect caretRect() const;
    // Where a caret at position would be drawn; a line above or below the viewport when the
    // position is not on screen.
    QRect caretRectAt(qsizetype position) const;
    qsizetype positionAt(QPointF point) const { return top_.positionAt(point); }

private:
    // Where a change is about to happen on the screen, taken before the buffer changes.
    struct ChangedPlace
    {
        LinePiece piece;
        std::optional<qreal> y;
        qreal height = 0;
        // The top of the row that holds from, within the piece.
        qreal rowTop = 0;
        // Where the caret was drawn.
        QRect caret;
        qsizetype lines = 0;
        qsizetype topStart = 0;
        qreal topOffset = 0;
    };
    ChangedPlace changedPlace(qsizetype from) const;
    // After the buffer changed at from: the layouts, the top of the view, the scroll bar, and
    // what is painted again (less when where the change was is known).
    void followChange(qsizetype from, qsizetype removed, qsizetype added,
                      const ChangedPlace *before = nullptr);
    // Tells the edit, and the formatter's formats below it on screen are checked again.
    void told(qsizetype from, qsizetype removed, qsizetype added);
    // Follows one change of an undo, a redo or a move on screen, as it is made.
    void followStepChange(const UndoHistory::Change &change);
    // An undo or redo step part by part, told to a screen reader too.
    void followHistoryChange(const UndoHistory::Change &change);
    bool showHistoryChange(const UndoHistory::Changes &changes);
    void afterLoad();
    void topMoved();

    ViewEvents &events_;
    const QWidget &viewport_;
    mutable TextBuffer buffer_;
    UndoHistory history_;
    mutable LineLayouts layouts_;
    CaretMoves moves_;
    ViewTop top_;
    QFont font_;
    qsizetype caret_ = 0;
    qsizetype anchor_ = 0;
    qreal column_ = -1;
    int preeditCursor_ = 0;
    PieceMarks *marks_ = nullptr;
    mutable qsizetype paintedTo_ = 0;
};

// Text from outside (clipboard, drops) with its CR LF and lone CR line breaks as "\n". Every
// other character, U+2029 and U+2028 among them, stays the character it was, as it does when
// the page's own text comes back by Undo.
QString normalizeLineBreaks(QString text);
