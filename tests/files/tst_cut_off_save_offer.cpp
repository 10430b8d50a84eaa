/*
 * Kills a save while it writes a page in place and checks what the following starts make of the
 * backup copy it left. Each test gives the page a second name, lets startSaveThatStops run to a
 * chosen byte count, kills that process, then opens the session and reads the scripted platform's
 * messages. A page that is part new and part old leads to a question. A page that is wholly old or
 * wholly new leads to silent removal of the copy and its note.
 */
#include "file_session.h"
#include "files/cut_off_save_offer.h"
#include "files/write_backup.h"
#include "recovery_files.h"
#include "stopped_save.h"
#include "text/content_hash.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestCutOffSaveOffer : public QObject
{
    Q_OBJECT
private slots:
    void aPageTornByACutOffSaveIsOfferedBack();
    void copiesOfWholePagesGoWithoutAWord_data();
    void copiesOfWholePagesGoWithoutAWord();
};

namespace {

// Each line is 69 bytes: 3 + 60 + 4, and 2 for CR LF. So 4000 lines make 276,000 bytes and 4100
// make 282,900.
QByteArray linesOf(char letter, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "<P>" + QByteArray(60, letter) + "</P>\r\n";
    return bytes;
}

// The page, with a second name so that a save writes it in place, after a copy to folder.
QString hardLinkedPage(FileSession &session, const QByteArray &bytes)
{
    session.write(u"page.htm"_s, bytes);
    ::link(QFile::encodeName(session.path(u"page.htm"_s)).constData(),
           QFile::encodeName(session.path(u"link.htm"_s)).constData());
    return session.path(u"page.htm"_s);
}

FileWriteOptions inPlaceTo(const QString &folder, const QByteArray &bytes)
{
    FileWriteOptions options;
    options.backupDirectory = folder;
    // Captures bytes by value, since the callback is called after this function has returned. It
    // gives the size and hash of the new content.
    options.contentBeforeInPlace = [bytes] {
        return std::optional(FileContent{bytes.size(), contentHash(bytes)});
    };
    return options;
}

// The copies in folder and their notes.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList({u"*.backup-*"_s}, QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

void TestCutOffSaveOffer::aPageTornByACutOffSaveIsOfferedBack()
{
    FileSession session;
    const QString folder = session.platform.stateDir;
    const QByteArray old = linesOf('o', 4000), typed = linesOf('n', 4100);
    const QString page = hardLinkedPage(session, old);
    // Killed half way through writing the page in place: half new, half old.
    pid_t save = startSaveThatStops(page, typed, typed.size() / 2, inPlaceTo(folder, typed));
    // Takes save by reference and reads it when the scope ends, so a check that fails early still
    // ends the process.
    const auto ending = qScopeGuard([&] { killSave(save); });
    QVERIFY(save > 0);
    // Half of 282,900 is 141,450 bytes, which is 2050 whole new lines; 1950 old lines follow, and
    // the length is still the old page's.
    QCOMPARE(session.read(u"page.htm"_s),
             typed.first(typed.size() / 2) + old.sliced(typed.size() / 2));

    // While that save still runs, a start leaves its copy alone.
    QVERIFY(session.open());
    QVERIFY(startUpPromptsRan(session));
    QCOMPARE(session.platform.messages.size(), 0);
    QCOMPARE(filesIn(folder).size(), 2);
    session.window.reset();
    killSave(save);
    save = -1;
    // The copy's name ends in a dash and six characters. The note's does not, so one of the two
    // files remains.
    const QStringList copies = filesIn(folder).filter(QRegularExpression(u"-......$"_s));
    QCOMPARE(copies.size(), 1);
    const QString copy = QDir(folder).filePath(copies[0]);

    // No: the page and its copy stay, and the next start asks again.
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        session.platform.messages.clear();
        session.platform.messageAnswers << answer;
        QVERIFY(session.open());
        QVERIFY(startUpPromptsRan(session));
        QCOMPARE(session.platform.messages.size(), 1);
        QCOMPARE(session.platform.messages[0].text, cutOffSaveQuestion(page, copy));
        QCOMPARE(session.platform.messages[0].style,
                 MessageStyle::YesNo | MessageStyle::IconExclamation);
        session.window.reset();
    }
    // Yes put the old page back, and only then went the copy and its note.
    QVERIFY(session.read(u"page.htm"_s) == old);
    // The second name shows the old text too, so the page was put back in place. A new file moved
    // over page.htm would have left the torn bytes under link.htm.
    QVERIFY(session.read(u"link.htm"_s) == old);
    QCOMPARE(filesIn(folder), QStringList());
    session.platform.messages.clear();
    QVERIFY(session.open());
    QVERIFY(startUpPromptsRan(session));
    QCOMPARE(session.platform.messages.size(), 0);
}

void TestCutOffSaveOffer::copiesOfWholePagesGoWithoutAWord_data()
{
    QTest::addColumn<bool>("finished");
    QTest::newRow("the save was cut off before it wrote anything") << false;
    QTest::newRow("the save had written everything, and not yet removed the copy") << true;
}

void TestCutOffSaveOffer::copiesOfWholePagesGoWithoutAWord()
{
    QFETCH(bool, finished);
    FileSession session;
    const QString folder = session.platform.stateDir;
    const QByteArray old = linesOf('o', 100), typed = linesOf('n', 120);
    const QString page = hardLinkedPage(session, old);
    // A stop at 0 bytes leaves the 100 old lines whole; a stop at typed.size() leaves all 120 new
    // ones.
    pid_t save =
        startSaveThatStops(page, typed, finished ? typed.size() : 0, inPlaceTo(folder, typed));
    const auto ending = qScopeGuard([&] { killSave(save); });
    QVERIFY(save > 0);
    killSave(save);
    save = -1;
    QCOMPARE(filesIn(folder).size(), 2);
    QVERIFY(session.read(u"page.htm"_s) == (finished ? typed : old));

    QVERIFY(session.open());
    QVERIFY(startUpPromptsRan(session));
    QCOMPARE(session.platform.messages.size(), 0);
    QCOMPARE(filesIn(folder), QStringList());
}

QTEST_MAIN(TestCutOffSaveOffer)
#include "tst_cut_off_save_offer.moc"
