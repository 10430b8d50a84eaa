/*
 * Runs AskSaveChanges against a table of callers, slot states and user answers, and checks what it
 * returns and what it leaves behind. Each row gets a fresh FileSession whose platform is scripted:
 * the answers are queued before the call, and both queues must be empty after it, so a box or file
 * dialog that fails to appear fails the row. The checks then cover the verdict, the exit flag, the
 * wording, the file on disk and the slot. A second test covers the wording for a slot that has a
 * path.
 */
#include "editor/editor_box.h"
#include "file_session.h"
#include "files/save_question.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Table columns hold their values through Qt's metatype system, so the enums used as column types
// are declared to it here.
Q_DECLARE_METATYPE(SaveCaller)
Q_DECLARE_METATYPE(SaveVerdict)
Q_DECLARE_METATYPE(ChangeState)
Q_DECLARE_METATYPE(ExitFlag)

namespace {

// How the user answers the question, and how the Save As that Yes starts ends.
enum class Answer { None, No, Cancel, YesSaved, YesCancelled, YesFailed };

} // namespace

// Declared after the namespace closes, because the macro specialises a Qt template and has to
// stand at global scope.
Q_DECLARE_METATYPE(Answer)

class TestSaveQuestion : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs the two slots by name: question() runs once for each row that question_data()
    // adds.
    void question_data();
    void question();
    void questionNamesTheFile();
};

// The rows pin one difference between callers: New asks even when the slot holds no text, while
// the other callers ask only when the state is Changed and there is text. A Saved slot is not
// asked about for any caller.
void TestSaveQuestion::question_data()
{
    QTest::addColumn<SaveCaller>("caller");
    QTest::addColumn<ChangeState>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Answer>("answer"); // None: no question expected
    QTest::addColumn<SaveVerdict>("verdict");
    QTest::addColumn<ExitFlag>("exitFlag");

    const auto New = SaveCaller::New, Open = SaveCaller::Open, Recent = SaveCaller::OpenRecent,
               Play = SaveCaller::PlayBrowser, Exit = SaveCaller::Exit;
    const auto Empty = ChangeState::Empty, Changed = ChangeState::Changed,
               Saved = ChangeState::Saved;
    const auto GoOn = SaveVerdict::GoOn, Stop = SaveVerdict::Stop;
    // These two are exit flags. Answers are written out as Answer::None and Answer::Cancel in the
    // rows, since the short names would clash.
    const auto None = ExitFlag::None, Cancel = ExitFlag::Cancel;
    const QString text = "<p>unsaved</p>";

    // Whether it is asked.
    QTest::newRow("New, untouched slot: asked")
        << New << Empty << QString() << Answer::No << GoOn << None;
    // A Changed slot with empty text is one where typing was undone by hand. New still asks; the
    // loop below expects the other callers to pass over the same slot silently.
    QTest::newRow("New, text typed and deleted: asked")
        << New << Changed << QString() << Answer::No << GoOn << None;
    QTest::newRow("New, saved: not asked") << New << Saved << text << Answer::None << GoOn << None;
    for (const auto &[caller, name] : {std::pair{Open, "Open"}, std::pair{Recent, "open from list"},
                                       std::pair{Play, "Play Browser"}, std::pair{Exit, "Exit"}}) {
        QTest::addRow("%s, untouched slot: not asked", name)
            << caller << Empty << QString() << Answer::None << GoOn << None;
        QTest::addRow("%s, text typed and deleted: not asked", name)
            << caller << Changed << QString() << Answer::None << GoOn << None;
        QTest::addRow("%s, saved: not asked", name)
            << caller << Saved << text << Answer::None << GoOn << None;
        QTest::addRow("%s, changed: No goes on", name)
            << caller << Changed << text << Answer::No << GoOn << None;
        QTest::addRow("%s, changed: Yes saves and goes on", name)
            << caller << Changed << text << Answer::YesSaved << GoOn << None;
    }

    // Cancel: Exit and Play Browser also set the exit flag.
    QTest::newRow("New, Cancel stops") << New << Changed << text << Answer::Cancel << Stop << None;
    QTest::newRow("Open, Cancel stops")
        << Open << Changed << text << Answer::Cancel << Stop << None;
    QTest::newRow("open from list, Cancel stops")
        << Recent << Changed << text << Answer::Cancel << Stop << None;
    QTest::newRow("Play Browser, Cancel stops and sets the exit flag")
        << Play << Changed << text << Answer::Cancel << Stop << Cancel;
    QTest::newRow("Exit, Cancel stops and sets the exit flag")
        << Exit << Changed << text << Answer::Cancel << Stop << Cancel;

    // Yes, then no file written: the text would be lost, so all but Play Browser stop.
    QTest::newRow("New, Yes then Save As cancelled: stops")
        << New << Changed << text << Answer::YesCancelled << Stop << None;
    QTest::newRow("New, untouched slot, Yes then Save As cancelled: stops")
        << New << Empty << QString() << Answer::YesCancelled << Stop << None;
    QTest::newRow("Open, Yes then Save As cancelled: stops")
        << Open << Changed << text << Answer::YesCancelled << Stop << None;
    QTest::newRow("open from list, Yes then the write fails: stops")
        << Recent << Changed << text << Answer::YesFailed << Stop << None;
    // The answer was Yes, yet the flag ends as Cancel: for Exit, a save that did not happen counts
    // the same as pressing Cancel.
    QTest::newRow("Exit, Yes then Save As cancelled: stops and sets the exit flag")
        << Exit << Changed << text << Answer::YesCancelled << Stop << Cancel;
    QTest::newRow("Exit, Yes then the write fails: stops and sets the exit flag")
        << Exit << Changed << text << Answer::YesFailed << Stop << Cancel;
    // Play Browser goes on without a file and leaves the flag at None, so only Cancel on the
    // question itself stops it.
    QTest::newRow("Play Browser, Yes then Save As cancelled: goes on")
        << Play << Changed << text << Answer::YesCancelled << GoOn << None;
    QTest::newRow("Play Browser, Yes then the write fails: goes on")
        << Play << Changed << text << Answer::YesFailed << GoOn << None;
}

