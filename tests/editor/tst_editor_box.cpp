/*
 * Drives an EditorBox through the events a user, an input method, a drag or a screen reader would
 * cause, then checks its text, caret, selection, scrolling and painting. Most tests build a
 * ShownBox, wait for ready(), place the caret with setSelection and send events to the box or its
 * viewport. Positions are offsets in UTF-16 units, with "\n" counted as one. The painting tests
 * compare what the screen holds with a fresh paint, so pending paints have to be done before the
 * comparison. Data functions supply the rows that the test of the same name fetches.
 */
#include "editor/editor_box.h"
#include "test_font.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

// The editor view with real key, mouse, input-method and drop events, and what a screen
// reader reads back.
class TestEditorBox : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this before the first test and runs none of them when it fails, so no layout is
    // checked with another font than the test font.
    void initTestCase() { QVERIFY(useTestFont()); }
    void keys_data();
    void keys();
    void altKeys_data();
    void altKeys();
    void rowMovesFollowTheWrappedRows();
    void aWordMovedAcrossAWrapLeavesNoStaleRow_data();
    void aWordMovedAcrossAWrapLeavesNoStaleRow();
    void typingIsOneUndoStepAndRedoKeysRedo();
    void loadForgetsTheHistoryAndReportsOneChange();
    void editsToldGiveTheText();
    void everyCharacterStaysACharacter();
    void mouseSelects_data();
    void mouseSelects();
    void dragBeyondTheViewScrollsAndSelects();
    void middleClickPastesThePrimarySelection();
    void inputMethodShowsPreeditAndCommitsOneEdit();
    void dropInsertsPlainText();
    void dropTakesPlainTextOnly_data();
    void dropTakesPlainTextOnly();
    void shownSelectionAndScrolling();
    void longLineIsLaidOutInPieces();
    void anEditInALongLineRepaintsTheRowsAfterIt();
    void accessibleTextReadsAndEdits();
    void caretBlinksInItsOwnRectangle();
};

namespace {

// A box that is shown and focused, of a size where a line of 60 characters wraps.
struct ShownBox
{
    EditorBox box;

    // The window need not be active yet when the constructor returns. Call ready() and verify its
    // result before sending keys, since it gives false when the wait runs out.
    explicit ShownBox(const QString &text, QSize size = QSize(300, 200))
    {
        box.resize(size);
        box.loadText(text);
        box.show();
        box.activateWindow();
        box.setFocus();
    }
    bool ready() { return QTest::qWaitForWindowActive(&box); }
    QWidget *viewport() { return box.viewport(); }
    // The point of the viewport where the caret at position is drawn, in the middle of its
    // row; the selection is left as it was.
    QPoint pointAt(qsizetype position)
    {
        // Start and length hold no direction, and setSelection puts the caret at the end of the
        // range, so a selection made backwards comes back with its caret at the other end. Because
        // the selection changes for a moment, call this before a mouse press and not during a
        // drag.
        const int start = box.selectionStart(), length = box.selectionLength();
        box.setSelection(int(position), 0);
        const QRect caret = box.caretRect();
        box.setSelection(start, length);
        return caret.center();
    }
};

// How many pixels of what the screen holds differ from a fresh paint of the viewport. The
// window's own pixels are what was painted and flushed so far, where a grab() of the widget
// would paint it all afresh.
int stalePixels(EditorBox &box)
{
    // The box must be a shown top-level widget, because windowHandle() is null until it has a
    // window of its own. The viewport lies somewhere inside that window, so its origin is mapped
    // to the box to cut out the same area that view->grab() paints.
    QWidget *view = box.viewport();
    const QPoint origin = view->mapTo(&box, QPoint());
    const QImage screen =
        box.windowHandle()
            ->screen()
            ->grabWindow(box.winId(), origin.x(), origin.y(), view->width(), view->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    // Both pictures are brought to one format, so that a different depth or alpha channel does not
    // count as a difference.
    const QImage fresh = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The loops below read both pictures at the same coordinates, which needs equal sizes. The
    // result -1 makes a caller that expects 0 fail.
    if (screen.size() != fresh.size())
        return -1;
    int differ = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x)
            differ += screen.pixel(x, y) != fresh.pixel(x, y);
    }
    return differ;
}

// Takes key names as QKeySequence reads them, parted by spaces, and sends them one after another:
// "Down Down Up" is three presses. One sequence holds at most four combinations, so a sequence for
// each name leaves the number of keys free.
void pressKeys(QWidget *widget, const QString &keys)
{
    for (const QString &key : keys.split(u' ', Qt::SkipEmptyParts)) {
        const QKeySequence sequence(key);
        QTest::keySequence(widget, sequence);
    }
}

} // namespace

