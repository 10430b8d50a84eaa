/*
 * Runs the date finder from its menu item and checks the questions asked, the text selected during
 * each and the text left behind. The fixture fixes the clock, loads a text, notes the selection
 * whenever a message opens and queues the answers before triggering the command, which asks its
 * questions in one run. No moves on to the next date, Yes replaces the one shown, Cancel stops,
 * and when no date is left a different question offers to insert today's date. A last test checks
 * the screen area each question is asked to leave free.
 */
#include "window_fixture.h"

#include <QAction>
#include <QTextBlock>
#include <QTextCursor>

// "&Automatic Updater" run from its menu item in a real main window, the questions answered by
// the scripted platform. Today is 4 March 1998 throughout.
class TestDateFinderCommand : public QObject
{
    Q_OBJECT
private slots:
    void yesReplacesTheFirstDateOnly();
    void noToEveryDateThenYesReplacesTheLastOne();
    void cancelStopsWithTheDateSelected();
    void withoutADate_data();
    void withoutADate();
    void eachQuestionNamesWhereItsDateIsShown();
};

namespace {

const QString FoundQuestion = "The Highlighted Date was found.\r\r"
                              "Do you want to replace it with today's date?\r\r"
                              "Press No to find next date, Cancel to quit";
const QString NoDateQuestion =
    "No Date was found.\r\rDo you want to place the today's date at the cursor?";

// A window with a fixed clock that remembers what was selected as each question opened. The hook
// holds a pointer to this object, so it must stay where it was built.
struct Fixture : WindowFixture
{
    QStringList shown; // the selection while each question was open

    bool open(const QString &text)
    {
        // The clock is set before the window opens, so nothing in the window sees another date.
        platform.now = QDateTime(QDate(1998, 3, 4), QTime(9, 30));
        if (!WindowFixture::open())
            return false;
        box(1).loadText(text);
        // The selection has to be noted while the question is open, because the answer may replace
        // the selected text right after.
        platform.onMessage = [this](const ScriptedPlatform::Message &) {
            shown << box(1).selectedText();
        };
        return true;
    }
    // Queues every answer up front: the trigger comes back only after the last question, so there
    // is no chance to add one in between.
    void run(QList<MessageAnswer> answers)
    {
        for (MessageAnswer answer : answers)
            platform.messageAnswers.enqueue(answer);
        window->findChild<QAction *>("mnuupdate")->trigger();
    }
    // The styles tell the two questions apart: 67 goes with FoundQuestion and 68 with
    // NoDateQuestion.
    QList<int> styles() const
    {
        QList<int> list;
        for (const auto &message : platform.messages)
            list << message.style;
        return list;
    }
};

} // namespace

void TestDateFinderCommand::yesReplacesTheFirstDateOnly()
{
    Fixture f;
    QVERIFY(f.open("Last Updated: 1/16/97<BR>\nand 2/3/97"));
    // The run starts at the top whatever the caret.
    f.box(1).setSelection(f.box(1).length(), 0);
    f.run({MessageAnswer::Yes});

    QCOMPARE(f.platform.messages.size(), 1);
    QCOMPARE(f.platform.messages[0].text, FoundQuestion);
    QCOMPARE(f.platform.messages[0].title, QString("Quillmark"));
    QCOMPARE(f.platform.messages[0].style, 67);
    QCOMPARE(f.shown, QStringList{"1/16/97"});
    QCOMPARE(f.box(1).text(), QString("Last Updated: 3/4/98<BR>\nand 2/3/97"));
    // The caret ends up behind the new date: "Last Updated: " is 14 characters and "3/4/98" is 6,
    // which makes 20.
    QCOMPARE(f.box(1).selectionStart(), 20);
    QCOMPARE(f.box(1).selectionLength(), 0);
    QCOMPARE(f.workspace().slot(1).changeState, ChangeState::Changed);
}

// After the third No there is no further date, and the last one found is still selected when the
// insert question opens. That is why "May 5, 1997" is recorded twice, and why Yes to the fourth
// question replaces it and keeps the full stop.
void TestDateFinderCommand::noToEveryDateThenYesReplacesTheLastOne()
{
    Fixture f;
    QVERIFY(f.open("x 1/16/97 2/3/97 and May 5, 1997."));
    f.run({MessageAnswer::No, MessageAnswer::No, MessageAnswer::No, MessageAnswer::Yes});

    QCOMPARE(f.styles(), (QList<int>{67, 67, 67, 68}));
    QCOMPARE(f.platform.messages[3].text, NoDateQuestion);
    QCOMPARE(f.shown, (QStringList{"1/16/97", "2/3/97", "May 5, 1997", "May 5, 1997"}));
    QCOMPARE(f.box(1).text(), QString("x 1/16/97 2/3/97 and 3/4/98."));
}

