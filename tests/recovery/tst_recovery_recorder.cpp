/*
 * Runs an editor session against scripted dialogs and checks what its recovery recorder leaves in
 * the state folder. A typical test types into box 1, lets time pass with later(), then reads the
 * record files back and compares the text they give with what was typed. Answers to messages and
 * file dialogs are queued on the session's platform before the step that asks for them. The checks
 * cover when a record is written and how large it grows, what it starts from, when it is removed
 * and what a full disk does to it.
 */
#include "core/prompt_queue.h"
#include "file_session.h"
#include "files/external_changes.h"
#include "recovery/recovery_recorder.h"
#include "recovery_files.h"
#include "text/content_hash.h"

#include <QDir>
#include <QKeyEvent>
#include <QTest>
#include <sys/mount.h>

using namespace Qt::StringLiterals;

namespace {

QString stateFolder(const FileSession &session)
{
    return session.platform.stateDir;
}

// The text of the only record in the state folder, or a marker that there is none.
QString onlyRecordText(const FileSession &session)
{
    const QStringList records = recordFiles(stateFolder(session));
    // A wrong count comes back as text instead of failing here, so the caller's QCOMPARE prints
    // it: two records give "<2 records>".
    if (records.size() != 1)
        return u"<%1 records>"_s.arg(records.size());
    return recordText(records[0]).value_or(u"<unreadable record>"_s);
}

void openThroughDialog(FileSession &session, const QString &path)
{
    // The answer has to be queued first; the dialog is asked for while the menu item is being
    // triggered.
    session.platform.answerFileDialog(path);
    session.trigger("mnuopen");
}

// A small tmpfs on folder for the life of the object (needs root; mounted() says whether).
class SmallDisk
{
public:
    // The mount hides whatever the folder held, so the object has to exist before anything that
    // should land on the small disk is written. The size is in tmpfs option syntax: "64k" gives
    // "size=64k,mode=0700".
    SmallDisk(const QString &folder, const char *size) : folder_(folder)
    {
        const QByteArray options = QByteArray("size=") + size + ",mode=0700";
        mounted_ = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                           options.constData()) == 0;
    }
    ~SmallDisk()
    {
        // MNT_DETACH takes the disk out of the folder even while files on it are still open. A
        // plain unmount would fail as busy then, and the session that uses the disk outlives this
        // object.
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    QString folder_;
    bool mounted_ = false;
};

// Fills what is left of the disk under path with one file.
void fill(const QString &path)
{
    // The file stays behind when the function returns, so the room is taken until a test removes
    // it.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QByteArray block(4096, 'x');
    // QFile buffers what it is given, so write alone can report success on a full disk; flush in
    // the condition makes the lack of room show and ends the loop.
    while (file.write(block) == block.size() && file.flush()) {
    }
}

} // namespace

// Qt Test runs each private slot as a test, and one with a partner ending in _data once for every
// row the partner adds. Each test builds its own FileSession, so no row depends on what another
// one left.
class TestRecoveryRecorder : public QObject
{
    Q_OBJECT
private slots:
    void noRecordBeforeThePauseOneAfterIt();
    void whileTypingGoesOnTheRecordsAreFewAndRecent();
    void aRecordCostsTheEditsNotThePage();
    void recordGoesWhenTheTextIsSavedOrThrownAway_data();
    void recordGoesWhenTheTextIsSavedOrThrownAway();
    void afterASaveTheFileIsTheStartOnlyIfItReadsAsTheText_data();
    void afterASaveTheFileIsTheStartOnlyIfItReadsAsTheText();
    void fileChangedOnDiskKeepsTheRecordWhole_data();
    void fileChangedOnDiskKeepsTheRecordWhole();
    void editsThatOutgrowTheTextAreCompacted();
    void aFullDiskIsToldOnceAndRecordingResumes_data();
    void aFullDiskIsToldOnceAndRecordingResumes();
};