// A row holds the text, the anchor and caret before the keys, the keys, and then the text, anchor
// and caret expected after them. An anchor greater than the caret stands for a selection made
// backwards; equal values mean no selection.
void TestEditorBox::keys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("newAnchor");
    QTest::addColumn<int>("newCaret");

    // The first line takes 0 to 13 with its break at 14, the second 15 to 26 with its break at 27,
    // and "end" runs from 28 to 31, which is also the text's length. The positions in the rows
    // below are counted in this text.
    const QString page = "<P>one two</P>\n<P>three</P>\nend";
    QTest::newRow("Right, Left") << page << 1 << 1 << "Right Right Left" << page << 2 << 2;
    QTest::newRow("Shift+Right selects")
        << page << 1 << 1 << "Shift+Right Shift+Right" << page << 1 << 3;
    QTest::newRow("Left collapses a selection to its start")
        << page << 1 << 5 << "Left" << page << 1 << 1;
    // The anchor is 5 and the caret 1, so a plain step from the caret would give 2. With a
    // selection Right has to go to the selection's end, 5.
    QTest::newRow("Right collapses a selection to its end")
        << page << 5 << 1 << "Right" << page << 5 << 5;
    QTest::newRow("Ctrl+Right by words") << page << 3 << 3 << "Ctrl+Right" << page << 7 << 7;
    QTest::newRow("Ctrl+Shift+Left selects a word back")
        << page << 10 << 10 << "Ctrl+Shift+Left" << page << 10 << 7;
    QTest::newRow("Right over a line break") << page << 14 << 14 << "Right" << page << 15 << 15;
    QTest::newRow("Left over a line break") << page << 15 << 15 << "Left" << page << 14 << 14;
    QTest::newRow("End") << page << 17 << 17 << "End" << page << 27 << 27;
    QTest::newRow("Home") << page << 20 << 20 << "Home" << page << 15 << 15;
    QTest::newRow("Shift+End") << page << 15 << 15 << "Shift+End" << page << 15 << 27;
    QTest::newRow("Down keeps the column") << page << 2 << 2 << "Down" << page << 17 << 17;
    QTest::newRow("Down to a shorter line: its end")
        << page << 12 << 12 << "Down Down" << page << 31 << 31;
    // Column 12 lies beyond the three letters of "end", so the second Down stops at 31. The two
    // Ups still return to 12, which works only if the column aimed at outlives the shorter line.
    QTest::newRow("Down, Up comes back to the column")
        << page << 12 << 12 << "Down Down Up Up" << page << 12 << 12;
    QTest::newRow("Up in the first row: the start") << page << 5 << 5 << "Up" << page << 0 << 0;
    QTest::newRow("Down in the last row: the end")
        << page << 28 << 28 << "Down" << page << 31 << 31;
    QTest::newRow("Ctrl+End") << page << 5 << 5 << "Ctrl+End" << page << 31 << 31;
    QTest::newRow("Ctrl+Shift+Home") << page << 20 << 20 << "Ctrl+Shift+Home" << page << 20 << 0;
    // The emoji takes two units, at 1 and 2, so one step from 1 has to reach 3; position 2 would
    // split the pair.
    QTest::newRow("Right over a surrogate pair")
        << u"a\U0001F600b"_s << 1 << 1 << "Right" << u"a\U0001F600b"_s << 3 << 3;
    QTest::newRow("Backspace takes a surrogate pair") << u"a\U0001F600b"_s << 3 << 3 << "Backspace"
                                                      << "ab" << 1 << 1;
    QTest::newRow("Backspace at the start does nothing") << "ab" << 0 << 0 << "Backspace"
                                                         << "ab" << 0 << 0;
    QTest::newRow("Backspace joins two lines") << "a\nb" << 2 << 2 << "Backspace"
                                               << "ab" << 1 << 1;
    QTest::newRow("Delete takes the next character") << "abc" << 1 << 1 << "Del"
                                                     << "ac" << 1 << 1;
    QTest::newRow("Delete takes the selection") << "abcd" << 1 << 3 << "Del"
                                                << "ad" << 1 << 1;
    QTest::newRow("Ctrl+Backspace takes a word") << "one two" << 7 << 7 << "Ctrl+Backspace"
                                                 << "one " << 4 << 4;
    QTest::newRow("Return breaks the line") << "ab" << 1 << 1 << "Return"
                                            << "a\nb" << 2 << 2;
    QTest::newRow("Enter replaces the selection") << "abc" << 0 << 2 << "Enter"
                                                  << "\nc" << 1 << 1;
    QTest::newRow("Tab inserts a tab") << "ab" << 1 << 1 << "Tab"
                                       << "a\tb" << 2 << 2;
    // The space in "x y" parts two keys and is not typed itself: "bc" is replaced by x, y follows,
    // and the caret ends at 3.
    QTest::newRow("typing replaces the selection") << "abcd" << 1 << 3 << "x y"
                                                   << "axyd" << 3 << 3;
    // In a line that reads from right to left, Right steps back and Left steps on, as in Qt's
    // own text boxes; a line that starts with a left-to-right word goes left to right.
    const QString hebrew = u"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd\nabc"_s;
    QTest::newRow("Right in a right-to-left line steps back")
        << hebrew << 2 << 2 << "Right" << hebrew << 1 << 1;
    QTest::newRow("Left in a right-to-left line steps on")
        << hebrew << 2 << 2 << "Left" << hebrew << 3 << 3;
    // The first word takes offsets 0 to 3 and the space 4, so the next word starts at 5.
    QTest::newRow("Ctrl+Left in a right-to-left line: the next word")
        << hebrew << 1 << 1 << "Ctrl+Left" << hebrew << 5 << 5;
    QTest::newRow("Shift+Left in a right-to-left line selects on")
        << hebrew << 2 << 2 << "Shift+Left Shift+Left" << hebrew << 2 << 4;
    // The direction belongs to the line: the break is at 9, "abc" starts at 10, and there two
    // Rights step on to 12.
    QTest::newRow("Right after the right-to-left line goes on as usual")
        << hebrew << 10 << 10 << "Right Right" << hebrew << 12 << 12;
    const QString mixed = u"abc \u05e9\u05dc\u05d5\u05dd"_s;
    // Position 5 is inside the Hebrew word, which starts at 4. The direction comes from the start
    // of the line and not from the letters at the caret, so Right gives 6.
    QTest::newRow("a line that starts left to right keeps Right forward")
        << mixed << 5 << 5 << "Right" << mixed << 6 << 6;
}