void TestDateFinderCommand::cancelStopsWithTheDateSelected()
{
    Fixture f;
    QVERIFY(f.open("x 1/16/97 2/3/97 3/4/97"));
    // Set after loading, so the check at the end shows that searching and selecting do not count
    // as a change.
    f.workspace().slot(1).changeState = ChangeState::Saved;
    f.run({MessageAnswer::No, MessageAnswer::Cancel});

    QCOMPARE(f.styles(), (QList<int>{67, 67}));
    QCOMPARE(f.box(1).text(), QString("x 1/16/97 2/3/97 3/4/97"));
    QCOMPARE(f.box(1).selectedText(), QString("2/3/97"));
    // "x " is 2 characters, "1/16/97" is 7 and the blank after it 1, so the second date starts at
    // 10.
    QCOMPARE(f.box(1).selectionStart(), 10);
    QCOMPARE(f.workspace().slot(1).changeState, ChangeState::Saved);
}

void TestDateFinderCommand::withoutADate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<QString>("expected");

    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // The date goes in exactly at the caret with no blank added, hence "3/4/98dates".
    QTest::newRow("Yes inserts at the caret")
        << "no dates here" << 3 << 0 << us << MessageAnswer::Yes << "no 3/4/98dates here";
    // Start 3 and length 5 cover the word "dates".
    QTest::newRow("Yes replaces the selection")
        << "no dates here" << 3 << 5 << us << MessageAnswer::Yes << "no 3/4/98 here";
    QTest::newRow("No changes nothing")
        << "no dates here" << 3 << 5 << us << MessageAnswer::No << "no dates here";
    QTest::newRow("empty text") << "" << 0 << 0 << us << MessageAnswer::Yes << "3/4/98";
    QTest::newRow("the system's short date")
        << "on " << 3 << 0 << QLocale(QLocale::German, QLocale::Germany) << MessageAnswer::Yes
        << "on 04.03.98";
}

void TestDateFinderCommand::withoutADate()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QLocale, locale);
    QFETCH(MessageAnswer, answer);
    QFETCH(QString, expected);

    Fixture f;
    f.platform.clockLocale = locale;
    QVERIFY(f.open(text));
    // Selected after the text is loaded, since the positions belong to that text. A search that
    // finds nothing must leave this selection in place, as it decides where Yes puts the date.
    f.box(1).setSelection(start, length);
    f.run({answer});

    QCOMPARE(f.styles(), QList<int>{68});
    QCOMPARE(f.platform.messages[0].text, NoDateQuestion);
    QCOMPARE(f.box(1).text(), expected);
}

QTEST_MAIN(TestDateFinderCommand)
#include "tst_date_finder_command.moc"

void TestDateFinderCommand::eachQuestionNamesWhereItsDateIsShown()
{
    // One date at the top, one far below it, and the caret after the last No.
    QString text = "Last Updated: 1/16/97<BR>\n";
    // The 300 filler lines put the second date far outside a window 300 pixels high, so it can be
    // shown only by scrolling.
    for (int line = 0; line < 300; ++line)
        text += "<P>filler</P>\n";
    text += "Last Updated: 2/3/97<BR>";
    Fixture f;
    QVERIFY(f.open(text));
    f.window->resize(500, 300);
    EditorBox &box = f.box(1);
    // Faults are collected and reported after the run, because a failed QVERIFY inside the hook
    // would leave just the hook and not the test.
    QStringList faults;
    // Takes the place of the hook set by open, so shown stays empty in this test.
    f.platform.onMessage = [&](const ScriptedPlatform::Message &message) {
        // The rectangle the box must leave uncovered holds the first and the last character
        // of the selection where they are drawn, and is on the screen inside the editor.
        const QRect shownArea(box.viewport()->mapToGlobal(QPoint(0, 0)), box.viewport()->size());
        // The caret rectangles are relative to the viewport, while keepClear is in screen
        // coordinates, so both ends of the selection are mapped to the screen before they are
        // compared.
        const QRect first = box.caretRectAt(box.selectionStart());
        const QRect last = box.caretRectAt(box.selectionStart() + box.selectionLength());
        const QRect firstAt(box.viewport()->mapToGlobal(first.topLeft()), first.size());
        const QRect lastAt(box.viewport()->mapToGlobal(last.topLeft()), last.size());
        // An empty rectangle is tested on its own, so that a question which names no area at all
        // counts as a fault.
        if (message.keepClear.isEmpty() || !message.keepClear.contains(firstAt) ||
            !message.keepClear.contains(lastAt) || !shownArea.contains(message.keepClear))
            faults << QStringLiteral("\"%1\": keep clear %2,%3 %4x%5 for %6,%7 to %8,%9")
                          .arg(box.selectedText())
                          .arg(message.keepClear.x())
                          .arg(message.keepClear.y())
                          .arg(message.keepClear.width())
                          .arg(message.keepClear.height())
                          .arg(firstAt.x())
                          .arg(firstAt.y())
                          .arg(lastAt.right())
                          .arg(lastAt.y());
    };
    // Two dates and three answers: the third No goes to the insert question, which opens with the
    // second date still selected and so has to keep it clear too.
    f.run({MessageAnswer::No, MessageAnswer::No, MessageAnswer::No});
    QCOMPARE(f.platform.messages.size(), 3);
    // The second date lies far below the first, so the editor scrolled to show it.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}
