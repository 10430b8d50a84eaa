/*
 * Checks the Edit commands on the editor boxes of a real window, started by keys or menu items,
 * with the scripted platform standing in for clipboard and clock. Much of it concerns UndoText in
 * the workspace, which holds the text last cut or deleted: a key press in the main window forgets
 * it, whereas menu items and keys of the Find dialog do not. Tests that need it to survive
 * therefore go through the menu. The slot's changeState is set to Saved after a text is loaded, so
 * that a later value shows what the command itself did. The time and date formats are also checked
 * directly, without a window.
 */
#include "platform/date_text.h"
#include "window_fixture.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>

// The Edit commands, reached the way a user reaches them: keys sent to the focused editor box,
// or the menu items.
class TestEditCommands : public QObject
{
    Q_OBJECT
private slots:
    void delRemovesTheSelectionAndKeepsIt();
    void delWithoutSelectionRemovesNothing();
    void ctrlZAfterCutUndoesTheCutInTheBox();
    void pressingCtrlForgetsTheUndoText();
    void keysOfTheFindDialogKeepTheUndoText();
    void undoFromTheMenuOffersCutTextToAnUntouchedSlot();
    void undoWithNothingToUndoChangesNothing();
    void cutCopyPasteThroughTheClipboard();
    void pasteWithEmptyClipboardRemovesTheSelection();
    void pastedLineBreaks_data();
    void pastedLineBreaks();
    void cutAndPasteGiveThePageBack();
    void boxOwnClipboardKeysRunTheCommands();
    void selectAll();
    void timeDate_data();
    void timeDate();
    void timeDateFormats_data();
    void timeDateFormats();
    void f10IsNotBound();
};

using namespace Qt::StringLiterals;

namespace {

// The text is loaded first because start and length are positions in the new text.
void select(EditorBox &box, const QString &text, int start, int length)
{
    box.loadText(text);
    box.setSelection(start, length);
}

} // namespace

// Delete with a selection acts as a command of its own: the 6 characters from position 5, "
// world", leave the box and become the undo text.
void TestEditCommands::delRemovesTheSelectionAndKeepsIt()
{
    WindowFixture f;
    QVERIFY(f.open());
    select(f.box(1), "Hello world", 5, 6);
    f.workspace().slot(1).changeState = ChangeState::Saved;
    QTest::keyClick(&f.box(1), Qt::Key_Delete);
    QCOMPARE(f.box(1).text(), QString("Hello"));
    QCOMPARE(f.workspace().UndoText, QString(" world"));
    QCOMPARE(f.workspace().slot(1).changeState, ChangeState::Changed);
}

// With no selection Delete does not take the character after the caret, as a plain text box would:
// "He|llo" stays whole. The old undo text is dropped all the same, and the slot does not become
// changed.
void TestEditCommands::delWithoutSelectionRemovesNothing()
{
    WindowFixture f;
    QVERIFY(f.open());
    select(f.box(1), "Hello", 2, 0);
    f.workspace().slot(1).changeState = ChangeState::Saved;
    f.workspace().UndoText = "old";
    QTest::keyClick(&f.box(1), Qt::Key_Delete);
    QCOMPARE(f.box(1).text(), QString("Hello"));
    QCOMPARE(f.box(1).cursorPosition(), 2);
    QCOMPARE(f.workspace().UndoText, QString());
    QCOMPARE(f.workspace().slot(1).changeState, ChangeState::Saved);
}