void TestRecoveryRecorder::noRecordBeforeThePauseOneAfterIt()
{
    FileSession session;
    QVERIFY(session.open());
    typeInto(session.box(1), u"Grüße"_s);
    // One millisecond short of the pause and then exactly on it: this pins the limit from both
    // sides.
    later(session, RecordSchedule::PauseMs - 1);
    QCOMPARE(recordFiles(stateFolder(session)).size(), 0);
    later(session, 1);
    QCOMPARE(onlyRecordText(session), u"Grüße"_s);
    const QFileInfo info(recordFiles(stateFolder(session)).value(0));
    // The owner's read and write bits are masked out, so any bit that is left, such as read for
    // the group, makes the comparison fail.
    QCOMPARE(info.permissions() &
                 ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());
    QCOMPARE(QFileInfo(stateFolder(session)).permissions() & QFile::ReadOther,
             QFile::Permissions());
    // Nothing new, nothing written.
    const qint64 written = session.window->recorder().bytesWritten();
    later(session, 10000);
    QCOMPARE(session.window->recorder().bytesWritten(), written);
}

void TestRecoveryRecorder::whileTypingGoesOnTheRecordsAreFewAndRecent()
{
    FileSession session;
    QVERIFY(session.open());
    // A key every 100 ms for 10 s; at every moment the record holds every key older than
    // the longest wait.
    const QString typed = QString(100, u'k');
    for (int key = 0; key < typed.size(); ++key) {
        QTest::keyClick(&session.box(1), 'k');
        later(session, 100);
        // The keys are typed at 0, 100, 200 ms and so on, and now is 100 ms after the latest. When
        // now equals LongestWaitMs, the key typed at 0 has to be held: 0 / 100 + 1 = 1. One step
        // earlier it is -100 / 100 + 1 = 0, and max cuts off the negative counts before that.
        const qint64 now = (key + 1) * 100;
        const qsizetype mustHold =
            std::max<qint64>(0, (now - RecordSchedule::LongestWaitMs) / 100 + 1);
        const QStringList records = recordFiles(stateFolder(session));
        // No record yet counts as no keys held, which passes while mustHold is 0. An unreadable
        // one reads as "?", which is no start of the typed text and so fails.
        const QString held =
            records.isEmpty() ? QString() : recordText(records[0]).value_or(u"?"_s);
        QVERIFY2(held.size() >= mustHold && typed.startsWith(held),
                 qPrintable(u"at %1 ms the record holds %2 keys"_s.arg(now).arg(held.size())));
    }
    const std::optional<ParsedRecord> record = readRecord(recordFiles(stateFolder(session))[0]);
    QVERIFY(record);
    // One batch for each key would make 100; the bounds show that the recorder gathers keys while
    // the typing goes on.
    QVERIFY2(record->batches >= 5 && record->batches <= 6,
             qPrintable(QString::number(record->batches)));
}

void TestRecoveryRecorder::aRecordCostsTheEditsNotThePage()
{
    FileSession session;
    QByteArray page;
    while (page.size() < 2 * 1024 * 1024)
        page += "<P>A line of the page, as long as most lines are in a page.</P>\r\n";
    session.write(u"big.htm"_s, page);
    QVERIFY(session.open());
    // Opened from disk, so that the slot has a file whose bytes the record can start from.
    openThroughDialog(session, session.path(u"big.htm"_s));
    EditorBox &box = session.box(1);
    RecoveryRecorder &recorder = session.window->recorder();
    // The first record starts from the file's own bytes, once; each later one holds the
    // edits since the one before, a few hundred bytes, none of the page.
    box.setSelection(1000, 0);
    typeInto(box, u"typed"_s);
    later(session, RecordSchedule::PauseMs);
    const qint64 first = recorder.bytesWritten();
    // More than the page, because the record holds all of its bytes; less than 1000 over, because
    // five typed characters and the record's own data are all that is added.
    QVERIFY2(first > page.size() && first < page.size() + 1000, qPrintable(QString::number(first)));
    // The places jump back and forth so that the edits cannot merge into one run of typing.
    for (const int at : {500000, 20, 1500000}) {
        box.setSelection(at, 0);
        typeInto(box, u"more"_s);
        later(session, RecordSchedule::PauseMs);
    }
    QVERIFY2(recorder.bytesWritten() - first < 1000,
             qPrintable(QString::number(recorder.bytesWritten() - first)));
    const std::optional<ParsedRecord> record = readRecord(recordFiles(stateFolder(session))[0]);
    QVERIFY(record);
    QCOMPARE(record->base.kind, RecordBase::Kind::FileBytes);
    // One batch for "typed" and one for each of the three "more", as a pause follows each.
    QCOMPARE(record->batches, 4);
    // Whatever happens to the page later, the record holds the text.
    session.write(u"big.htm"_s, "gone");
    QCOMPARE(onlyRecordText(session), box.text());
}

