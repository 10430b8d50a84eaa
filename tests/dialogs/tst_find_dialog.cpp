/*
 * Checks how the search dialog is laid out, which state its controls take between searches, and
 * where each step leaves the selection. A test builds its own Fixture, opens the window and then
 * the dialog; text and selection are set in the slot beforehand, because the starting point of a
 * search depends on them. The outcome of a step is read from two places: the selection of the
 * slot, and the messages the platform has recorded, where a new one means nothing was found. Steps
 * build on each other, since a match moves the origin from Beginning to Cursor.
 */
#include "dialogs/find_dialog.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

// The Find dialog in a real main window, driven through its own widgets and the menu items;
// the scripted platform answers the not-found message.
class TestFindDialog : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests, except that one ending in _data supplies the rows
    // for the test of the same name.
    void layout_data();
    void layout();
    void window();
    void firstState();
    void steps_data();
    void steps();
    void statesAlongTheWay();
    void changingTheSearchTextStartsAtTheTopAgain();
    void enterPressesFind();
    void closing_data();
    void closing();
    void findBringsTheDialogBackUnchanged();
    void f3BeforeTheDialogExists();
    void f3WhileTheDialogIsOpen();
    void switchingSlotsSearchesTheNewSlot();
};

namespace {

// Widgets are looked up by object name on each call, so after the dialog was closed and opened
// again the accessors reach the new one. They go through dialog(), so they may be used only once
// the dialog exists, shown or hidden.
struct Fixture : WindowFixture
{
    FindDialog *dialog() const { return window->findChild<FindDialog *>("Form3"); }
    template <typename T> T *control(const char *name) const
    {
        return dialog()->findChild<T *>(QString::fromLatin1(name));
    }
    QLineEdit *text1() const { return control<QLineEdit>("Text1"); }
    QPushButton *command1() const { return control<QPushButton>("Command1"); }
    QCheckBox *check1() const { return control<QCheckBox>("Check1"); }
    QRadioButton *option1() const { return control<QRadioButton>("Option1"); }
    QRadioButton *option2() const { return control<QRadioButton>("Option2"); }

    FindDialog *openFind()
    {
        // The dialog is modeless, so trigger() returns with it open. If one already exists, the
        // same object comes back.
        window->findChild<QAction *>("mnufind")->trigger();
        return dialog();
    }
    // A search step from the Find button; true when it showed a message, which is answered OK.
    bool clickFind()
    {
        const qsizetype before = platform.messages.size();
        // The answer must be queued before the click, because a message is asked and answered
        // while the click is handled.
        platform.messageAnswers.enqueue(MessageAnswer::Ok);
        QTest::mouseClick(command1(), Qt::LeftButton);
        // A step that found its text leaves the answer unused; left in the queue, it would answer
        // some later message.
        platform.messageAnswers.clear();
        return platform.messages.size() > before;
    }
    // Where the selection of slot number is, as "start+length".
    QString selection(int number = 1)
    {
        return QString("%1+%2")
            .arg(box(number).selectionStart())
            .arg(box(number).selectionLength());
    }
};

QString captionOf(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    if (auto *frame = qobject_cast<QGroupBox *>(widget))
        return frame->title();
    // Matches no expected caption, so a widget of another kind fails the comparison.
    return "?";
}

} // namespace

// The row name is the object name of the widget. Positions are relative to the parent and in
// twips, 15 to the pixel: Label1 at 120, 240 with size 855 x 255 becomes 8, 16 with size 57 x 17.
void TestFindDialog::layout_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<bool>("bold");

    QTest::newRow("Label1") << "Fi&nd what:"
                            << "Form3" << QRect(120, 240, 855, 255) << true;
    QTest::newRow("Text1") << ""
                           << "Form3" << QRect(1035, 210, 2895, 315) << true;
    QTest::newRow("Command1") << "&Find"
                              << "Form3" << QRect(4080, 165, 1095, 375) << true;
    QTest::newRow("Check1") << " Match &case"
                            << "Form3" << QRect(120, 960, 1215, 255) << true;
    QTest::newRow("Frame1") << "Origination"
                            << "Form3" << QRect(1560, 600, 2175, 735) << true;
    QTest::newRow("Command2") << "Cancel"
                              << "Form3" << QRect(4080, 600, 1095, 375) << true;
    // Placed inside Frame1, so 120, 360 means 8, 24 pixels from the corner of the frame, not of
    // the dialog.
    QTest::newRow("Option1") << "Beginning"
                             << "Frame1" << QRect(120, 360, 1095, 255) << false;
    QTest::newRow("Option2") << "Cursor"
                             << "Frame1" << QRect(1320, 360, 735, 255) << false;
}