void TestEditCommands::ctrlZAfterCutUndoesTheCutInTheBox()
{
    WindowFixture f;
    QVERIFY(f.open());
    select(f.box(1), "abc def", 3, 4);
    QTest::keyClick(&f.box(1), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(f.box(1).text(), QString("abc"));
    QCOMPARE(f.platform.clipboard, QString(" def"));
    // QTest sends the press of Ctrl ahead of Z, as a keyboard does, and that press already forgets
    // the undo text. The cut is therefore taken back by the box's own undo and not by inserting
    // UndoText.
    QTest::keyClick(&f.box(1), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.box(1).text(), QString("abc def"));
    QCOMPARE(f.workspace().UndoText, QString());
}

void TestEditCommands::pressingCtrlForgetsTheUndoText()
{
    WindowFixture f;
    QVERIFY(f.open());
    f.workspace().UndoText = "kept";
    // Press and release are sent apart so that the check falls while Ctrl is still down; the
    // release leaves no key held.
    QTest::keyPress(&f.box(1), Qt::Key_Control);
    QCOMPARE(f.workspace().UndoText, QString());
    QTest::keyRelease(&f.box(1), Qt::Key_Control);
}

void TestEditCommands::keysOfTheFindDialogKeepTheUndoText()
{
    // Only keys of the main window forget it; the Find dialog is a window of its own.
    WindowFixture f;
    QVERIFY(f.open());
    select(f.box(1), "keep this", 4, 5);
    // Cut from the menu sends no key, so the undo text is still there when the Find dialog opens.
    f.window->menu().action("mnucut")->trigger();
    f.window->menu().action("mnufind")->trigger();
    auto *field = f.window->findChild<QDialog *>("Form3")->findChild<QLineEdit *>("Text1");
    QVERIFY(field);
    QTest::keyClicks(field, "this");
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(f.workspace().UndoText, QString(" this"));
    // A key in the editor box does forget the text, which shows that the dialog's keys left it
    // alone because of where they went.
    QTest::keyClick(&f.box(1), Qt::Key_Shift);
    QCOMPARE(f.workspace().UndoText, QString());
}

// The undo text belongs to the workspace and not to one box: cut in box 1, it can be put into box
// 2, which has nothing of its own to undo. Using it clears it, and box 1 keeps its cut.
void TestEditCommands::undoFromTheMenuOffersCutTextToAnUntouchedSlot()
{
    WindowFixture f;
    QVERIFY(f.open());
    select(f.box(1), "keep this", 4, 5);
    f.window->menu().action("mnucut")->trigger();
    QCOMPARE(f.box(1).text(), QString("keep"));

    f.pressTab(150);
    f.window->menu().action("mnuundo")->trigger();
    QCOMPARE(f.box(2).text(), QString(" this"));
    // The caret stands behind the 5 characters of " this".
    QCOMPARE(f.box(2).cursorPosition(), 5);
    QCOMPARE(f.workspace().slot(2).changeState, ChangeState::Changed);
    QCOMPARE(f.workspace().UndoText, QString());
    QCOMPARE(f.box(1).text(), QString("keep"));
}

void TestEditCommands::undoWithNothingToUndoChangesNothing()
{
    WindowFixture f;
    QVERIFY(f.open());
    f.box(1).loadText("text");
    // Neither the box nor UndoText has anything to give back here, so the command must not mark
    // the slot as changed.
    f.workspace().slot(1).changeState = ChangeState::Saved;
    f.window->menu().action("mnuundo")->trigger();
    QCOMPARE(f.box(1).text(), QString("text"));
    QCOMPARE(f.workspace().slot(1).changeState, ChangeState::Saved);
}

void TestEditCommands::cutCopyPasteThroughTheClipboard()
{
    WindowFixture f;
    QVERIFY(f.open());
    // A no-break space and a line break survive the round trip as they are.
    select(f.box(1), QString::fromUtf8("one\ntwo\u00a0three"), 0, 7);
    QTest::keyClick(&f.box(1), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(f.platform.clipboard, QString("one\ntwo"));
    // Copying does not fill the undo text; that is left to cutting and deleting.
    QCOMPARE(f.workspace().UndoText, QString());

    f.box(1).setSelection(f.box(1).length(), 0);
    QTest::keyClick(&f.box(1), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.box(1).text(), QString::fromUtf8("one\ntwo\u00a0threeone\ntwo"));
    QCOMPARE(f.box(1).cursorPosition(), f.box(1).length());

    f.box(1).setSelection(0, 0);
    QTest::keyClick(&f.box(1), Qt::Key_C, Qt::ControlModifier);
    // Copying with nothing selected empties the clipboard instead of keeping what was there.
    QCOMPARE(f.platform.clipboard, QString());
}

// An empty clipboard is pasted as an empty text: "bcd" is replaced by nothing, which leaves "aef"
// with the caret at 1.
void TestEditCommands::pasteWithEmptyClipboardRemovesTheSelection()
{
    WindowFixture f;
    QVERIFY(f.open());
    select(f.box(1), "abcdef", 1, 3);
    f.platform.clipboard.clear();
    QTest::keyClick(&f.box(1), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.box(1).text(), QString("aef"));
    QCOMPARE(f.box(1).cursorPosition(), 1);
}

void TestEditCommands::pastedLineBreaks_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("pasted");
    // CR LF must be matched as a pair before a lone CR, or it would come out as two line breaks.
    QTest::newRow("CR LF and a lone CR are one line break each") << u"a\r\nb\rc"_s << u"a\nb\nc"_s;
    // Only the breaks of other systems become the editor's: every other character comes back
    // as the character it was.
    QTest::newRow("paragraph and line separators stay characters")
        << u"a\u2029b\u2028c"_s << u"a\u2029b\u2028c"_s;
    // U+FDD0 is one of the characters QTextDocument uses as its own markers, and its toPlainText
    // turns them into line feeds. Text read back that way would fail this row and the one above.
    QTest::newRow("a noncharacter stays") << u"a\ufdd0b"_s << u"a\ufdd0b"_s;
}

void TestEditCommands::pastedLineBreaks()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, pasted);
    WindowFixture f;
    QVERIFY(f.open());
    f.platform.clipboard = clipboard;
    f.window->menu().action("mnupaste")->trigger();
    QCOMPARE(f.box(1).text(), pasted);
}