void TestRecoveryRecorder::recordGoesWhenTheTextIsSavedOrThrownAway_data()
{
    // The action picks the branch the test takes; kept tells whether the record is still there
    // afterwards.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("kept");
    QTest::newRow("Save") << u"save"_s << false;
    QTest::newRow("Save As of an untitled slot") << u"save as"_s << false;
    QTest::newRow("New, its question answered No") << u"new"_s << false;
    QTest::newRow("Open, its question answered No") << u"open"_s << false;
    QTest::newRow("Exit, its question answered No") << u"exit"_s << false;
    QTest::newRow("the text deleted to nothing") << u"delete all"_s << false;
    QTest::newRow("kept: Open answered No, then its dialog cancelled")
        << u"open cancelled"_s << true;
    QTest::newRow("kept: Exit cancelled") << u"exit cancelled"_s << true;
    QTest::newRow("kept: Save that the user stops") << u"save stopped"_s << true;
}

void TestRecoveryRecorder::recordGoesWhenTheTextIsSavedOrThrownAway()
{
    QFETCH(QString, action);
    QFETCH(bool, kept);
    FileSession session;
    session.write(u"page.htm"_s, "<P>page</P>\r\n");
    QVERIFY(session.open());
    ScriptedPlatform &platform = session.platform;
    // Only these two need a slot that already has a file. In the other rows the slot stays
    // untitled, which is what Save As is tested on.
    if (action == u"save" || action == u"save stopped")
        openThroughDialog(session, session.path(u"page.htm"_s));
    typeInto(session.box(1), u"typed "_s);
    later(session, RecordSchedule::PauseMs);
    // Without a record at this point, finding none after the action would prove nothing.
    QCOMPARE(recordFiles(stateFolder(session)).size(), 1);

    if (action == u"save") {
        session.trigger("mnusave");
    } else if (action == u"save stopped") {
        // Another program changed the page, and the user says No to writing over it.
        session.write(u"page.htm"_s, "<P>theirs</P>\r\n");
        // No stops the save, so the typed text is still only in the box and its record has to
        // stay.
        platform.messageAnswers.enqueue(MessageAnswer::No);
        session.trigger("mnusave");
    } else if (action == u"save as") {
        platform.answerFileDialog(session.path(u"new.htm"_s));
        session.trigger("mnusaveas");
    } else if (action == u"new") {
        platform.messageAnswers.enqueue(MessageAnswer::No);
        session.trigger("mnunew");
    } else if (action == u"open" || action == u"open cancelled") {
        // Two things are asked in turn: the message about the unsaved text, then the file dialog.
        // Only a file picked in the second throws the text away; after a cancelled dialog the box
        // still holds it.
        platform.messageAnswers.enqueue(MessageAnswer::No);
        if (action == u"open")
            platform.answerFileDialog(session.path(u"page.htm"_s));
        else
            platform.cancelFileDialog();
        session.trigger("mnuopen");
    } else if (action == u"exit" || action == u"exit cancelled") {
        // No lets the program end without saving; Cancel keeps it running, and the count of
        // endProgramCalls tells the two apart.
        platform.messageAnswers.enqueue(action == u"exit" ? MessageAnswer::No
                                                          : MessageAnswer::Cancel);
        session.trigger("mnuexit");
        QCOMPARE(platform.endProgramCalls, action == u"exit" ? 1 : 0);
    } else if (action == u"delete all") {
        session.box(1).setSelection(0, session.box(1).length());
        QTest::keyClick(&session.box(1), Qt::Key_Delete);
        // Deleting is an edit like any other, so the recorder gets its pause before the record is
        // looked for.
        later(session, RecordSchedule::PauseMs);
    }
    // No more time is given: the record has to be gone, or kept, without a further pause.
    later(session, 0);
    // An answer left in a queue means that a question was never asked, and the row would then pass
    // without testing its case.
    QVERIFY(platform.messageAnswers.isEmpty() && platform.fileDialogAnswers.isEmpty());
    QCOMPARE(recordFiles(stateFolder(session)).size(), kept ? 1 : 0);
    if (kept)
        QCOMPARE(onlyRecordText(session), session.box(1).text());
}

void TestRecoveryRecorder::afterASaveTheFileIsTheStartOnlyIfItReadsAsTheText_data()
{
    // Both rows write "abc\r\n", which reads back as "abc\n". That equals the first row's text but
    // not the second's "abc", so only the first record may start from the file.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("fromTheFile");
    QTest::newRow("its own line break at the end: the file reads as the text")
        << u"abc\n"_s << true;
    // Saving adds a line break that the text does not hold: the file reads as another text.
    QTest::newRow("a line break added by the save: a copy of the text") << u"abc"_s << false;
}