void TestFindDialog::layout()
{
    QFETCH(QString, caption);
    QFETCH(QString, parent);
    QFETCH(QRect, twips);
    QFETCH(bool, bold);

    Fixture f;
    QVERIFY(f.open());
    f.openFind();
    auto *widget = f.dialog()->findChild<QWidget *>(QTest::currentDataTag());
    QVERIFY(widget);
    QCOMPARE(captionOf(widget), caption);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(),
             QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    QCOMPARE(widget->font().bold(), bold);
    // 8.25 points, or a little smaller where a substitute face would not fit the caption.
    QVERIFY(widget->font().pointSizeF() <= 8.25 && widget->font().pointSizeF() >= 6);
    QCOMPARE(widget->palette().color(QPalette::Window), QColor(192, 192, 192));
}

void TestFindDialog::window()
{
    Fixture f;
    QVERIFY(f.open());
    FindDialog *dialog = f.openFind();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QString("Find"));
    QVERIFY(!dialog->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // The inner area, 5250 x 1485 twips, at 60 and 330 twips from the screen's corner.
    QCOMPARE(dialog->geometry(), QRect(4, 22, 350, 99));
    // Equal limits mean the user cannot resize the dialog, which its fixed layout relies on.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QVERIFY(dialog->autoFillBackground());
    QCOMPARE(dialog->palette().color(QPalette::Window), QColor(192, 192, 192));
    QVERIFY(f.command1()->isDefault());
    // The buddy is what makes the access key of the label, Alt+N, move the focus to the text
    // field.
    QCOMPARE(f.control<QLabel>("Label1")->buddy(), f.text1());

    // The focus chain is a ring that also holds widgets Tab does not stop at, such as labels. The
    // walk starts at Text1, skips those, and ends when it is back at Text1. A disabled widget
    // still counts: Find is listed although it cannot be pressed yet.
    QStringList order;
    QWidget *widget = f.text1();
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != f.text1());
    QCOMPARE(order, (QStringList{"Text1", "Command1", "Check1", "Command2", "Option1", "Option2"}));
}

void TestFindDialog::firstState()
{
    Fixture f;
    QVERIFY(f.open());
    f.box(1).loadText("abc");
    // A selection that neither opening the dialog nor pressing Enter may move; it is compared at
    // the end.
    f.box(1).setSelection(1, 1);
    f.openFind();
    QCOMPARE(f.text1()->text(), QString());
    QVERIFY(!f.check1()->isChecked());
    QVERIFY(f.option1()->isChecked());
    QVERIFY(f.option1()->isEnabled());
    QCOMPARE(f.command1()->text(), QString("&Find"));
    QVERIFY(!f.command1()->isEnabled());
    // Enter presses the disabled default button: nothing happens.
    QTest::keyClick(f.text1(), Qt::Key_Return);
    QVERIFY(f.platform.messages.isEmpty());
    QCOMPARE(f.selection(), QString("1+1"));
    QVERIFY(f.dialog()->isVisible());
}

