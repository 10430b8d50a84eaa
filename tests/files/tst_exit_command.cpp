/*
 * Drives Exit, closing the window, and the commands that first ask about unsaved text, over the
 * three slots of one window. Answers are queued on the scripted platform before a command is
 * triggered, because the command takes them while it runs. Afterwards the tests read the recorded
 * messages and dialogs, endProgramCalls, exitFlag and the slots. The rule under test is that a
 * Cancel, or a Yes that ends in no saved file, stops the command and keeps the text.
 */
#include "app/menu_bar.h"
#include "editor/editor_box.h"
#include "file_session.h"

#include <QAction>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Twips inside each tab of the strip.
constexpr int FirstTab = 100, SecondTab = 2000, ThirdTab = 4000;

void openThroughDialog(FileSession &session, const QString &path)
{
    session.platform.answerFileDialog(path);
    session.trigger("mnuopen");
}

QString question(const QString &name)
{
    // Must match the program's text to the letter, with two carriage returns between the
    // sentences. For a slot without a path the name is "Untitled".
    return "Text in the " + name + " file has changed.\r\rDo you want to save the changes?";
}

} // namespace

class TestExitCommand : public QObject
{
    Q_OBJECT
private slots:
    void exitWithUnsavedSecondAndThirdSlot();
    void exitEndsAfterTheLastQuestion();
    void commandsStopWhenYesSavesNothing_data();
    void commandsStopWhenYesSavesNothing();
    void closingAnsweredCancelKeepsTheWindow();
};

void TestExitCommand::exitWithUnsavedSecondAndThirdSlot()
{
    FileSession session;
    session.write("two.htm", "two\r\n");
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    // SwitchSlot takes a position in the tab strip, not a slot number; 2000 falls in the second
    // tab.
    session.window->SwitchSlot(SecondTab);
    openThroughDialog(session, session.path("two.htm"));
    session.box(2).replaceSelection("<p>edited</p>");
    session.window->SwitchSlot(ThirdTab);
    session.box(3).replaceSelection("<p>third</p>");
    // Exit starts from slot 1, so it has to go to slots 2 and 3 by itself to ask about them.
    session.window->SwitchSlot(FirstTab);

    // Slot 1 is unchanged and gets no question. Yes therefore answers for slot 2 and Cancel for
    // slot 3.
    session.platform.messageAnswers << MessageAnswer::Yes << MessageAnswer::Cancel;
    session.platform.answerFileDialog(session.path("two-saved.htm"));
    session.trigger("mnuexit");

    const QList<ScriptedPlatform::Message> &messages = session.platform.messages;
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0].text, question(session.path("two.htm")));
    QCOMPARE(messages[1].text, question("Untitled"));
    // Yes saved slot 2's own text, starting from its own path.
    QCOMPARE(session.platform.fileDialogs.size(), 2);
    QCOMPARE(session.platform.fileDialogs[1].kind, FileDialogRequest::Kind::Save);
    QCOMPARE(session.platform.fileDialogs[1].fileName, session.path("two.htm"));
    QCOMPARE(session.read("two-saved.htm"), "<p>edited</p>two\r\n"_ba);
    // The Cancel on slot 3 does not undo the save already made for slot 2.
    QCOMPARE(ws.slot(2).changeState, ChangeState::Saved);
    QCOMPARE(ws.slot(3).changeState, ChangeState::Changed);
    // Cancel on slot 3: still running, slot 1 shown and active.
    QCOMPARE(session.platform.endProgramCalls, 0);
    QCOMPARE(ws.exitFlag, ExitFlag::Cancel);
    QCOMPARE(ws.SlotOfActive(), 1);
    QVERIFY(session.box(1).isVisible());
    QVERIFY(!session.box(2).isVisible());
    QVERIFY(!session.box(3).isVisible());
    QCOMPARE(session.window->windowTitle(), u"Untitled - Quillmark"_s);
    // The path saved on the way is in the settings file even though the exit was called off.
    QVERIFY(fileBytes(session.settingsPath()).contains(session.path("two-saved.htm").toUtf8()));
}