// The same special characters must survive both directions, out of the box by Cut and back in by
// Paste.
void TestEditCommands::cutAndPasteGiveThePageBack()
{
    WindowFixture f;
    QVERIFY(f.open());
    const QString page = u"<P>a\u2029b \ufdd0 c</P>\nnext"_s;
    select(f.box(1), page, 0, int(page.size()));
    f.window->menu().action("mnucut")->trigger();
    QCOMPARE(f.box(1).text(), QString());
    f.window->menu().action("mnupaste")->trigger();
    QCOMPARE(f.box(1).text(), page);
}

// Shift+Delete and Shift+Insert are the older keys for cut and paste. The filled UndoText and the
// platform's clipboard show that the commands ran and not the box's built-in handling. After the
// cut the caret is at 0, so "XY" lands in front.
void TestEditCommands::boxOwnClipboardKeysRunTheCommands()
{
    WindowFixture f;
    QVERIFY(f.open());
    select(f.box(1), "abcdef", 0, 2);
    QTest::keyClick(&f.box(1), Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(f.box(1).text(), QString("cdef"));
    QCOMPARE(f.workspace().UndoText, QString("ab"));
    QCOMPARE(f.platform.clipboard, QString("ab"));
    f.platform.clipboard = "XY";
    QTest::keyClick(&f.box(1), Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(f.box(1).text(), QString("XYcdef"));
}

void TestEditCommands::selectAll()
{
    WindowFixture f;
    QVERIFY(f.open());
    // In an empty box there is nothing to select, and the command must cope with that.
    f.window->menu().action("mnuselectall")->trigger();
    QCOMPARE(f.box(1).selectionLength(), 0);
    QCOMPARE(f.box(1).cursorPosition(), 0);
    f.box(1).loadText("two\nlines");
    f.workspace().slot(1).changeState = ChangeState::Saved;
    f.window->menu().action("mnuselectall")->trigger();
    QCOMPARE(f.box(1).selectionStart(), 0);
    // "two", the line break and "lines" make 3 + 1 + 5 = 9 characters.
    QCOMPARE(f.box(1).selectionLength(), 9);
    QCOMPARE(f.workspace().slot(1).changeState, ChangeState::Saved);
}

void TestEditCommands::timeDate_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    // The text "On  day" has two blanks, so position 3 lies between them. Length 4 then takes in
    // the second blank and "day" up to the end.
    QTest::newRow("at the caret") << 3 << 0 << "On 2:05:09 PM 1/16/97 day";
    QTest::newRow("replacing a selection") << 3 << 4 << "On 2:05:09 PM 1/16/97";
}

void TestEditCommands::timeDate()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, expected);
    WindowFixture f;
    QVERIFY(f.open());
    select(f.box(1), "On  day", start, length);
    QTest::keyClick(&f.box(1), Qt::Key_F5);
    QCOMPARE(f.box(1).text(), expected);
    // The caret belongs behind the inserted text: 3 + 18 = 21, the 18 being 10 for the time, 1 for
    // the blank and 7 for the date.
    QCOMPARE(f.box(1).cursorPosition(), 3 + int(QString("2:05:09 PM 1/16/97").size()));
    QCOMPARE(f.workspace().slot(1).changeState, ChangeState::Changed);
}

void TestEditCommands::timeDateFormats_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("date");
    QTest::newRow("United States")
        << QLocale(QLocale::English, QLocale::UnitedStates) << "2:05:09 PM"
        << "1/16/97";
    QTest::newRow("Germany") << QLocale(QLocale::German, QLocale::Germany) << "14:05:09"
                             << "16.01.97";
    // The year keeps its four digits here while the other two rows shorten it, so its length has
    // to come from the locale.
    QTest::newRow("United Kingdom")
        << QLocale(QLocale::English, QLocale::UnitedKingdom) << "14:05:09"
        << "16/01/1997";
}

void TestEditCommands::timeDateFormats()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, time);
    QFETCH(QString, date);
    QCOMPARE(timeText(QTime(14, 5, 9), locale), time);
    QCOMPARE(shortDateText(QDate(1997, 1, 16), locale), date);
}

void TestEditCommands::f10IsNotBound()
{
    WindowFixture f;
    QVERIFY(f.open());
    // The search covers the actions of nested children as well, so an action of a submenu is
    // checked too, and a failure names the action.
    for (QAction *a : f.window->findChildren<QAction *>())
        QVERIFY2(a->shortcut() != QKeySequence(Qt::Key_F10), qPrintable(a->objectName()));
}

QTEST_MAIN(TestEditCommands)
#include "tst_edit_commands.moc"
