/*
 * Changes a page on disk behind the program's back and checks what the user is told on return and
 * what Save then asks. The path is the same in most tests: open a page, perhaps type into it,
 * queue the answers, let changeOnDisk run inside awayAndBack, then compare the messages, the text
 * and the file. An unchanged slot is offered a reload, a changed one gets a notice, and a save
 * over foreign bytes needs a Yes. Bytes decide, not times or file identity, so a touched file or
 * an identical replacement causes no question.
 */
#include "core/prompt_queue.h"
#include "file_session.h"
#include "files/external_changes.h"
#include "files/overwrite_check.h"
#include "recovery_files.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <cstdio>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

void openThroughDialog(FileSession &session, const QString &path)
{
    session.platform.answerFileDialog(path);
    session.trigger("mnuopen");
}

// Ways another program changes the page that slot 1 opened ("<P>mine</P>\r\n").
void changeOnDisk(FileSession &session, const QString &how)
{
    const QString page = session.path(u"page.htm"_s);
    // Read before anything is changed, because two of the ways below build their new file from the
    // old bytes.
    const QByteArray same = session.read(u"page.htm"_s);
    if (how == u"rewritten") {
        session.write(u"page.htm"_s, "<P>theirs, longer</P>\r\n");
    } else if (how == u"same size, other bytes") {
        QByteArray other = same;
        // "MINE" is as long as "mine", so the size stays equal and only a look at the bytes can
        // tell the difference.
        other.replace("mine", "MINE");
        session.write(u"page.htm"_s, other);
    } else if (how == u"removed") {
        QFile::remove(page);
    } else if (how.startsWith(u"replaced")) {
        // As editors and version control save: a new file renamed over the old one.
        session.write(u"new.tmp"_s, how.endsWith(u"same bytes") ? same : "<P>new</P>\r\n");
        // The page becomes a different file under the same name, and at no moment is the name
        // missing.
        QCOMPARE(std::rename(QFile::encodeName(session.path(u"new.tmp"_s)).constData(),
                             QFile::encodeName(page).constData()),
                 0);
    } else if (how == u"touched") {
        QFile file(page);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // An hour ahead is far enough to differ from the old time, however coarse the file
        // system's clock is.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(3600),
                                 QFileDevice::FileModificationTime));
    }
}

// Another window takes the focus while work, done elsewhere, runs; then the main window is
// active again and what it then asks has been asked.
template <typename Work> bool awayAndBack(FileSession &session, Work work)
{
    // A window of its own, without a parent, so that activating it takes the focus from the main
    // window. It goes away when the function returns.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    if (!QTest::qWaitForWindowActive(&elsewhere))
        return false;
    // The work starts only when the other window is active, so the change happens while the main
    // window is in the background. Answers for the prompts must be queued before the call, as they
    // are asked before it returns.
    work();
    session.window->activateWindow();
    return QTest::qWaitForWindowActive(session.window.get()) && startUpPromptsRan(session);
}

} // namespace

class TestExternalChanges : public QObject
{
    Q_OBJECT
private slots:
    void saveAsksFirst_data();
    void saveAsksFirst();
    void saveAsUnderItsOwnNameAsksToo();
    void unchangedSlotIsOfferedAReload_data();
    void unchangedSlotIsOfferedAReload();
    void changedOrRemovedIsToldOnce_data();
    void changedOrRemovedIsToldOnce();
    void oneQuestionAtATimeAndNeverOverADialog();
    void aChangeWhileItsQuestionIsOpenAsksNoMore();
};

// An empty question means silence both on return and at Save. A filled one means a notice on
// return and then a question at Save, which takes the row's answer.
void TestExternalChanges::saveAsksFirst_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("question"); // "changed", "removed" or none
    QTest::addColumn<MessageAnswer>("answer");
    QTest::newRow("rewritten; No writes nothing")
        << u"rewritten"_s << u"changed"_s << MessageAnswer::No;
    QTest::newRow("rewritten; Yes writes over it")
        << u"rewritten"_s << u"changed"_s << MessageAnswer::Yes;
    QTest::newRow("same size, other bytes")
        << u"same size, other bytes"_s << u"changed"_s << MessageAnswer::No;
    QTest::newRow("removed; Yes writes it again")
        << u"removed"_s << u"removed"_s << MessageAnswer::Yes;
    QTest::newRow("replaced by a new file of the same name")
        << u"replaced"_s << u"changed"_s << MessageAnswer::No;
    QTest::newRow("replaced by a new file with the same bytes: no question")
        << u"replaced, same bytes"_s << QString() << MessageAnswer::Yes;
    QTest::newRow("touched with the same bytes: no question")
        << u"touched"_s << QString() << MessageAnswer::Yes;
}