void TestEditorBox::keys()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    // The positions expected of Home, End, Up and Down count on every line being a single row,
    // hence a box wider than the default.
    ShownBox shown(text, QSize(600, 200));
    QVERIFY(shown.ready());
    EditorBox &box = shown.box;
    box.setSelection(anchor, caret - anchor);
    // The length passed above is negative for a backward row, so the selection is set afresh here
    // as a user makes it: the caret at the anchor, then one Shift+Left for each character, four of
    // them for anchor 5 and caret 1.
    if (caret < anchor) {
        box.setSelection(anchor, 0);
        for (int i = caret; i < anchor; ++i)
            QTest::keyClick(&box, Qt::Key_Left, Qt::ShiftModifier);
    }
    QCOMPARE(box.cursorPosition(), caret);
    pressKeys(&box, keys);
    QTEST(box.text().toString(), "after");
    QFETCH(int, newAnchor);
    QFETCH(int, newCaret);
    // selectionStart and selectionLength do not tell the direction, so the caret is checked by
    // itself. Anchor 10 and caret 7 give start 7 and length 3, just as anchor 7 and caret 10
    // would.
    QCOMPARE(box.cursorPosition(), newCaret);
    QCOMPARE(box.selectionStart(), std::min(newAnchor, newCaret));
    QCOMPARE(box.selectionLength(), std::abs(newCaret - newAnchor));
}

// typed is the text that the key event carries. The Alt rows carry a letter too, so they show that
// the box leaves it out because of the modifier and not because there was nothing to insert.
void TestEditorBox::altKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    // Alt with a letter opens a menu or does nothing; AltGr (level three on X11 and Wayland,
    // Ctrl with Alt elsewhere) types the character of the layout.
    QTest::newRow("Alt+Q types nothing") << int(Qt::Key_Q) << int(Qt::AltModifier) << "q"
                                         << "jkl";
    QTest::newRow("Alt+Shift+Q types nothing")
        << int(Qt::Key_Q) << int(Qt::AltModifier | Qt::ShiftModifier) << "Q"
        << "jkl";
    QTest::newRow("AltGr types its character")
        << int(Qt::Key_E) << int(Qt::GroupSwitchModifier) << u"\u20ac"_s << u"jkl\u20ac"_s;
    // Ctrl and Alt held together have to let the character through, although Alt by itself, in the
    // rows above, keeps it out.
    QTest::newRow("Ctrl+Alt types its character as AltGr")
        << int(Qt::Key_At) << int(Qt::ControlModifier | Qt::AltModifier) << "@"
        << "jkl@";
}

void TestEditorBox::altKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, typed);
    ShownBox shown("jkl", QSize(600, 200));
    QVERIFY(shown.ready());
    shown.box.setSelection(3, 0);
    // Built by hand, so that key, modifiers and text are set apart from one another: Key_E with
    // GroupSwitchModifier carries the euro sign, whatever layout the machine has.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), typed);
    QApplication::sendEvent(&shown.box, &press);
    QTEST(shown.box.text().toString(), "after");
}

void TestEditorBox::rowMovesFollowTheWrappedRows()
{
    // Ten words of nine characters: at 300 pixels the line wraps into several rows.
    QString line;
    for (int i = 0; i < 10; ++i)
        line += QString("word%1abc ").arg(i);
    ShownBox shown(line + "\nnext");
    QVERIFY(shown.ready());
    EditorBox &box = shown.box;
    box.setSelection(0, 0);
    // rowRect gives nothing for a position scrolled out of view, as shownSelectionAndScrolling
    // checks, so the result is verified before its top is read.
    const std::optional<QRectF> first = box.rowRect(0);
    QVERIFY(first);
    QTest::keyClick(&box, Qt::Key_End);
    const int rowEnd = box.cursorPosition();
    // The line has 90 characters. A smaller position shows that End stopped at the end of the
    // wrapped row and not at the end of the line.
    QVERIFY(rowEnd > 0 && rowEnd < line.size());
    // The caret stays on the first row at its end, not at the start of the second.
    QCOMPARE(box.rowRect(rowEnd)->top(), first->top());
    QTest::keyClick(&box, Qt::Key_Down);
    const std::optional<QRectF> second = box.rowRect(box.cursorPosition());
    QVERIFY(second && second->top() > first->top());
    QVERIFY(box.cursorPosition() < line.size());
    QTest::keyClick(&box, Qt::Key_Home);
    // The row wraps at a space. The first row ends before that space, at rowEnd, and the second
    // starts behind it, so Home on the second row has to give rowEnd + 1.
    QCOMPARE(box.cursorPosition(), rowEnd + 1);
}

void TestEditorBox::aWordMovedAcrossAWrapLeavesNoStaleRow_data()
{
    // The caret goes to the end of the first row's last word ("end of first row") or to the
    // start of the second row; the key is pressed until the word there moves to another row.
    QTest::addColumn<QString>("caretAt");
    QTest::addColumn<QKeyCombination>("key");
    QTest::newRow("typing at a row's end moves its last word down")
        << "end of first row" << QKeyCombination(Qt::Key_X);
    QTest::newRow("Backspace at a wrapped row's start moves the joined word down")
        << "second row" << QKeyCombination(Qt::Key_Backspace);
    QTest::newRow("Delete that shortens a row's first word moves it up")
        << "second row" << QKeyCombination(Qt::Key_Delete);
}

