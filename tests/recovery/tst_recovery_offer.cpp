#include "document_fixtures.h"
#include "file_session.h"
#include "recovery/recovery_offer.h"
#include "recovery/recovery_recorder.h"
#include "recovery_files.h"

#include <QDir>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The scripted clock's time as the question shows it.
const QString When = u"2:05:09 PM 1/16/97"_s;

void openThroughDialog(FileSession &session, const QString &path)
{
    session.platform.answerFileDialog(path);
    session.trigger("mnuopen");
}

// Slot number's tab pressed.
void show(FileSession &session, int number)
{
    session.window->SwitchSlot(number == 1 ? 900 : number == 2 ? 2600 : 4200);
}

// The records are made, and the program goes without Exit, as a killed one does. A killed
// program leaves its lock file behind unheld; this one went away with it.
void crash(FileSession &session)
{
    later(session, 2000);
    session.window.reset();
}

// The instance a record file belongs to.
QString instanceOf(const QString &recordPath)
{
    return QFileInfo(recordPath).fileName().section(u'-', 1, 1);
}

// The lock file a killed program leaves: there, and held by nobody.
void leaveLockFile(const QString &folder, const QString &instance)
{
    QFile lock(folder + u"/instance-"_s + instance + u".lock"_s);
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write("4242\n");
}

// The same edits of the active slot's page: the whole text cut and put back by Undo, with
// each line's own ending, then a letter and a new line typed at its start.
void editAtTheStart(FileSession &session)
{
    EditorBox &box = *session.workspace().ActiveSlot->textBox;
    box.setSelection(0, box.length());
    session.trigger("mnucut");
    session.trigger("mnuundo");
    box.setSelection(0, 0);
    typeInto(box, u"x"_s);
    QTest::keyClick(&box, Qt::Key_Return);
}

// 14 CR LF, 13 LF and 13 CR lines in turn; the CRs of a CR LF page are characters.
QByteArray mixedLineEndings()
{
    QByteArray page;
    for (int line = 0; line < 40; ++line)
        page += "<p>line " + QByteArray::number(line) + "</p>" +
                (line % 3 == 0   ? "\r\n"
                 : line % 3 == 1 ? "\n"
                                 : "\r");
    return page;
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestRecoveryOffer : public QObject
{
    Q_OBJECT
private slots:
    void restoreGivesBackEachTextWithItsFileAndFormat();
    void everyPageComesBackByteForByte_data();
    void everyPageComesBackByteForByte();
    void logoutKeepsTheLastTypingAndAsksNothing();
    void discardOrEscape_data();
    void discardOrEscape();
    void recordsOfARunningProgramAreLeftAlone();
    void recordsBeyondTheFreeSlotsStay();
    void damagedRecord_data();
    void damagedRecord();
};

void TestRecoveryOffer::restoreGivesBackEachTextWithItsFileAndFormat()
{
    FileSession session;
    // Windows-1252 with LF line ends: the restored slot must write it back that way.
    session.write(u"page.htm"_s, "<P>caf\xE9</P>\n");
    QVERIFY(session.open());
    openThroughDialog(session, session.path(u"page.htm"_s));
    typeInto(session.box(1), u"Grüße "_s);
    show(session, 2);
    typeInto(session.box(2), u"untitled \u2713 text"_s);
    show(session, 1);
    const QString folder = session.platform.stateDir;
    later(session, 2000);
    const QStringList before = recordFiles(folder);
    QCOMPARE(before.size(), 2);
    crash(session);
    leaveLockFile(folder, instanceOf(before[0]));

    session.platform.choiceAnswers.enqueue(0);
    QVERIFY(session.open());
    QVERIFY(startUpPromptsRan(session));
    QCOMPARE(session.platform.choices.size(), 1);
    const ScriptedPlatform::Choice &asked = session.platform.choices[0];
    QCOMPARE(asked.text, recoveryQuestion({recoveryLine(session.path(u"page.htm"_s), When),
                                           recoveryLine(QString(), When)},
                                          2, 3));
    QCOMPARE(asked.title, u"Quillmark"_s);
    QCOMPARE(asked.buttons, QStringList({u"&Restore"_s, u"&Discard"_s}));
    QCOMPARE(asked.defaultButton, 0);

    DocumentSlot &first = session.workspace().slot(1);
    QCOMPARE(first.textBox->text(), u"Grüße <P>café</P>\n"_s);
    QCOMPARE(first.filePath, session.path(u"page.htm"_s));
    QCOMPARE(first.format, (DocumentFormat{TextEncoding::Windows1252, LineEnding::Lf, true}));
    QCOMPARE(first.changeState, ChangeState::Changed);
    QCOMPARE(session.window->windowTitle(), u"page.htm - Quillmark"_s);
    DocumentSlot &second = session.workspace().slot(2);
    QCOMPARE(second.textBox->text(), u"untitled \u2713 text"_s);
    QVERIFY(second.filePath.isEmpty());
    QCOMPARE(second.changeState, ChangeState::Changed);

    // The records now belong to this program, under its own name; the gone one's are gone,
    // lock file and all.
    const QStringList after = recordFiles(folder);
    QCOMPARE(after.size(), 2);
    QVERIFY(instanceOf(after[0]) != instanceOf(before[0]));
    QCOMPARE(recordText(after[0]).value_or(u"?"_s), first.textBox->text());
    QCOMPARE(recordText(after[1]).value_or(u"?"_s), second.textBox->text());
    QVERIFY(!namesIn(folder).contains(u"instance-"_s + instanceOf(before[0]) + u".lock"_s));
    // Typing goes on into the record taken over.
    first.textBox->setSelection(0, 0);
    typeInto(*first.textBox, u"!"_s);
    later(session, 2000);
    QCOMPARE(recordText(after[0]).value_or(u"?"_s), u"!Grüße <P>café</P>\n"_s);

    // The file is as the gone program read it: Save asks nothing and writes its format.
    session.trigger("mnusave");
    QCOMPARE(session.read(u"page.htm"_s), QByteArray("!Gr\xFC\xDF"
                                                     "e <P>caf\xE9</P>\n"));
    QVERIFY(session.platform.messages.isEmpty());
}

void TestRecoveryOffer::everyPageComesBackByteForByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fromTheFile");
    QList<DocumentFixture> pages = documentFixtures();
    pages.append({"14 CR LF, 13 LF and 13 CR lines", mixedLineEndings()});
    // The first record takes the file's bytes; one made after the file changed on the disk
    // copies the text instead.
    for (const bool fromTheFile : {true, false}) {
        for (const DocumentFixture &page : pages)
            QTest::addRow("%s, %s", page.name, fromTheFile ? "the file's bytes" : "a copy")
                << page.bytes << fromTheFile;
    }
}