// The slot holds typed text before the file changes, so the return brings a notice with Ok and not
// the reload offer. The question at Save comes on top of that notice: having been told once does
// not count as consent to overwrite.
void TestExternalChanges::saveAsksFirst()
{
    QFETCH(QString, how);
    QFETCH(QString, question);
    QFETCH(MessageAnswer, answer);
    FileSession session;
    session.write(u"page.htm"_s, "<P>mine</P>\r\n");
    QVERIFY(session.open());
    openThroughDialog(session, session.path(u"page.htm"_s));
    typeInto(session.box(1), u"edited "_s);
    // Coming back, the user hears of a change once; then Save asks.
    if (!question.isEmpty())
        session.platform.messageAnswers.enqueue(MessageAnswer::Ok);
    QVERIFY(awayAndBack(session, [&] { changeOnDisk(session, how); }));
    QCOMPARE(session.platform.messages.size(), question.isEmpty() ? 0 : 1);
    // Cleared so that the counts below cover the saves only.
    session.platform.messages.clear();

    // Taken after the foreign change: a No has to leave these bytes, not the ones first opened.
    const QByteArray before = session.read(u"page.htm"_s);
    if (!question.isEmpty())
        session.platform.messageAnswers.enqueue(answer);
    session.trigger("mnusave");
    const QString page = session.path(u"page.htm"_s);
    if (question.isEmpty()) {
        QVERIFY(session.platform.messages.isEmpty());
    } else {
        QCOMPARE(session.platform.messages.size(), 1);
        const ScriptedPlatform::Message &asked = session.platform.messages[0];
        QCOMPARE(asked.text, question == u"changed" ? changedOnDiskQuestion(page)
                                                    : removedOnDiskQuestion(page));
        // The second button, No, is the default, so a hasty Enter does not overwrite the other
        // program's work.
        QCOMPARE(asked.style, MessageStyle::YesNo | MessageStyle::IconExclamation |
                                  MessageStyle::DefaultButton2);
    }
    if (answer == MessageAnswer::No) {
        QCOMPARE(session.read(u"page.htm"_s), before);
        // A refused save leaves the slot changed, so its text still counts as unsaved.
        QCOMPARE(session.workspace().slot(1).changeState, ChangeState::Changed);
        // And the next Save asks again.
        session.platform.messageAnswers.enqueue(MessageAnswer::No);
        session.trigger("mnusave");
        QCOMPARE(session.platform.messages.size(), 2);
    } else {
        // The box holds plain line feeds, yet the page goes back to disk with the CR LF it was
        // opened with.
        QCOMPARE(session.read(u"page.htm"_s), QByteArray("edited <P>mine</P>\r\n"));
        QCOMPARE(session.workspace().slot(1).changeState, ChangeState::Saved);
        // What was written is the slot's own again: the next Save asks nothing.
        typeInto(session.box(1), u"again "_s);
        // The count stays where the first save left it, 1 after a question and 0 without one. Had
        // the save not noted the bytes it wrote, they would look like a foreign change here.
        session.trigger("mnusave");
        QCOMPARE(session.platform.messages.size(), question.isEmpty() ? 0 : 1);
    }
}

// Choosing the slot's own path in Save As overwrites the same foreign bytes as Save would, so it
// has to ask the same question.
void TestExternalChanges::saveAsUnderItsOwnNameAsksToo()
{
    FileSession session;
    session.write(u"page.htm"_s, "<P>mine</P>\r\n");
    QVERIFY(session.open());
    openThroughDialog(session, session.path(u"page.htm"_s));
    typeInto(session.box(1), u"edited "_s);
    session.platform.messageAnswers.enqueue(MessageAnswer::Ok);
    QVERIFY(awayAndBack(session, [&] { changeOnDisk(session, u"rewritten"_s); }));
    session.platform.messages.clear();
    // The dialog returns the page's own path, and the No that follows belongs to the overwrite
    // question after it.
    session.platform.answerFileDialog(session.path(u"page.htm"_s));
    session.platform.messageAnswers.enqueue(MessageAnswer::No);
    session.trigger("mnusaveas");
    QCOMPARE(session.platform.messages.size(), 1);
    QCOMPARE(session.platform.messages[0].text, changedOnDiskQuestion(session.path(u"page.htm"_s)));
    QCOMPARE(session.read(u"page.htm"_s), QByteArray("<P>theirs, longer</P>\r\n"));
    // Under another name nothing is asked (the file dialog asks about replacing).
    session.platform.answerFileDialog(session.path(u"copy.htm"_s));
    session.trigger("mnusaveas");
    // Still the one message from before: copy.htm is not the file the slot was opened from, so
    // there is nothing to compare it with.
    QCOMPARE(session.platform.messages.size(), 1);
    QCOMPARE(session.read(u"copy.htm"_s), QByteArray("edited <P>mine</P>\r\n"));
}