void TestEditorBox::aWordMovedAcrossAWrapLeavesNoStaleRow()
{
    QFETCH(QString, caretAt);
    QFETCH(QKeyCombination, key);
    // A steady caret, so that the screen and a fresh paint show it alike.
    QStyleHints *hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    hints->setCursorFlashTime(0);
    // The style hints belong to the whole application, and caretBlinksInItsOwnRectangle needs a
    // caret that blinks. The guard puts the old time back also when a failing QCOMPARE returns
    // early.
    const auto restore = qScopeGuard([&] { hints->setCursorFlashTime(flashTime); });
    EditorBox box;
    // The rows break where the widths of the glyphs make them break, so family and pixel size are
    // fixed before the text is loaded.
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(14);
    box.setFont(font);
    box.resize(300, 200);
    box.loadText(u"<P>"_s + u"Wrapping rows of several longer words. "_s.repeated(4) +
                 u"</P>\nbelow"_s);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Where the row of position starts.
    const auto rowStart = [&box](qsizetype position) {
        // Rows are told apart by their top alone: the walk goes back as long as the position
        // before has the same top. The rectangles are read without a check, so the row and the
        // position just before it have to be in view.
        const qreal top = box.rowRect(position)->top();
        while (position > 0 && box.rowRect(position - 1)->top() == top)
            --position;
        return position;
    };
    // The search stops at the first position whose row does not start at 0, which is the start of
    // the second row.
    qsizetype second = 1;
    while (rowStart(second) == 0)
        ++second;
    // Kept to compare after the edits. An edit that added or took away a row of the line would
    // move this rectangle, and then the case meant here, a repaint of some rows only, would not
    // have been tested.
    const QRectF lastRow = *box.rowRect(box.buffer().lineEnd(0));
    // The space at which the first row wraps is at second - 1, so this position is right behind
    // the row's last word and an X typed there makes that word longer.
    box.setSelection(int(caretAt == u"second row" ? second : second - 1), 0);
    QTest::qWait(50);
    // Checked once before any key, so that a difference found in the loop comes from an edit and
    // not from the set-up.
    QCOMPARE(stalePixels(box), 0);
    // Until the word at the caret moved to another row.
    const qsizetype caretRow = rowStart(box.cursorPosition());
    for (int presses = 0; rowStart(box.cursorPosition()) == caretRow; ++presses) {
        // Ends the loop with a message when the word stays in its row, which would otherwise keep
        // the keys coming without end.
        QVERIFY2(presses < 30, "the word never moved");
        QTest::keyClick(&box, key.key(), key.keyboardModifiers());
        // The pixels are read from the screen, so the box needs a moment to paint and flush before
        // they are counted.
        QTest::qWait(20);
        QCOMPARE(stalePixels(box), 0);
    }
    // The line kept its rows, so only some of them were painted again.
    QCOMPARE(*box.rowRect(box.buffer().lineEnd(0)), lastRow);
}

void TestEditorBox::typingIsOneUndoStepAndRedoKeysRedo()
{
    ShownBox shown("<P></P>");
    QVERIFY(shown.ready());
    EditorBox &box = shown.box;
    box.setSelection(3, 0);
    QSignalSpy undoKeys(&box, &EditorBox::undoKeyPressed);
    QTest::keyClicks(&box, "Hello");
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Z goes to the window's Undo command, which asks the box.
    QCOMPARE(undoKeys.size(), 1);
    QCOMPARE(box.text(), u"<P>Hello</P>");
    QVERIFY(box.undoOnce());
    QCOMPARE(box.text(), u"<P></P>");
    QCOMPARE(box.cursorPosition(), 3);
    // Redo, unlike undo, is carried out by the box on the key itself, without a signal and a call
    // to undoOnce in between. Ctrl+Shift+Z and Ctrl+Y are each tried after an undo of their own.
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(box.text(), u"<P>Hello</P>");
    QVERIFY(box.undoOnce());
    QTest::keyClick(&box, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(box.text(), u"<P>Hello</P>");
    // A caret move ends the typing run.
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClicks(&box, "!");
    // Takes back just the "!". The next undo takes the whole of "Hello", and then nothing is left,
    // so the two redos put the old step back and added none of their own.
    QVERIFY(box.undoOnce());
    QCOMPARE(box.text(), u"<P>Hello</P>");
    QVERIFY(box.undoOnce());
    QVERIFY(!box.undoOnce());
}

void TestEditorBox::loadForgetsTheHistoryAndReportsOneChange()
{
    EditorBox box;
    box.loadText("old text\nof two lines");
    box.setSelection(3, 0);
    // Gives the history a step to forget; without this edit undoOnce would give false after the
    // load in any case.
    box.replaceSelection("edited ");
    // The spy starts after the first edit, so it counts the load as one change and the later
    // replaceSelection as the second.
    QSignalSpy changes(&box, &EditorBox::textChanged);
    box.loadText("new\ntext");
    QCOMPARE(changes.size(), 1);
    QCOMPARE(box.text(), u"new\ntext");
    QCOMPARE(box.cursorPosition(), 0);
    QCOMPARE(box.selectionLength(), 0);
    QVERIFY(!box.undoOnce());
    box.setSelection(box.length(), 0);
    box.replaceSelection("\nend");
    QCOMPARE(changes.size(), 2);
    QCOMPARE(box.text(), u"new\ntext\nend");
}

// The length 13 is passed to fromUtf16 because the text has a null character at offset 9, where a
// search for the terminator would stop and lose the rest.
void TestEditorBox::everyCharacterStaysACharacter()
{
    // The characters a text document would take for line breaks or change: all kept, and
    // only "\n" counts as a line break.
    const QString text = QString::fromUtf16(u"a\u2029b\ufdd0c\rd\u2028e\0f\u00a0g", 13);
    ShownBox shown(text);
    QVERIFY(shown.ready());
    EditorBox &box = shown.box;
    QCOMPARE(box.text(), text);
    QCOMPARE(box.buffer().lineCount(), 1);
    // The first five units include U+2029 and U+FDD0, which must come back unchanged from
    // selectedText as well as from text.
    box.setSelection(0, 5);
    QCOMPARE(box.selectedText(), text.first(5));
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&box, "h");
    QCOMPARE(box.text(), text + "h");
}