void TestRecoveryOffer::everyPageComesBackByteForByte()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fromTheFile);
    // The page typed into and kept in a record, and the same page typed into the same way
    // and saved, which is what the restored page must save as.
    FileSession session;
    session.write(u"page.htm"_s, bytes);
    session.write(u"control.htm"_s, bytes);
    QVERIFY(session.open());
    openThroughDialog(session, session.path(u"page.htm"_s));
    if (!fromTheFile)
        session.window->recorder().fileChangedOnDisk(session.workspace().slot(1));
    editAtTheStart(session);
    show(session, 2);
    openThroughDialog(session, session.path(u"control.htm"_s));
    editAtTheStart(session);
    session.trigger("mnusave");
    show(session, 1);
    const QString folder = session.platform.stateDir;
    later(session, 2000);
    const QStringList records = recordFiles(folder);
    QCOMPARE(records.size(), 1);
    QCOMPARE(readRecord(records[0])->base.kind,
             fromTheFile ? RecordBase::Kind::FileBytes : RecordBase::Kind::Text);
    crash(session);
    leaveLockFile(folder, instanceOf(records[0]));

    session.platform.choiceAnswers.enqueue(0);
    QVERIFY(session.open());
    QVERIFY(startUpPromptsRan(session));
    QVERIFY(session.platform.messages.isEmpty());
    QCOMPARE(session.workspace().slot(1).filePath, session.path(u"page.htm"_s));
    session.trigger("mnusave");
    QVERIFY(session.platform.messages.isEmpty());
    QCOMPARE(session.read(u"page.htm"_s).toHex(' '), session.read(u"control.htm"_s).toHex(' '));
}