void TestExternalChanges::unchangedSlotIsOfferedAReload_data()
{
    QTest::addColumn<MessageAnswer>("answer");
    QTest::newRow("Yes reloads it") << MessageAnswer::Yes;
    QTest::newRow("No keeps the text, and Save asks") << MessageAnswer::No;
}

// With no typed text in the slot a reload loses nothing, so the user gets a Yes or No offer
// instead of a notice.
void TestExternalChanges::unchangedSlotIsOfferedAReload()
{
    QFETCH(MessageAnswer, answer);
    FileSession session;
    session.write(u"page.htm"_s, "<P>mine</P>\r\n");
    session.write(u"other.htm"_s, "other\n");
    QVERIFY(session.open());
    openThroughDialog(session, session.path(u"page.htm"_s));
    // Shown is another slot: the reload goes to the slot of the file all the same.
    session.window->SwitchSlot(2600);
    // Opened into slot 2, since 2600 lies in the second tab. Slot 1 is in the background from here
    // on, while its page is the one that changes.
    openThroughDialog(session, session.path(u"other.htm"_s));
    session.platform.messageAnswers.enqueue(answer);
    QVERIFY(awayAndBack(session, [&] { changeOnDisk(session, u"rewritten"_s); }));
    QCOMPARE(session.platform.messages.size(), 1);
    QCOMPARE(session.platform.messages[0].text, reloadQuestion(session.path(u"page.htm"_s)));
    QCOMPARE(session.platform.messages[0].style, MessageStyle::YesNo | MessageStyle::IconQuestion);
    DocumentSlot &slot = session.workspace().slot(1);
    // The title still names slot 2's file: neither answer brings slot 1 to the front.
    QCOMPARE(session.window->windowTitle(), u"other.htm - Quillmark"_s);
    if (answer == MessageAnswer::Yes) {
        QCOMPARE(slot.textBox->text(), u"<P>theirs, longer</P>\n"_s);
        QCOMPARE(slot.changeState, ChangeState::Saved);
        typeInto(*slot.textBox, u"x"_s);
        // Save works on the active slot, so slot 1 has to be shown before the trigger. The 900
        // lies in the first tab.
        session.window->SwitchSlot(900);
        session.trigger("mnusave");
        QCOMPARE(session.read(u"page.htm"_s), QByteArray("x<P>theirs, longer</P>\r\n"));
        // The reload also took over the new bytes as the slot's own, so this save asks nothing and
        // the count stays at 1.
        QCOMPARE(session.platform.messages.size(), 1);
    } else {
        QCOMPARE(slot.textBox->text(), u"<P>mine</P>\n"_s);
        // Saved only says that nothing was typed. The text now differs from the disk all the same,
        // which is why the later Save has to ask.
        QCOMPARE(slot.changeState, ChangeState::Saved);
        // Not asked again for the same change.
        QVERIFY(awayAndBack(session, [] {}));
        QCOMPARE(session.platform.messages.size(), 1);
        session.window->SwitchSlot(900);
        typeInto(*slot.textBox, u"x"_s);
        session.platform.messageAnswers.enqueue(MessageAnswer::No);
        session.trigger("mnusave");
        // One reload offer and one overwrite question: the No to the first does not settle the
        // second.
        QCOMPARE(session.platform.messages.size(), 2);
        QCOMPARE(session.platform.messages[1].text,
                 changedOnDiskQuestion(session.path(u"page.htm"_s)));
    }
}

void TestExternalChanges::changedOrRemovedIsToldOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("rewritten while the slot is changed") << u"rewritten"_s;
    QTest::newRow("replaced while the slot is changed") << u"replaced"_s;
    QTest::newRow("removed") << u"removed"_s;
    QTest::newRow("touched with the same bytes: nothing") << u"touched"_s;
}