void TestFindDialog::steps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("fromCursor");
    // Written as start+length, so "5+0" is a bare caret before the sixth character.
    QTest::addColumn<QString>("selection");   // before the first step
    QTest::addColumn<QStringList>("results"); // one per step

    // Each step goes on after the previous match, so matches do not overlap: 0 and then 2, not 1.
    // The third step starts at 4, the end of the text.
    QTest::newRow("aa in aaaa") << "aaaa"
                                << "aa" << false << false << "0+0"
                                << QStringList{"0+2", "2+2", "not found"};
    QTest::newRow("case off") << "html HTML Html"
                              << "html" << false << false << "0+0"
                              << QStringList{"0+4", "5+4", "10+4", "not found"};
    QTest::newRow("case on") << "html HTML Html"
                             << "HTML" << true << false << "0+0" << QStringList{"5+4", "not found"};
    // Starting at the caret, position 6, would find nothing; the first match at 0 shows that the
    // search began at the top.
    QTest::newRow("Beginning ignores the caret")
        << "abc abc"
        << "abc" << false << false << "6+0" << QStringList{"0+3"};
    // The caret stands inside the second "abc", which begins at 4, so the next match is the one at
    // 8.
    QTest::newRow("Cursor starts at the caret")
        << "abc abc abc"
        << "abc" << false << true << "5+0" << QStringList{"8+3", "not found"};
    // The selection covers 1 to 3, so the search starts at 4. Starting at 1 instead would find the
    // "abc" at 3.
    QTest::newRow("Cursor starts after the selection")
        << "abcabc"
        << "abc" << false << true << "1+3" << QStringList{"not found"};
    // The second step shows that a failed search does not go back to the top, where "c" would be
    // found.
    QTest::newRow("Cursor with the caret at the end")
        << "abc"
        << "c" << false << true << "3+0" << QStringList{"not found", "not found"};
    QTest::newRow("no wrap-around") << "abc xyz"
                                    << "abc" << false << true << "1+0" << QStringList{"not found"};
    // The first step moves the caret from 2 to 0 and switches to Cursor; the second then finds the
    // empty text at 0 again, so an empty match does not advance.
    QTest::newRow("empty search text is found at the start")
        << "abc"
        << "" << false << false << "2+0" << QStringList{"0+0", "0+0"};
    QTest::newRow("empty search text from the caret")
        << "abc"
        << "" << false << true << "2+0" << QStringList{"2+0"};
    // An empty search text is found only where a character still follows; at position 3 of "abc"
    // none does. The next row is the same case at position 0.
    QTest::newRow("empty search text at the end")
        << "abc"
        << "" << false << true << "3+0" << QStringList{"not found"};
    QTest::newRow("empty search text, empty text")
        << ""
        << "" << false << false << "0+0" << QStringList{"not found"};
}

void TestFindDialog::steps()
{
    QFETCH(QString, text);
    QFETCH(QString, searchText);
    QFETCH(bool, matchCase);
    QFETCH(bool, fromCursor);
    QFETCH(QString, selection);
    QFETCH(QStringList, results);

    Fixture f;
    QVERIFY(f.open());
    f.box(1).loadText(text);
    const QStringList at = selection.split('+');
    f.box(1).setSelection(at[0].toInt(), at[1].toInt());
    f.openFind();
    // Typed, or typed and deleted, so that the Find button is enabled.
    QTest::keyClicks(f.text1(), searchText.isEmpty() ? "x" : searchText);
    if (searchText.isEmpty())
        QTest::keyClick(f.text1(), Qt::Key_Backspace);
    // The box starts unchecked and a click toggles it, so it is clicked only when the row wants it
    // checked.
    if (matchCase)
        QTest::mouseClick(f.check1(), Qt::LeftButton);
    if (fromCursor)
        QTest::mouseClick(f.option2(), Qt::LeftButton);
    QCOMPARE(f.check1()->isChecked(), matchCase);
    QCOMPARE(f.option2()->isChecked(), fromCursor);

    QStringList got;
    // The expected list sets the number of steps, and each step continues from the state the last
    // one left.
    for (qsizetype i = 0; i < results.size(); ++i) {
        if (f.clickFind()) {
            got << "not found";
            // The message quotes the search text as typed, even when it is empty.
            QCOMPARE(f.platform.messages.last().text, "Cannot find \"" + searchText + '"');
        } else {
            got << f.selection();
        }
    }
    QCOMPARE(got, results);
}