void TestExitCommand::exitEndsAfterTheLastQuestion()
{
    FileSession session;
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    // No file command runs in this test, so the a.htm line expected in the settings file below can
    // come from this pending entry alone.
    ws.PendingRecent = {session.path("a.htm")};
    session.box(1).replaceSelection("one");
    session.window->SwitchSlot(ThirdTab);
    session.box(3).replaceSelection("three");

    session.platform.messageAnswers << MessageAnswer::No << MessageAnswer::No;
    session.trigger("mnuexit");
    QCOMPARE(session.platform.messages.size(), 2);
    QCOMPARE(session.platform.endProgramCalls, 1);
    QCOMPARE(ws.exitFlag, ExitFlag::None);
    QCOMPARE(fileBytes(session.settingsPath()),
             "\"\"\r\n\"" + session.path("a.htm").toUtf8() + "\"\r\n");
}

void TestExitCommand::commandsStopWhenYesSavesNothing_data()
{
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<bool>("saveFails");
    QTest::newRow("New, Save As cancelled") << "mnunew"_ba << false;
    QTest::newRow("Open, Save As cancelled") << "mnuopen"_ba << false;
    QTest::newRow("open from list, Save As cancelled") << "mnurecent"_ba << false;
    QTest::newRow("Exit, Save As cancelled") << "mnuexit"_ba << false;
    QTest::newRow("New, write failed") << "mnunew"_ba << true;
    QTest::newRow("Exit, write failed") << "mnuexit"_ba << true;
}

void TestExitCommand::commandsStopWhenYesSavesNothing()
{
    QFETCH(QByteArray, action);
    QFETCH(bool, saveFails);
    FileSession session;
    session.write("other.htm", "other");
    // A regular file where a folder is needed: a save to blocker/page.htm cannot succeed.
    session.write("blocker", "a regular file");
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    // Opening other.htm makes it the first recent item, which the "mnurecent" rows use. The New
    // after it gives the slot an empty path again, so Yes has to go through the Save As dialog.
    openThroughDialog(session, session.path("other.htm"));
    session.trigger("mnunew");
    session.box(1).replaceSelection("<p>only copy</p>");

    session.platform.messageAnswers << MessageAnswer::Yes;
    // A failed write needs one more answer than a cancelled dialog: the Ok for the failure report.
    if (saveFails) {
        session.platform.answerFileDialog(session.path("blocker/page.htm"));
        session.platform.messageAnswers << MessageAnswer::Ok;
    } else {
        session.platform.cancelFileDialog();
    }
    if (action == "mnurecent")
        menuOf(ws).recentItem(0)->trigger();
    else
        session.trigger(action.constData());

    // The scripted platform fails the test on any further dialog (Open's, the next slot's).
    QCOMPARE(session.box(1).text(), u"<p>only copy</p>"_s);
    QCOMPARE(ws.ActiveSlot->changeState, ChangeState::Changed);
    QCOMPARE(ws.ActiveSlot->filePath, QString());
    QCOMPARE(session.platform.endProgramCalls, 0);
    // Exit leaves Cancel behind when it is stopped; the other commands do not touch the flag.
    QCOMPARE(ws.exitFlag, action == "mnuexit" ? ExitFlag::Cancel : ExitFlag::None);
}

void TestExitCommand::closingAnsweredCancelKeepsTheWindow()
{
    FileSession session;
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    session.box(1).replaceSelection("unsaved");

    session.platform.messageAnswers << MessageAnswer::Cancel;
    QVERIFY(!session.window->close());
    QVERIFY(session.window->isVisible());
    // A refused close leaves Open here, unlike the menu's Exit, which leaves Cancel when it is
    // stopped.
    QCOMPARE(ws.exitFlag, ExitFlag::Open);
    QCOMPARE(session.platform.endProgramCalls, 0);
    QCOMPARE(session.box(1).text(), u"unsaved"_s);

    // A Cancel left by Play Browser does not refuse the next close.
    ws.exitFlag = ExitFlag::Cancel;
    session.platform.messageAnswers << MessageAnswer::No;
    QVERIFY(session.window->close());
    QCOMPARE(session.platform.endProgramCalls, 1);
    // One question for each close: the first was answered Cancel, the second No.
    QCOMPARE(session.platform.messages.size(), 2);
}

QTEST_MAIN(TestExitCommand)
#include "tst_exit_command.moc"