void TestRecoveryRecorder::afterASaveTheFileIsTheStartOnlyIfItReadsAsTheText()
{
    QFETCH(QString, typed);
    QFETCH(bool, fromTheFile);
    FileSession session;
    QVERIFY(session.open());
    EditorBox &box = session.box(1);
    box.replaceSelection(typed);
    session.platform.answerFileDialog(session.path(u"saved.htm"_s));
    session.trigger("mnusaveas");
    // The file is the same in both rows, so a difference in the record's base can come only from
    // the text in the box.
    QCOMPARE(session.read(u"saved.htm"_s), QByteArray("abc\r\n"));
    box.setSelection(0, 0);
    typeInto(box, u"x"_s);
    later(session, RecordSchedule::PauseMs);
    const std::optional<ParsedRecord> record = readRecord(recordFiles(stateFolder(session))[0]);
    QVERIFY(record);
    QCOMPARE(record->base.kind, fromTheFile ? RecordBase::Kind::FileBytes : RecordBase::Kind::Text);
    // Whichever base was chosen, the record has to give the box's text, without the line break
    // that the save added.
    QCOMPARE(onlyRecordText(session), u"x"_s + typed);
}

void TestRecoveryRecorder::fileChangedOnDiskKeepsTheRecordWhole_data()
{
    // The first column decides whether a record already exists when the other program writes; the
    // second is what it writes.
    QTest::addColumn<bool>("beforeTheFirstRecord");
    QTest::addColumn<QByteArray>("other");
    const QByteArray longer = "<P>someone else's longer page</P>\r\n";
    // Of the same size, it differs only in its bytes' check value.
    const QByteArray sameSize = "<P>MINE</P>\r\n";
    QTest::newRow("changed before the first record: a copy of the text") << true << longer;
    QTest::newRow("changed to the same size before the first record") << true << sameSize;
    QTest::newRow("changed after the first record: it holds the old bytes") << false << longer;
}

void TestRecoveryRecorder::fileChangedOnDiskKeepsTheRecordWhole()
{
    QFETCH(bool, beforeTheFirstRecord);
    QFETCH(QByteArray, other);
    FileSession session;
    session.write(u"page.htm"_s, "<P>mine</P>\r\n");
    QVERIFY(session.open());
    openThroughDialog(session, session.path(u"page.htm"_s));
    EditorBox &box = session.box(1);
    // This pause lets the recorder take the bytes of "mine" while the file still holds them.
    if (!beforeTheFirstRecord) {
        typeInto(box, u"a"_s);
        later(session, RecordSchedule::PauseMs);
    }
    // Another program writes a page that is no longer the one the slot read. The window is
    // active, so the user hears of it too.
    session.platform.messageAnswers.enqueue(MessageAnswer::Ok);
    session.write(u"page.htm"_s, other);
    typeInto(box, u"b"_s);
    later(session, RecordSchedule::PauseMs);
    const std::optional<ParsedRecord> record = readRecord(recordFiles(stateFolder(session))[0]);
    QVERIFY(record);
    // A record begun after the change cannot use the file's bytes, as they no longer read as the
    // text, so it copies the text. One begun earlier already holds the old bytes and keeps them as
    // its base.
    QCOMPARE(record->base.kind,
             beforeTheFirstRecord ? RecordBase::Kind::Text : RecordBase::Kind::FileBytes);
    QCOMPARE(onlyRecordText(session), box.text());
    // The notice may come only once the event loop has run, so the check polls for it.
    QTRY_COMPARE(session.platform.messages.size(), 1);
    QCOMPARE(session.platform.messages[0].text,
             changedWhileEditedNotice(session.path(u"page.htm"_s)));
}