// how is a small script: its steps are parted by a comma and a space, and a step is a kind
// followed by one or two positions. "click 4, shift 20" clicks at 4 and then clicks at 20 with
// Shift held.
void TestEditorBox::mouseSelects_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    // "<P>one two</P>\n<P>three</P>"
    QTest::newRow("click puts the caret") << "click 5" << 5 << 5;
    QTest::newRow("drag selects") << "drag 4 9" << 4 << 9;
    QTest::newRow("drag backwards") << "drag 9 4" << 9 << 4;
    QTest::newRow("double-click a word") << "double 5" << 3 << 6;
    // The first line has 14 characters, and its break makes the end 15, the start of the next
    // line.
    QTest::newRow("triple-click the line with its break") << "triple 5" << 0 << 15;
    QTest::newRow("Shift+click extends") << "click 4, shift 20" << 4 << 20;
    QTest::newRow("click inside the selection without a drag") << "select 3 8, click 5" << 5 << 5;
}

void TestEditorBox::mouseSelects()
{
    QFETCH(QString, how);
    ShownBox shown("<P>one two</P>\n<P>three</P>", QSize(600, 200));
    QVERIFY(shown.ready());
    EditorBox &box = shown.box;
    QWidget *view = shown.viewport();
    for (const QString &step : how.split(QStringLiteral(", "))) {
        const QStringList words = step.split(u' ');
        const QString kind = words[0];
        const int a = words[1].toInt();
        const QPoint at = shown.pointAt(a);
        if (kind == "click") {
            QTest::mouseClick(view, Qt::LeftButton, {}, at);
        } else if (kind == "shift") {
            // Sets the starting point directly, so that what Shift extends does not depend on how
            // the click before it was taken.
            box.setSelection(4, 0);
            QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, at);
        } else if (kind == "select") {
            box.setSelection(a, words[2].toInt() - a);
        } else if (kind == "drag") {
            // Looked up before the press, because pointAt changes the selection for a moment and
            // would disturb a drag under way.
            const QPoint to = shown.pointAt(words[2].toInt());
            QTest::mousePress(view, Qt::LeftButton, {}, at);
            // A move is caused by no button, hence NoButton, while the set of buttons held names
            // the left one. That set is what marks the move as part of a drag.
            QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(view, &move);
            QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        } else if (kind == "double" || kind == "triple") {
            QTest::mouseDClick(view, Qt::LeftButton, {}, at);
            // A third click at the same point right after a double click makes the triple click,
            // so nothing may wait between the two calls.
            if (kind == "triple")
                QTest::mouseClick(view, Qt::LeftButton, {}, at);
        }
    }
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QCOMPARE(box.cursorPosition(), caret);
    QCOMPARE(box.selectionStart(), std::min(anchor, caret));
    QCOMPARE(box.selectionLength(), std::abs(caret - anchor));
}

void TestEditorBox::dragBeyondTheViewScrollsAndSelects()
{
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QString("line %1\n").arg(i);
    ShownBox shown(text);
    QVERIFY(shown.ready());
    EditorBox &box = shown.box;
    QWidget *view = shown.viewport();
    const QPoint start = shown.pointAt(2);
    box.setSelection(0, 0);
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    const QPoint below(start.x(), view->height() + 30);
    QMouseEvent move(QEvent::MouseMove, below, view->mapToGlobal(below), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(view, &move);
    const int firstCaret = box.cursorPosition();
    // No further event is sent, so the caret can move on only if the box keeps scrolling by itself
    // while the pointer is held below its edge. QTRY_VERIFY runs the event loop meanwhile. With
    // seven or eight characters to these early lines, 40 characters are at least five lines.
    QTRY_VERIFY(box.cursorPosition() > firstCaret + 40);
    QTest::mouseRelease(view, Qt::LeftButton, {}, below);
    // The end that was pressed stays at 2, although its row may have scrolled out of view by now.
    QCOMPARE(box.selectionStart(), 2);
    QVERIFY(box.verticalScrollBar()->value() > 0);
}

void TestEditorBox::middleClickPastesThePrimarySelection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        QSKIP("no primary selection on this platform (the end-to-end journey has one)");
    ShownBox shown("ab");
    QVERIFY(shown.ready());
    clipboard->setText("x\r\ny", QClipboard::Selection);
    QTest::mouseClick(shown.viewport(), Qt::MiddleButton, {}, shown.pointAt(1));
    // The pasted "\r\n" becomes a single "\n", so "ab" with the paste at 1 gives "ax\nyb".
    QCOMPARE(shown.box.text(), u"ax\nyb");
}