// A changed slot gets a notice that only has an Ok, because a reload would throw away what was
// typed. The text, the path and the change state must come through it untouched.
void TestExternalChanges::changedOrRemovedIsToldOnce()
{
    QFETCH(QString, how);
    FileSession session;
    session.write(u"page.htm"_s, "<P>mine</P>\r\n");
    QVERIFY(session.open());
    openThroughDialog(session, session.path(u"page.htm"_s));
    typeInto(session.box(1), u"edited "_s);
    if (how != u"touched")
        session.platform.messageAnswers.enqueue(MessageAnswer::Ok);
    // For "touched" no answer is queued, as no message is expected.
    QVERIFY(awayAndBack(session, [&] { changeOnDisk(session, how); }));
    const QString page = session.path(u"page.htm"_s);
    if (how == u"touched") {
        QVERIFY(session.platform.messages.isEmpty());
        return;
    }
    QCOMPARE(session.platform.messages.size(), 1);
    QCOMPARE(session.platform.messages[0].text,
             how == u"removed" ? removedNotice(page) : changedWhileEditedNotice(page));
    QCOMPARE(session.platform.messages[0].style, MessageStyle::Ok | MessageStyle::IconExclamation);
    const DocumentSlot &slot = session.workspace().slot(1);
    QCOMPARE(slot.textBox->text(), u"edited <P>mine</P>\n"_s);
    // The path is kept even when the file is gone, so Save can write it again in the same place.
    QCOMPARE(slot.filePath, page);
    QCOMPARE(slot.changeState, ChangeState::Changed);
    // Once: coming back again, or the folder changing, tells nothing more.
    QVERIFY(awayAndBack(session, [&] { session.write(u"unrelated.txt"_s, "x"); }));
    QVERIFY(startUpPromptsRan(session));
    QCOMPARE(session.platform.messages.size(), 1);
}

// Two changed slots lose their files' old content while a modal dialog is open. Both notices must
// wait for the dialog to close and then come one at a time, slot 1 before slot 2.
void TestExternalChanges::oneQuestionAtATimeAndNeverOverADialog()
{
    FileSession session;
    session.write(u"page.htm"_s, "<P>mine</P>\r\n");
    session.write(u"other.htm"_s, "other\n");
    QVERIFY(session.open());
    openThroughDialog(session, session.path(u"page.htm"_s));
    typeInto(session.box(1), u"edited "_s);
    session.window->SwitchSlot(2600);
    openThroughDialog(session, session.path(u"other.htm"_s));
    typeInto(session.box(2), u"edited "_s);

    // While a dialog of the program is open, files change: nothing is asked over it.
    QDialog dialog(session.window.get());
    dialog.setModal(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    changeOnDisk(session, u"rewritten"_s);
    session.write(u"other.htm"_s, "changed too\n");
    // A prompt of the test's own, posted to the same queue, shows that the queue itself holds back
    // and not only the check of the files.
    bool waited = false;
    session.window->prompts().post([&waited] { waited = true; });
    // Longer than the watcher's settling and a waiting prompt's next look.
    QTest::qWait(500);
    QVERIFY(session.platform.messages.isEmpty());
    QVERIFY(!waited);

    // Once it closes, one question after the other, each over nothing else.
    QStringList shownOver;
    // Runs at the moment a message is asked, so it records what was open then. A modal widget at
    // that moment would mean a question on top of a dialog.
    session.platform.onMessage = [&](const ScriptedPlatform::Message &) {
        shownOver << (QApplication::activeModalWidget() ? u"a dialog"_s : u"nothing"_s);
    };
    session.platform.messageAnswers << MessageAnswer::Ok << MessageAnswer::Ok;
    dialog.close();
    // As the desktop gives the focus back to the window.
    session.window->activateWindow();
    // The prompts come from the event loop some time after the dialog closes, so the count is
    // polled instead of read once.
    QTRY_COMPARE(session.platform.messages.size(), 2);
    QVERIFY(waited);
    QCOMPARE(session.platform.messages[0].text,
             changedWhileEditedNotice(session.path(u"page.htm"_s)));
    QCOMPARE(session.platform.messages[1].text,
             changedWhileEditedNotice(session.path(u"other.htm"_s)));
    QCOMPARE(shownOver, QStringList({u"nothing"_s, u"nothing"_s}));
}

// The file changes a second time while the reload offer for the first change is on screen. The No
// covers both changes, and coming back later asks nothing.
void TestExternalChanges::aChangeWhileItsQuestionIsOpenAsksNoMore()
{
    FileSession session;
    session.write(u"page.htm"_s, "<P>mine</P>\r\n");
    QVERIFY(session.open());
    openThroughDialog(session, session.path(u"page.htm"_s));
    session.platform.onMessage = [&](const ScriptedPlatform::Message &) {
        // These bytes differ from the opened ones and from the first change, so a check that only
        // remembered the first change would ask again.
        session.write(u"page.htm"_s, "<P>changed again while asked</P>\r\n");
    };
    session.platform.messageAnswers.enqueue(MessageAnswer::No);
    QVERIFY(awayAndBack(session, [&] { changeOnDisk(session, u"rewritten"_s); }));
    // Taken off before the second return, so that nothing writes to the page any more and only the
    // change already made could cause a question.
    session.platform.onMessage = nullptr;
    QVERIFY(awayAndBack(session, [] {}));
    QCOMPARE(session.platform.messages.size(), 1);
    QCOMPARE(session.box(1).text(), u"<P>mine</P>\n"_s);
}

QTEST_MAIN(TestExternalChanges)
#include "tst_external_changes.moc"