void TestRecoveryRecorder::editsThatOutgrowTheTextAreCompacted()
{
    FileSession session;
    QVERIFY(session.open());
    EditorBox &box = session.box(1);
    typeInto(box, u"start "_s);
    QString chunk;
    while (chunk.size() < 400 * 1024)
        chunk += u"A pasted line of a page, much like the lines of any page.\n"_s;
    // Pasted and deleted again twice: 1.6 MB of edits for a text of six characters.
    for (int round = 0; round < 2; ++round) {
        // The caret goes to the end, so the chunk follows "start " and the first six characters
        // are never touched.
        box.setSelection(box.length(), 0);
        box.replaceSelection(chunk);
        // Waiting the longest wait after each step has the insertion and the deletion recorded
        // separately; together in one wait they could cancel out before a record was written.
        later(session, RecordSchedule::LongestWaitMs);
        // Selects everything after the six characters of "start ", which is the whole chunk.
        box.setSelection(6, box.length() - 6);
        box.replaceSelection(QString());
        later(session, RecordSchedule::LongestWaitMs);
    }
    const QString record = recordFiles(stateFolder(session))[0];
    QCOMPARE(readRecord(record)->base.kind, RecordBase::Kind::Text);
    // One chunk alone is over 400,000 characters, so a file under 1000 bytes shows that the old
    // edits are gone from it.
    QVERIFY2(QFileInfo(record).size() < 1000,
             qPrintable(QString::number(QFileInfo(record).size())));
    QCOMPARE(onlyRecordText(session), u"start "_s);
}

void TestRecoveryRecorder::aFullDiskIsToldOnceAndRecordingResumes_data()
{
    // An opened page's record takes the file's bytes as they are read from it; the disk fills
    // up on the way, early for a small page and after many parts for a large one.
    QTest::addColumn<int>("pageBytes");
    // Room, once the disk is emptied again, for the whole text's record.
    QTest::addColumn<QByteArray>("diskSize");
    // No page bytes means that no file is opened. The 3 MB page gets a larger disk because its
    // record could never fit into 64k, even after the filler is removed.
    QTest::newRow("untitled") << 0 << "64k"_ba;
    QTest::newRow("a small page opened") << 1000 << "64k"_ba;
    QTest::newRow("a page of 3 MB opened") << 3 * 1024 * 1024 << "16m"_ba;
}

void TestRecoveryRecorder::aFullDiskIsToldOnceAndRecordingResumes()
{
    QFETCH(int, pageBytes);
    QFETCH(QByteArray, diskSize);
    FileSession session;
    // Mounted before the session opens, so that what it keeps in the state folder lands on the
    // small disk. Declared after the session, it is also destroyed before it.
    SmallDisk disk(session.state.path(), diskSize.constData());
    if (!disk.mounted())
        QSKIP("a tmpfs could not be mounted (needs root)");
    QVERIFY(session.open());
    QByteArray page;
    if (pageBytes > 0) {
        while (page.size() < pageBytes)
            page += "<P>A line of the page.</P>\r\n";
        session.write(u"page.htm"_s, page);
        openThroughDialog(session, session.path(u"page.htm"_s));
    }
    // The disk is filled only after the page is open, so it is the first record that meets the
    // lack of room.
    fill(session.state.path() + u"/filler"_s);
    session.platform.messageAnswers.enqueue(MessageAnswer::Ok);
    EditorBox &box = session.box(1);
    typeInto(box, u"first"_s);
    later(session, RecordSchedule::PauseMs);
    QTRY_COMPARE(session.platform.messages.size(), 1);
    QCOMPARE(session.platform.messages[0].text,
             recordingFailedNotice(stateFolder(session), u"No space left on device."_s));
    // The filler is the one file that may remain; the listing below includes hidden files so that
    // a leftover temporary file would be counted too.
    QCOMPARE(recordFiles(stateFolder(session)).size(), 0);
    // Nothing half-written is left behind, and typing on tells no more.
    QCOMPARE(QDir(stateFolder(session)).entryList(QDir::Files | QDir::Hidden).size(), 1);
    typeInto(box, u" second"_s);
    later(session, RecordSchedule::PauseMs);
    // Gives a second notice the chance to appear before the messages are counted.
    QCoreApplication::processEvents();
    QCOMPARE(session.platform.messages.size(), 1);
    // Room again: the next try writes the whole text.
    QFile::remove(session.state.path() + u"/filler"_s);
    later(session, RecoveryRecorder::RetryMs);
    // Only the start is compared, because in the rows with a page its text follows what was typed.
    QVERIFY(box.text().startsWith(u"first second"));
    QCOMPARE(onlyRecordText(session), box.text());
    // The page itself is as it was.
    QCOMPARE(session.read(u"page.htm"_s), page);
}

// The moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(TestRecoveryRecorder)
#include "tst_recovery_recorder.moc"