void TestRecoveryOffer::logoutKeepsTheLastTypingAndAsksNothing()
{
    FileSession session;
    session.write(u"page.htm"_s, "<P>the page</P>\r\n");
    QVERIFY(session.open());
    openThroughDialog(session, session.path(u"page.htm"_s));
    typeInto(session.box(1), u"Grüße "_s);
    later(session, 2000);
    // Typed just before the logout, too recent for a record of its own; and an untitled text
    // with no record yet at all.
    typeInto(session.box(1), u"und mehr "_s);
    show(session, 2);
    typeInto(session.box(2), u"untitled \u2713"_s);
    const QString folder = session.platform.stateDir;
    const qsizetype dialogs = session.platform.fileDialogs.size();

    // What the desktop's session manager asks of the program when the user logs out. The
    // clock stands still: only the logout itself can bring the records up to date.
    session.window->EndSession();
    QVERIFY(session.platform.messages.isEmpty());
    QVERIFY(session.platform.choices.isEmpty());
    QCOMPARE(session.platform.fileDialogs.size(), dialogs);
    QVERIFY(!session.window->isVisible());
    const QStringList records = recordFiles(folder);
    QCOMPARE(records.size(), 2);
    QCOMPARE(recordText(records[0]).value_or(u"?"_s), u"Grüße und mehr <P>the page</P>\n"_s);
    QCOMPARE(recordText(records[1]).value_or(u"?"_s), u"untitled \u2713"_s);
    QCOMPARE(session.read(u"page.htm"_s), QByteArray("<P>the page</P>\r\n"));

    // The next start offers both, as after a crash.
    session.window.reset();
    session.platform.choiceAnswers.enqueue(0);
    QVERIFY(session.open());
    QVERIFY(startUpPromptsRan(session));
    QCOMPARE(session.platform.choices.size(), 1);
    QCOMPARE(session.box(1).text(), u"Grüße und mehr <P>the page</P>\n"_s);
    QCOMPARE(session.workspace().slot(1).filePath, session.path(u"page.htm"_s));
    QCOMPARE(session.box(2).text(), u"untitled \u2713"_s);
}

void TestRecoveryOffer::discardOrEscape_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Discard deletes the records") << 1;
    QTest::newRow("Esc keeps them for the next start") << -1;
}

void TestRecoveryOffer::discardOrEscape()
{
    QFETCH(int, answer);
    FileSession session;
    QVERIFY(session.open());
    typeInto(session.box(1), u"kept text"_s);
    const QString folder = session.platform.stateDir;
    crash(session);
    const QStringList records = recordFiles(folder);

    session.platform.choiceAnswers.enqueue(answer);
    QVERIFY(session.open());
    QVERIFY(startUpPromptsRan(session));
    QCOMPARE(session.platform.choices.size(), 1);
    for (int n = 1; n <= 3; ++n) {
        QCOMPARE(session.box(n).length(), 0);
        QCOMPARE(session.workspace().slot(n).changeState, ChangeState::Empty);
    }
    QCOMPARE(recordFiles(folder), answer == 1 ? QStringList() : records);

    // The next start asks again only about what was kept.
    session.window.reset();
    if (answer == -1)
        session.platform.choiceAnswers.enqueue(-1);
    QVERIFY(session.open());
    QVERIFY(startUpPromptsRan(session));
    QCOMPARE(session.platform.choices.size(), answer == 1 ? 1 : 2);
    QVERIFY(session.platform.choiceAnswers.isEmpty());
}

void TestRecoveryOffer::recordsOfARunningProgramAreLeftAlone()
{
    FileSession running;
    QVERIFY(running.open());
    typeInto(running.box(1), u"still being typed"_s);
    later(running, 2000);
    const QStringList records = recordFiles(running.platform.stateDir);
    QCOMPARE(records.size(), 1);

    FileSession second;
    second.platform.stateDir = running.platform.stateDir;
    QVERIFY(second.open());
    QVERIFY(startUpPromptsRan(second));
    QVERIFY(second.platform.choices.isEmpty());
    QCOMPARE(recordFiles(running.platform.stateDir), records);
    QCOMPARE(second.box(1).length(), 0);
}