void TestFindDialog::statesAlongTheWay()
{
    Fixture f;
    QVERIFY(f.open());
    f.box(1).loadText("aaaa");
    f.openFind();
    QTest::keyClicks(f.text1(), "aa");
    QVERIFY(f.command1()->isEnabled());
    // The access key of the caption is gone once there is text to search for; firstState sees
    // "&Find".
    QCOMPARE(f.command1()->text(), QString("Find"));

    f.clickFind();
    QCOMPARE(f.selection(), QString("0+2"));
    QCOMPARE(f.command1()->text(), QString("Find Next"));
    // After a match the next step must go on from it, so Beginning is switched off and Cursor is
    // chosen.
    QVERIFY(!f.option1()->isEnabled());
    QVERIFY(f.option2()->isChecked());
    QVERIFY(f.dialog()->isVisible());

    f.clickFind();
    QCOMPARE(f.selection(), QString("2+2"));
    f.clickFind();
    QCOMPARE(f.platform.messages.size(), 1);
    QCOMPARE(f.platform.messages[0].text, QString("Cannot find \"aa\""));
    QCOMPARE(f.platform.messages[0].title, QString("Quillmark"));
    QCOMPARE(f.platform.messages[0].style, 64);
    // The last match stays selected; Beginning may be chosen again but is not chosen.
    QCOMPARE(f.selection(), QString("2+2"));
    QVERIFY(f.option1()->isEnabled());
    QVERIFY(f.option2()->isChecked());
    QCOMPARE(f.command1()->text(), QString("Find Next"));

    // Choosing Beginning again is the way back to the top: the next step finds the first match
    // rather than failing once more.
    QTest::mouseClick(f.option1(), Qt::LeftButton);
    QVERIFY(f.option1()->isChecked());
    f.clickFind();
    QCOMPARE(f.selection(), QString("0+2"));
    QVERIFY(!f.option1()->isEnabled());
}

void TestFindDialog::changingTheSearchTextStartsAtTheTopAgain()
{
    Fixture f;
    QVERIFY(f.open());
    f.box(1).loadText("html HTML html");
    f.openFind();
    QTest::keyClicks(f.text1(), "html");
    f.clickFind();
    f.clickFind();
    QCOMPARE(f.selection(), QString("5+4"));
    QTest::keyClick(f.text1(), Qt::Key_Backspace);
    // The text becomes "htmL", which still matches everywhere because case is ignored. Going on
    // from the selection would give 10+4, so 0+4 below shows that the change sent the search back
    // to the top.
    QTest::keyClicks(f.text1(), "L");
    QCOMPARE(f.command1()->text(), QString("Find"));
    QVERIFY(f.option1()->isEnabled());
    QVERIFY(f.option1()->isChecked());
    f.clickFind();
    QCOMPARE(f.selection(), QString("0+4"));
    QVERIFY(f.platform.messages.isEmpty());
}

void TestFindDialog::enterPressesFind()
{
    Fixture f;
    QVERIFY(f.open());
    f.box(1).loadText("abc");
    f.openFind();
    QTest::keyClicks(f.text1(), "b");
    // The key goes to the text field, not the button; it works because Find is the default button
    // of the dialog and typing has enabled it.
    QTest::keyClick(f.text1(), Qt::Key_Return);
    QCOMPARE(f.selection(), QString("1+1"));
    QVERIFY(f.dialog());
}

void TestFindDialog::closing_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("system menu") << 2;
}

void TestFindDialog::closing()
{
    QFETCH(int, way);
    Fixture f;
    QVERIFY(f.open());
    f.box(1).loadText("abc abc");
    // Becomes null when the dialog is destroyed, which tells a deleted dialog from one that is
    // merely hidden.
    QPointer<FindDialog> dialog = f.openFind();
    QTest::keyClicks(f.text1(), "abc");
    QTest::mouseClick(f.check1(), Qt::LeftButton);
    QVERIFY(!f.clickFind());
    if (way == 0)
        QTest::mouseClick(f.control<QPushButton>("Command2"), Qt::LeftButton);
    else if (way == 1)
        QTest::keyClick(f.text1(), Qt::Key_Escape);
    else
        dialog->close();
    // The deletion may come later from the event loop, so the check is repeated while events are
    // processed.
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(f.box(1).text(), QString("abc abc"));
    QCOMPARE(f.selection(), QString("0+3"));

    // The next dialog starts afresh.
    f.openFind();
    QVERIFY(f.dialog() && f.dialog() != dialog);
    QCOMPARE(f.text1()->text(), QString());
    QVERIFY(!f.check1()->isChecked());
    QVERIFY(!f.command1()->isEnabled());
}