void TestSaveQuestion::question()
{
    QFETCH(SaveCaller, caller);
    QFETCH(ChangeState, state);
    QFETCH(QString, text);
    QFETCH(Answer, answer);

    FileSession session;
    // A regular file where a folder would be needed makes any write to "blocker/saved.htm" fail,
    // even for a user whom file permissions do not hold back.
    session.write("blocker", "a regular file");
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    DocumentSlot &slot = *ws.ActiveSlot;
    slot.textBox->loadText(text);
    // Set after the text is loaded, so that the state the row asks for is the one the question
    // sees.
    slot.changeState = state;

    ScriptedPlatform &platform = session.platform;
    const QString target = session.path("saved.htm");
    switch (answer) {
    case Answer::None:
        break;
    case Answer::No:
        platform.messageAnswers << MessageAnswer::No;
        break;
    case Answer::Cancel:
        platform.messageAnswers << MessageAnswer::Cancel;
        break;
    case Answer::YesSaved:
        platform.messageAnswers << MessageAnswer::Yes;
        platform.answerFileDialog(target);
        break;
    case Answer::YesCancelled:
        platform.messageAnswers << MessageAnswer::Yes;
        platform.cancelFileDialog();
        break;
    case Answer::YesFailed:
        // Two boxes appear in this case: Yes answers the question, and Ok dismisses the message
        // about the failed write.
        platform.messageAnswers << MessageAnswer::Yes << MessageAnswer::Ok;
        platform.answerFileDialog(session.path("blocker/saved.htm"));
        break;
    }

    QTEST(AskSaveChanges(ws, slot, caller), "verdict");
    QTEST(ws.exitFlag, "exitFlag");
    // An answer left over means that a box or dialog the row expects was never shown.
    QVERIFY(platform.messageAnswers.isEmpty());
    QVERIFY(platform.fileDialogAnswers.isEmpty());
    if (answer == Answer::None) {
        QVERIFY(platform.messages.isEmpty());
        return;
    }
    QVERIFY(!platform.messages.isEmpty());
    // The slot has no path at this point, so the question calls it Untitled.
    QCOMPARE(platform.messages[0].text,
             u"Text in the Untitled file has changed.\r\rDo you want to save the changes?"_s);
    QCOMPARE(platform.messages[0].title, u"Quillmark"_s);
    QCOMPARE(platform.messages[0].style, 51);

    const bool saved = answer == Answer::YesSaved;
    // Only a completed save leaves a file, and it ends in a line break the text lacks:
    // "<p>unsaved</p>" is stored with CR LF after it. In the other cases the read must come back
    // empty.
    QCOMPARE(session.read("saved.htm"), saved ? (text + "\r\n").toUtf8() : QByteArray());
    // Without a completed save the slot keeps its old state and no path, so a later command can
    // ask again.
    QCOMPARE(slot.changeState, saved ? ChangeState::Saved : state);
    QCOMPARE(slot.filePath, saved ? target : QString());
    QCOMPARE(slot.textBox->text(), text);
    if (answer == Answer::YesFailed) {
        QCOMPARE(platform.messages.size(), 2);
        // The failure message has to name the path that could not be written, not just say that
        // saving failed.
        QVERIFY(platform.messages[1].text.contains(session.path("blocker/saved.htm")));
    }
}

// With a path set, the question shows it in full where the other test sees Untitled. The slot is
// passed in explicitly, and No lets Exit go on after a single box.
void TestSaveQuestion::questionNamesTheFile()
{
    FileSession session;
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    DocumentSlot &slot = ws.slot(2);
    slot.filePath = "C:\\WEB\\INDEX.HTM";
    slot.textBox->loadText("x");
    slot.changeState = ChangeState::Changed;
    session.platform.messageAnswers << MessageAnswer::No;
    QCOMPARE(AskSaveChanges(ws, slot, SaveCaller::Exit), SaveVerdict::GoOn);
    QCOMPARE(session.platform.messages.size(), 1);
    QCOMPARE(session.platform.messages[0].text,
             u"Text in the C:\\WEB\\INDEX.HTM file has changed.\r\rDo you want to save the "
             "changes?"_s);
}

// The generated main runs the slots above. The moc output is included below because a class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestSaveQuestion)
#include "tst_save_question.moc"