void TestRecoveryOffer::recordsBeyondTheFreeSlotsStay()
{
    FileSession session;
    const QString folder = session.platform.stateDir;
    // Two programs that went, two slots each: four records, three slots.
    QVERIFY(session.open());
    typeInto(session.box(1), u"first program, slot 1"_s);
    show(session, 3);
    typeInto(session.box(3), u"first program, slot 3"_s);
    crash(session);
    session.platform.choiceAnswers.enqueue(-1);
    QVERIFY(session.open());
    QVERIFY(startUpPromptsRan(session));
    session.platform.steadyNow += 10000;
    session.platform.now = session.platform.now.addSecs(60);
    typeInto(session.box(1), u"second program, slot 1"_s);
    show(session, 2);
    typeInto(session.box(2), u"second program, slot 2"_s);
    crash(session);
    QCOMPARE(recordFiles(folder).size(), 4);

    session.platform.choiceAnswers.enqueue(0);
    QVERIFY(session.open());
    QVERIFY(startUpPromptsRan(session));
    QCOMPARE(session.platform.choices.size(), 2);
    const QString later = u"2:06:09 PM 1/16/97"_s;
    QCOMPARE(session.platform.choices[1].text,
             recoveryQuestion({recoveryLine({}, When), recoveryLine({}, When),
                               recoveryLine({}, later), recoveryLine({}, later)},
                              4, 3));
    // In order: the program that went first, by slot, into the free slots in order.
    QCOMPARE(session.box(1).text(), u"first program, slot 1"_s);
    QCOMPARE(session.box(2).text(), u"first program, slot 3"_s);
    QCOMPARE(session.box(3).text(), u"second program, slot 1"_s);
    // The fourth waits for a start with room.
    QStringList left;
    for (const QString &path : recordFiles(folder))
        left << recordText(path).value_or(u"?"_s);
    QVERIFY2(left.contains(u"second program, slot 2"_s), qPrintable(left.join(u" | "_s)));
    QCOMPARE(left.size(), 4);
}

void TestRecoveryOffer::damagedRecord_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("why");
    QTest::addColumn<bool>("namedByItsFile");
    QTest::newRow("cut short in its header") << u"cut"_s << u"It was cut short."_s << false;
    QTest::newRow("a byte of its batch changed") << u"batch"_s << u"It is damaged."_s << false;
    QTest::newRow("a byte of the file's bytes it holds changed")
        << u"file bytes"_s << u"Its text is damaged."_s << true;
}

void TestRecoveryOffer::damagedRecord()
{
    QFETCH(QString, damage);
    QFETCH(QString, why);
    QFETCH(bool, namedByItsFile);
    FileSession session;
    session.write(u"page.htm"_s, "<P>the page as it was opened</P>\r\n");
    QVERIFY(session.open());
    openThroughDialog(session, session.path(u"page.htm"_s));
    typeInto(session.box(1), u"damaged "_s);
    show(session, 2);
    typeInto(session.box(2), u"sound"_s);
    const QString folder = session.platform.stateDir;
    crash(session);
    const QStringList records = recordFiles(folder);
    QCOMPARE(records.size(), 2);
    const QString damaged = records[0].endsWith(u"-1"_s) ? records[0] : records[1];
    QByteArray bytes = fileBytes(damaged);
    if (damage == u"cut")
        bytes.truncate(30);
    else if (damage == u"batch")
        bytes[bytes.size() - 20] = char(bytes[bytes.size() - 20] ^ 4);
    else
        bytes[bytes.indexOf("the page") + 4] = 'P';
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    session.platform.messageAnswers.enqueue(MessageAnswer::Ok);
    session.platform.choiceAnswers.enqueue(0);
    QVERIFY(session.open());
    QVERIFY(startUpPromptsRan(session));
    const QString moved = folder + u"/damaged-"_s + QFileInfo(damaged).fileName().mid(7);
    const QString name = namedByItsFile ? recoveryLine(session.path(u"page.htm"_s), When) : damaged;
    QCOMPARE(session.platform.messages.size(), 1);
    QCOMPARE(
        session.platform.messages[0].text,
        damagedRecordsReport({name + u": "_s + why + u" It was moved to "_s + moved + u"."_s}));
    // Only the sound one is offered, and nothing of the damaged one is applied.
    QCOMPARE(session.platform.choices.size(), 1);
    QCOMPARE(session.platform.choices[0].text, recoveryQuestion({recoveryLine({}, When)}, 1, 3));
    QCOMPARE(session.box(1).text(), u"sound"_s);
    QCOMPARE(session.box(2).length(), 0);
    QVERIFY(QFileInfo::exists(moved));
    QCOMPARE(fileBytes(moved), bytes);

    // The damaged one is never offered or reported again; the sound one, restored and left
    // unsaved, is offered again.
    session.window.reset();
    session.platform.choiceAnswers.enqueue(-1);
    QVERIFY(session.open());
    QVERIFY(startUpPromptsRan(session));
    QCOMPARE(session.platform.messages.size(), 1);
    QCOMPARE(session.platform.choices.size(), 2);
    QCOMPARE(session.platform.choices[1].text, session.platform.choices[0].text);
}

QTEST_MAIN(TestRecoveryOffer)
#include "tst_recovery_offer.moc"