void TestFindDialog::findBringsTheDialogBackUnchanged()
{
    Fixture f;
    QVERIFY(f.open());
    FindDialog *dialog = f.openFind();
    QTest::keyClicks(f.text1(), "abc");
    QTest::mouseClick(f.check1(), Qt::LeftButton);
    QTest::mouseClick(f.option2(), Qt::LeftButton);
    // Hiding, unlike the ways of closing tested above, keeps the object, so the menu item must
    // show this same dialog with its text and options.
    dialog->hide();
    QCOMPARE(f.openFind(), dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(f.text1()->text(), QString("abc"));
    QVERIFY(f.check1()->isChecked());
    QVERIFY(f.option2()->isChecked());
    QVERIFY(f.command1()->isEnabled());
    QCOMPARE(f.window->findChildren<FindDialog *>().size(), 1);
}

void TestFindDialog::f3BeforeTheDialogExists()
{
    Fixture f;
    QVERIFY(f.open());
    f.box(1).loadText("abc");
    // Neither empty nor at the start, so the move to 0+0 can only come from the search.
    f.box(1).setSelection(2, 1);
    f.box(1).setFocus();
    // An empty search text from the beginning: the caret goes to the start.
    QTest::keyClick(&f.box(1), Qt::Key_F3);
    QVERIFY(f.dialog());
    // F3 needs the dialog for its search text and options, so it creates one but does not show it.
    QVERIFY(!f.dialog()->isVisible());
    QCOMPARE(f.selection(), QString("0+0"));
    // The step leaves the same state as one from the button, although nobody sees the dialog.
    QVERIFY(f.option2()->isChecked());
    QCOMPARE(f.command1()->text(), QString("Find Next"));
    QVERIFY(f.platform.messages.isEmpty());

    f.box(1).loadText("");
    // This step does not go through clickFind, so the answer is queued by hand, again before the
    // key that asks for it.
    f.platform.messageAnswers.enqueue(MessageAnswer::Ok);
    QTest::keyClick(&f.box(1), Qt::Key_F3);
    QCOMPARE(f.platform.messages.size(), 1);
    QCOMPARE(f.platform.messages[0].text, QString("Cannot find \"\""));
    QVERIFY(!f.dialog()->isVisible());
}

void TestFindDialog::f3WhileTheDialogIsOpen()
{
    Fixture f;
    QVERIFY(f.open());
    f.box(1).loadText("ab ab ab");
    f.openFind();
    QTest::keyClicks(f.text1(), "ab");
    f.clickFind();
    QCOMPARE(f.selection(), QString("0+2"));
    f.window->activateWindow();
    // Activation is asynchronous, and the dialog was in use until now; F3 is sent only once the
    // main window is active.
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    f.box(1).setFocus();
    QTest::keyClick(&f.box(1), Qt::Key_F3);
    // F3 takes the search text of the open dialog and goes on after the match the button found: 0,
    // then 3, then 6.
    QCOMPARE(f.selection(), QString("3+2"));
    QTest::keyClick(&f.box(1), Qt::Key_F3);
    QCOMPARE(f.selection(), QString("6+2"));
    QVERIFY(f.dialog()->isVisible());
}

void TestFindDialog::switchingSlotsSearchesTheNewSlot()
{
    Fixture f;
    QVERIFY(f.open());
    f.box(1).loadText("abc abc");
    f.box(2).loadText("xx abc");
    f.openFind();
    QTest::keyClicks(f.text1(), "abc");
    f.clickFind();
    QCOMPARE(f.selection(1), QString("0+3"));
    f.pressTab(150);
    // Makes sure the tab press did switch slots, or the next step would search slot 1 again.
    QCOMPARE(f.workspace().SlotOfActive(), 2);
    f.clickFind();
    QCOMPARE(f.selection(2), QString("3+3"));
    // A step in slot 1 would have moved this to its second match, 4+3.
    QCOMPARE(f.selection(1), QString("0+3"));
    QVERIFY(f.platform.messages.isEmpty());
}

QTEST_MAIN(TestFindDialog)
#include "tst_find_dialog.moc"