void TestEditorBox::inputMethodShowsPreeditAndCommitsOneEdit()
{
    ShownBox shown("ab");
    QVERIFY(shown.ready());
    EditorBox &box = shown.box;
    box.setSelection(1, 0);
    const QRect caretBefore = box.caretRect();
    // The cursor attribute's start, 2, puts the caret behind both letters of "ni"; a length other
    // than 0 means that the caret is visible.
    QInputMethodEvent preedit(
        "ni", {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 2, 1, QVariant())});
    QApplication::sendEvent(&box, &preedit);
    // Shown in place, not yet in the text.
    QCOMPARE(box.text(), u"ab");
    QVERIFY(box.caretRect().left() > caretBefore.left());
    // The input method asks for the text around the caret and must hear of it without its own
    // preedit: "ab" and 1, not "anib" and 3.
    QInputMethodQueryEvent query(Qt::ImSurroundingText | Qt::ImCursorPosition);
    QApplication::sendEvent(&box, &query);
    QCOMPARE(query.value(Qt::ImSurroundingText).toString(), QString("ab"));
    QCOMPARE(query.value(Qt::ImCursorPosition).toInt(), 1);
    // This event has an empty preedit, so it ends the composition and inserts its text at once.
    // Two characters put in at 1 leave the caret at 3, and one undo takes both back.
    QInputMethodEvent commit;
    commit.setCommitString(u"你好"_s);
    QApplication::sendEvent(&box, &commit);
    QCOMPARE(box.text(), u"a你好b");
    QCOMPARE(box.cursorPosition(), 3);
    QCOMPARE(box.caretRect().left() > caretBefore.left(), true);
    QVERIFY(box.undoOnce());
    QCOMPARE(box.text(), u"ab");
}

void TestEditorBox::dropInsertsPlainText()
{
    ShownBox shown("one two");
    QVERIFY(shown.ready());
    EditorBox &box = shown.box;
    QWidget *view = shown.viewport();
    QMimeData mime;
    mime.setText("new\r\n");
    const QPoint at = shown.pointAt(4);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(view, &enter);
    // In a real drag a widget that refuses the enter event gets no drop. sendEvent delivers the
    // drop regardless, so the acceptance has to be checked by itself.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(view, &drop);
    QCOMPARE(box.text(), u"one new\ntwo");
    // The dropped text stays selected, with its "\r\n" counted as the one character it became.
    QCOMPARE(box.selectedText(), QString("new\n"));
    QMimeData picture;
    picture.setImageData(QImage(2, 2, QImage::Format_RGB32));
    QDragEnterEvent image(at, Qt::CopyAction, &picture, Qt::LeftButton, {});
    QApplication::sendEvent(view, &image);
    QVERIFY(!image.isAccepted());
}

void TestEditorBox::shownSelectionAndScrolling()
{
    QString text;
    for (int i = 0; i < 500; ++i)
        text += QString("line %1\n").arg(i, 3, 10, QChar(u'0'));
    ShownBox shown(text);
    QVERIFY(shown.ready());
    EditorBox &box = shown.box;
    // A selection far down is scrolled into view, with its caret.
    const int far = int(text.indexOf("line 400"));
    box.setSelection(far, 8);
    QVERIFY(box.rowRect(far + 8));
    QVERIFY(!box.rowRect(0));
    QVERIFY(!box.caretRect().isEmpty());
    // The wheel scrolls, the bar follows and moving the bar moves the view.
    const int value = box.verticalScrollBar()->value();
    // An angle of 120 is one notch of a common mouse wheel, and a positive one scrolls towards the
    // start, so the bar's value has to fall.
    QWheelEvent wheel(QPointF(10, 10), box.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box.viewport(), &wheel);
    QVERIFY(box.verticalScrollBar()->value() < value);
    // The top edge is at the top of a row, after the wheel and after a page down; a touchpad's
    // few pixels add up until they make a row.
    const auto topRowTop = [&box] { return box.rowRect(box.positionAt(QPointF(5, 1)))->top(); };
    // The comparison is with exactly 0 because a row cut by the view's upper edge would have a
    // negative top.
    QCOMPARE(topRowTop(), 0.0);
    QTest::keyClick(&box, Qt::Key_PageDown);
    QCOMPARE(topRowTop(), 0.0);
    const int beforePixels = box.verticalScrollBar()->value();
    int events = 0;
    while (box.verticalScrollBar()->value() == beforePixels && events < 20) {
        QWheelEvent pixels(QPointF(10, 10), box.viewport()->mapToGlobal(QPointF(10, 10)),
                           QPoint(0, -4), QPoint(0, -30), Qt::NoButton, {}, Qt::NoScrollPhase,
                           false);
        QApplication::sendEvent(box.viewport(), &pixels);
        ++events;
    }
    // An event brings four pixels. More than one event shows that a small step does not scroll a
    // whole row by itself; fewer than 20, at most 76 pixels, shows that the small steps are added
    // up and not dropped.
    QVERIFY(events > 1 && events < 20);
    QCOMPARE(topRowTop(), 0.0);
    box.verticalScrollBar()->setValue(0);
    QVERIFY(box.rowRect(0));
    QCOMPARE(box.positionAt(QPointF(5, 5)), 0);
    QCOMPARE(box.verticalScrollBar()->value(), 0);
    box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum());
    // The text ends with a break, so its last position is on an empty line of its own, which must
    // be in view too when the bar is at its maximum.
    QVERIFY(box.rowRect(text.size()));
}

void TestEditorBox::longLineIsLaidOutInPieces()
{
    QString line;
    while (line.size() < 300 * 1000)
        line += "<A HREF=\"page.htm\">a link</A> and some words ";
    ShownBox shown(line + "\nsecond line");
    QVERIFY(shown.ready());
    EditorBox &box = shown.box;
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(box.cursorPosition(), box.length());
    // Ctrl+End put the caret into "second line". Up has to reach the last row of the long line,
    // and not its first, for End to give the line's full length.
    QTest::keyClick(&box, Qt::Key_Up);
    QTest::keyClick(&box, Qt::Key_End);
    QCOMPARE(box.cursorPosition(), int(line.size()));
    QTest::keyClicks(&box, "x");
    // The line ends with "words ", so these five characters are its last three, the typed x and
    // the break.
    QCOMPARE(box.text().sliced(line.size() - 3, 5), u"ds x\n");
    // Walking back over the start of a piece moves one character at a time.
    for (int i = 0; i < 3000; ++i)
        QTest::keyClick(&box, Qt::Key_Left);
    // The walk began behind the x, at line.size() + 1. Any step that took no character, or two,
    // would show in this sum.
    QCOMPARE(box.cursorPosition(), int(line.size()) + 1 - 3000);
    QVERIFY(box.rowRect(box.cursorPosition()));
    box.setSelection(150 * 1000, 0);
    QTest::keyClicks(&box, "y");
    QCOMPARE(box.text()[150 * 1000], u'y');
    QVERIFY(box.undoOnce());
    // The x was typed earlier and elsewhere, so it is a step of its own: the undo takes back the y
    // and leaves the x.
    QCOMPARE(box.text().sliced(0, line.size() + 1), line + "x");
}

void TestEditorBox::anEditInALongLineRepaintsTheRowsAfterIt()
{
    // A digit typed in a long line's first piece moves every row after it by one digit, in
    // that piece and in the next, whose first row begins where the first piece's last ends.
    QString line;
    while (line.size() < 6000)
        line += u"0123456789";
    ShownBox shown(line, QSize(300, 500));
    QFont font(QStringLiteral("DejaVu Sans")); // installed by scripts/deps
    font.setPixelSize(13);
    shown.box.setFont(font);
    QVERIFY(shown.ready());
    EditorBox &box = shown.box;
    box.setSelection(2250, 0);
    QTest::keyClick(&box, Qt::Key_Right); // the view follows it down
    box.setSelection(1400, 0);
    const QRect edited = box.caretRect();
    QVERIFY(box.rowRect(2100)); // the second piece is on screen
    // The part of the second piece looked at has to lie below the edited row, or the strip
    // compared at the end would not cover it.
    QVERIFY(box.caretRectAt(2100).top() > edited.bottom());
    // Finishes the paints that are still pending, so that what is painted after the key comes from
    // the edit.
    QCoreApplication::processEvents();
    QTest::keyClicks(&box, "7");
    QCoreApplication::processEvents();
    QWidget *viewport = box.viewport();
    const QPoint origin = viewport->mapTo(&box, QPoint());
    // Starts below the row that was edited: the caret blinks here and could differ between the two
    // pictures in its own row.
    const QRect below(0, edited.bottom() + 1, viewport->width(),
                      viewport->height() - edited.bottom() - 1);
    const QImage screen =
        box.windowHandle()
            ->screen()
            ->grabWindow(box.winId(), origin.x(), origin.y(), viewport->width(), viewport->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    const QImage fresh = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(screen.copy(below), fresh.copy(below));
}

void TestEditorBox::accessibleTextReadsAndEdits()
{
    ShownBox shown("<P>one two</P>\nsecond line");
    QVERIFY(shown.ready());
    EditorBox &box = shown.box;
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&box);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QAccessibleTextInterface *text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), box.length());
    QCOMPARE(text->text(3, 6), QString("one"));
    box.setSelection(3, 3);
    // Start 3 and length 3 leave the caret at the selection's end, 6, which is the position a
    // screen reader hears.
    QCOMPARE(text->cursorPosition(), 6);
    QCOMPARE(text->selectionCount(), 1);
    int start = 0, end = 0;
    text->selection(0, &start, &end);
    QCOMPARE(start, 3);
    QCOMPARE(end, 6);
    QCOMPARE(text->textAtOffset(20, QAccessible::LineBoundary, &start, &end),
             QString("second line"));
    QCOMPARE(start, 15);
    QCOMPARE(text->textAtOffset(4, QAccessible::WordBoundary, &start, &end), QString("one"));
    // The space between two words counts as a piece of its own, so what follows "one" is " " and
    // not "two".
    QCOMPARE(text->textAfterOffset(4, QAccessible::WordBoundary, &start, &end), QString(" "));
    QVERIFY(!text->characterRect(4).isEmpty());
    const QRect fourth = text->characterRect(4);
    // A point one pixel in from the left edge is close to the start of character 4, well away from
    // the border to character 5.
    QCOMPARE(text->offsetAtPoint(fourth.topLeft() + QPoint(1, fourth.height() / 2)), 4);
    text->setCursorPosition(2);
    QCOMPARE(box.cursorPosition(), 2);
    QAccessibleEditableTextInterface *editable = accessible->editableTextInterface();
    QVERIFY(editable);
    editable->insertText(0, "X");
    // The X put in at 0 moved "one" from 3 to 6 on to 4 to 7, hence this range.
    editable->replaceText(4, 7, "ONE");
    QCOMPARE(box.text().first(10), u"X<P>ONE tw");
    editable->deleteText(0, 1);
    QCOMPARE(box.text().first(3), u"<P>");
}

void TestEditorBox::caretBlinksInItsOwnRectangle()
{
    ShownBox shown("<P>text</P>");
    QVERIFY(shown.ready());
    EditorBox &box = shown.box;
    box.setSelection(3, 0);
    QTRY_VERIFY(box.hasFocus());
    const QRect caret = box.caretRect();
    QVERIFY(!caret.isEmpty());
    // Painted with the caret, then without: only the caret's rectangle differs.
    const auto darkIn = [&box, &caret](const QImage &image) {
        int dark = 0;
        // bottom() and right() of a QRect are the last row and column inside it, so both loops
        // include them.
        for (int y = caret.top(); y <= caret.bottom(); ++y)
            for (int x = caret.left(); x <= caret.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    const QImage with = box.viewport()->grab().toImage();
    // cursorFlashTime is a full cycle of shown and hidden. Half of it and a margin of 100 ms reach
    // the other state: for 1000 ms the wait is 600 ms. The check below asks only that the two
    // counts differ, so it does not matter which picture has the caret.
    QTest::qWait(QGuiApplication::styleHints()->cursorFlashTime() / 2 + 100);
    const QImage without = box.viewport()->grab().toImage();
    QVERIFY(darkIn(with) != darkIn(without));
}

void TestEditorBox::dropTakesPlainTextOnly_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain text, its line breaks as the box's own")
        << "a\r\nb\rc" << QString() << "xya\nb\nc";
    QTest::newRow("of text and markup, the text") << "bold"
                                                  << "<b>bold</b>"
                                                  << "xybold";
    QTest::newRow("markup without text is refused") << QString() << "<b>bold</b>"
                                                    << "xy";
}

void TestEditorBox::dropTakesPlainTextOnly()
{
    QFETCH(QString, plain);
    QFETCH(QString, html);
    QFETCH(QString, expected);
    EditorBox box;
    box.resize(300, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.loadText(QStringLiteral("xy"));
    QMimeData mime;
    // A null string stands for a format that the drag does not offer, so the setter is not called
    // for it.
    if (!plain.isNull())
        mime.setText(plain);
    if (!html.isNull())
        mime.setHtml(html);
    // Far below the one line: the drop goes to the end of the text.
    const QPoint at(250, 150);
    QWidget *target = box.viewport();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Enter, move and drop come in the order of a real drag. The drop is sent even if the enter
    // was refused, so the row with markup alone shows that the drop itself leaves "xy" as it was.
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QCOMPARE(box.text().toString(), expected);
}

void TestEditorBox::editsToldGiveTheText()
{
    // What a listener that hears only the box's notifications (the recovery records) makes of
    // them must be the box's text after every kind of edit; a load is told as a whole new text.
    EditorBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QString heard;
    int edits = 0, replaced = 0;
    // The listener applies each edit to the text it has so far: the removed characters go and the
    // new ones take their place. This works only if edits are told in order, with positions in the
    // text as it stood before each one.
    connect(&box, &EditorBox::edited, this, [&](int position, int removed, const QString &text) {
        heard.replace(position, removed, text);
        ++edits;
    });
    // textReplaced is heard here without any text, so the listener reads it from the box, which
    // must hold the new text by the time it sends the signal.
    connect(&box, &EditorBox::textReplaced, this, [&] {
        heard = box.text().toString();
        ++replaced;
    });
    box.loadText("<HTML>\n<BODY>\n</BODY>\n</HTML>\n");
    QCOMPARE(replaced, 1);
    QCOMPARE(edits, 0);
    QCOMPARE(heard, box.text());
    // Position 7 is the start of the second line. Backspace then takes back the break made by
    // Return, and Delete takes the "<" of "<BODY>", so both directions of removal are told.
    box.setSelection(7, 0);
    QTest::keyClicks(&box, "typed");
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Delete);
    QCOMPARE(heard, box.text());
    // A fixed seed gives the same edits on every run, so a failure can be repeated.
    QRandomGenerator random(3);
    const QStringList pieces = {
        "a", "\n", "<P>", "x\ny\n", "", QString(QChar(0xa0)), QString(QChar(0x2029))};
    for (int i = 0; i < 300; ++i) {
        // bounded(n) gives 0 to n - 1, hence the + 1: the start may be the very end of the text,
        // and the length goes from 0 to 8 without passing that end.
        const int start = random.bounded(box.length() + 1);
        const int length = random.bounded(std::min(8, box.length() - start) + 1);
        box.setSelection(start, length);
        const int pick = random.bounded(12);
        // One pick in twelve undoes and one redoes. With nothing to undo or redo the call may
        // change nothing, and the two texts still have to agree.
        if (pick == 0)
            box.undoOnce();
        else if (pick == 1)
            box.redoOnce();
        else
            box.replaceSelection(pieces[random.bounded(int(pieces.size()))]);
        QCOMPARE(heard, box.text());
    }
    // Not one of the edits, undos and redos since the first load was told as a whole new text.
    QCOMPARE(replaced, 1);
    // A large text is one whole new text, no edits.
    QString large;
    while (large.size() < 3 * 1024 * 1024)
        large += "<P>a line of a large page</P>\n";
    const int editsBefore = edits;
    box.loadText(large);
    QCOMPARE(replaced, 2);
    QCOMPARE(edits, editsBefore);
    QCOMPARE(heard, large);
}

QTEST_MAIN(TestEditorBox)
#include "tst_editor_box.moc"
