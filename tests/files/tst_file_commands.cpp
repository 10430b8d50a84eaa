/*
 * Runs New, Open, Save, Save As and the recent items from the menu against real files in the
 * session's folder. A test writes its pages, opens the session, queues the answers for dialogs and
 * messages, triggers a command and then compares the bytes on disk, the box, the slot, the title
 * and the settings. Several tests depend on the slot remembering the format a page was read in,
 * since a save uses it again. Others cover failures, leftovers of cut-off saves, pages with a
 * second name, and the wait cursor, progress and Cancel during long work.
 */
#include "app/menu_bar.h"
#include "editor/editor_box.h"
#include "faulty_calls.h"
#include "file_session.h"
#include "files/file_commands.h"
#include "scratch_disk.h"

#include <QAction>
#include <QDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Opens path into the active slot through the Open dialog.
void openThroughDialog(FileSession &session, const QString &path)
{
    // Queued before the trigger, because the Open dialog is asked for while the command runs. With
    // unsaved text in the slot, an answer for that question has to be queued as well.
    session.platform.answerFileDialog(path);
    session.trigger("mnuopen");
}

// The caret to the end of box, then text typed there.
void typeAtEnd(EditorBox &box, const QString &text)
{
    // A selection of length 0 at the end replaces nothing. The text goes after the last line break
    // if the page ends in one, and so starts a new line.
    box.setSelection(box.length(), 0);
    box.replaceSelection(text);
}

} // namespace

class TestFileCommands : public QObject
{
    Q_OBJECT
private slots:
    void editedFileKeepsItsFormat();
    void saveAsOfAnUntitledSlot();
    void saveOfAnUntitledSlotCancelled();
    void saveAndNewLeaveTheRecentList();
    void recentListOrder();
    void saveAsFailures_data();
    void saveAsFailures();
    void saveOnAFullDiskKeepsTheOldFile();
    void unreadableDocument_data();
    void unreadableDocument();
    void characterTheEncodingCannotHold_data();
    void characterTheEncodingCannotHold();
    void openAndSaveRemoveWhatACutOffSaveLeft();
    void characterTheEncodingCannotHoldInAPageWrittenInPlace();
    void openAndSaveShowTheProgramAtWork();
    void openAndSaveShowTheirProgress();
    void cancelledOpenLeavesTheSlotAsItWas();
};

void TestFileCommands::editedFileKeepsItsFormat()
{
    // Windows-1252, LF, with a final line break: all three are kept for the edited text.
    FileSession session;
    // A lone E9 before a line break is not valid UTF-8; in Windows-1252 it is "é".
    session.write("page.htm", "caf\xE9\n");
    QVERIFY(session.open());
    openThroughDialog(session, session.path("page.htm"));
    QCOMPARE(session.box(1).text(), u"café\n"_s);
    // Both characters exist in Windows-1252: U+00FC is the byte FC and U+20AC the byte 80.
    typeAtEnd(session.box(1), u"\u00FC\n\u20AC"_s);
    QCOMPARE(session.workspace().ActiveSlot->changeState, ChangeState::Changed);
    session.trigger("mnusave");
    // The text in the box ends with the euro sign. The last "\n" is added by the save, because the
    // page ended in a line break when it was read.
    QCOMPARE(session.read("page.htm"), "caf\xE9\n\xFC\n\x80\n"_ba);
    QCOMPARE(session.workspace().ActiveSlot->changeState, ChangeState::Saved);
}

void TestFileCommands::saveAsOfAnUntitledSlot()
{
    FileSession session;
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    session.box(1).replaceSelection("<p>Hi</p>\nbye");
    const QString path = session.path("NEW.HTM");
    // The 2 is the filter pair chosen in the dialog, which the next Open is expected to start
    // with.
    session.platform.answerFileDialog(path, 2);
    session.trigger("mnusaveas");

    const FileDialogRequest &saveAs = session.platform.fileDialogs.at(0);
    QCOMPARE(saveAs.kind, FileDialogRequest::Kind::Save);
    // An untitled slot has no path to suggest, so the dialog starts with an empty name.
    QCOMPARE(saveAs.fileName, QString());
    QCOMPARE(saveAs.filter, u"HTML File (*.htm)|*.htm|All Files (*.*)|*.*"_s);
    QCOMPARE(saveAs.filterIndex, 1);
    QCOMPARE(saveAs.defaultExtension, u"htm"_s);
    QCOMPARE(saveAs.flags, 2);

    // A new document: CR LF, and one at the end.
    QCOMPARE(session.read("NEW.HTM"), "<p>Hi</p>\r\nbye\r\n"_ba);
    QCOMPARE(session.window->windowTitle(), u"NEW.HTM - Quillmark"_s);
    QCOMPARE(ws.ActiveSlot->changeState, ChangeState::Saved);
    QCOMPARE(ws.ActiveSlot->filePath, path);
    // The settings file keeps each value in quotes on a line of its own. The first is empty here,
    // and the path just saved follows it.
    QCOMPARE(fileBytes(session.settingsPath()), "\"\"\r\n\"" + path.toUtf8() + "\"\r\n");
    QVERIFY(menuOf(ws).recentItem(0)->isVisible());
    QCOMPARE(menuOf(ws).recentItem(0)->text(), "&1 " + path);

    // The next Open starts with that name and the filter pair chosen last.
    session.platform.cancelFileDialog();
    // Cancelled at once: the request is what matters, and it is recorded before the answer is
    // given.
    session.trigger("mnuopen");
    const FileDialogRequest &open = session.platform.fileDialogs.at(1);
    QCOMPARE(open.kind, FileDialogRequest::Kind::Open);
    QCOMPARE(open.fileName, path);
    QCOMPARE(open.filterIndex, 2);
    QCOMPARE(open.filter, u"HTML Files (*.htm;*.html)|*.htm;*.html|Text Files (*.txt)|*.txt|"
                          "All Files (*.*)|*.*"_s);
    QCOMPARE(open.defaultExtension, u"htm"_s);
    QCOMPARE(open.flags, 0x1004);
    // No line break at the end: the one the save added went to the file and not into the box, and
    // the cancelled Open changed nothing.
    QCOMPARE(session.box(1).text(), u"<p>Hi</p>\nbye"_s);
}

void TestFileCommands::saveOfAnUntitledSlotCancelled()
{
    FileSession session;
    QVERIFY(session.open());
    session.box(1).replaceSelection("text");
    session.platform.cancelFileDialog();
    session.trigger("mnusave");
    QCOMPARE(session.platform.fileDialogs.size(), 1);
    QCOMPARE(session.platform.fileDialogs[0].kind, FileDialogRequest::Kind::Save);
    QCOMPARE(session.workspace().ActiveSlot->changeState, ChangeState::Changed);
    QCOMPARE(session.window->windowTitle(), u"Untitled - Quillmark"_s);
    // Nothing at all in the session's folder: a cancelled save writes no page and no settings
    // either.
    QCOMPARE(session.entries(), QStringList());
}

void TestFileCommands::saveAndNewLeaveTheRecentList()
{
    FileSession session;
    session.write("a.htm", "a\n");
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    openThroughDialog(session, session.path("a.htm"));
    const QByteArray settings = fileBytes(session.settingsPath());
    QVERIFY(!settings.isEmpty());

    typeAtEnd(session.box(1), "b");
    session.trigger("mnusave");
    QCOMPARE(session.read("a.htm"), "a\nb\n"_ba);
    QCOMPARE(session.window->windowTitle(), u"a.htm - Quillmark"_s);

    session.trigger("mnunew");
    // The slot was saved just before, so New has nothing to ask about.
    QVERIFY(session.platform.messages.isEmpty());
    QCOMPARE(session.box(1).text(), QString());
    QCOMPARE(ws.ActiveSlot->filePath, QString());
    QCOMPARE(ws.ActiveSlot->changeState, ChangeState::Saved);
    QCOMPARE(session.window->windowTitle(), u"Untitled - Quillmark"_s);
    // Saving under the same path and starting a new page both leave the settings file byte for
    // byte the same.
    QCOMPARE(fileBytes(session.settingsPath()), settings);

    // The new document is written as new documents are, not as a.htm was.
    session.box(1).replaceSelection("x\ny");
    session.platform.answerFileDialog(session.path("b.htm"));
    session.trigger("mnusaveas");
    // CR LF here although a.htm had bare LF: New also resets the format the slot remembers.
    QCOMPARE(session.read("b.htm"), "x\r\ny\r\n"_ba);
}

void TestFileCommands::recentListOrder()
{
    FileSession session;
    for (const char *name : {"a.htm", "b.htm", "c.htm"})
        session.write(name, name);
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    const QString a = session.path("a.htm"), b = session.path("b.htm"), c = session.path("c.htm");
    openThroughDialog(session, a);
    openThroughDialog(session, b);
    openThroughDialog(session, a);
    // Opened in the order a, b, a. The second opening moves a to the top without a duplicate, so
    // the list is a, b and an empty place.
    QCOMPARE(QStringList(ws.RecentList.begin(), ws.RecentList.begin() + 3),
             QStringList({a, b, QString()}));
    QVERIFY(!menuOf(ws).recentItem(2)->isVisible());

    // Open from the list: item 1 opens b, and the next Open dialog starts there.
    menuOf(ws).recentItem(1)->trigger();
    // Each file holds its own name with no line break, so the text shows which file was opened.
    QCOMPARE(session.box(1).text(), u"b.htm"_s);
    QCOMPARE(ws.ActiveSlot->filePath, b);
    QCOMPARE(ws.ActiveSlot->changeState, ChangeState::Saved);
    QCOMPARE(session.window->windowTitle(), u"b.htm - Quillmark"_s);
    // A recent item shows no dialog, but still sets the name the next one starts with.
    QCOMPARE(ws.fileDialog.fileName, b);
    QCOMPARE(menuOf(ws).recentItem(0)->text(), "&1 " + b);
    QCOMPARE(menuOf(ws).recentItem(1)->text(), "&2 " + a);

    // Save As under a path already in the list moves it to the top as well.
    session.platform.answerFileDialog(c);
    session.trigger("mnusaveas");
    session.platform.answerFileDialog(a);
    // After c the list is c, b, a; after a it is a, c, b. The entry is moved from its old place,
    // not added again.
    session.trigger("mnusaveas");
    QCOMPARE(QStringList(ws.RecentList.begin(), ws.RecentList.begin() + 4),
             QStringList({a, c, b, QString()}));
    QVERIFY(session.platform.messages.isEmpty());
}

void TestFileCommands::saveAsFailures_data()
{
    // Each target fails for a different reason: it is a folder, it has a regular file where a
    // folder should be, or its folder is missing.
    QTest::addColumn<QString>("target");
    QTest::newRow("a folder chosen as the file") << u"folder"_s;
    QTest::newRow("a path through a regular file") << u"old.htm/new.htm"_s;
    QTest::newRow("a folder that does not exist") << u"none/new.htm"_s;
}

void TestFileCommands::saveAsFailures()
{
    QFETCH(QString, target);
    FileSession session;
    const QByteArray old = "<p>old</p>\r\n";
    session.write("old.htm", old);
    QVERIFY(QDir(session.home.path()).mkdir("folder"));
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    openThroughDialog(session, session.path("old.htm"));
    // old.htm ends in a line break, so the new text becomes a second line.
    typeAtEnd(session.box(1), "<p>new</p>");
    const QByteArray settings = fileBytes(session.settingsPath());
    // Taken just before the command, so that any file the failed save created or left behind would
    // show up.
    const QStringList entries = session.entries();

    session.platform.answerFileDialog(session.path(target));
    session.platform.messageAnswers << MessageAnswer::Ok;
    session.trigger("mnusaveas");

    QCOMPARE(session.platform.messages.size(), 1);
    const ScriptedPlatform::Message &message = session.platform.messages[0];
    // Only the start is compared, because the reason after it differs from row to row.
    QVERIFY2(message.text.startsWith("Cannot save the file " + session.path(target) + ".\r\r"),
             qPrintable(message.text));
    QCOMPARE(message.style, MessageStyle::Ok | MessageStyle::IconExclamation);
    // Nothing is lost and nothing claims to be saved.
    QCOMPARE(session.read("old.htm"), old);
    QCOMPARE(session.entries(), entries);
    QCOMPARE(ws.ActiveSlot->changeState, ChangeState::Changed);
    QCOMPARE(ws.ActiveSlot->filePath, session.path("old.htm"));
    QCOMPARE(session.window->windowTitle(), u"old.htm - Quillmark"_s);
    QCOMPARE(fileBytes(session.settingsPath()), settings);
    QCOMPARE(session.box(1).text(), u"<p>old</p>\n<p>new</p>"_s);
}

void TestFileCommands::saveOnAFullDiskKeepsTheOldFile()
{
    FileSession session;
    const QByteArray old = "<p>the good page</p>\r\n";
    session.write("page.htm", old);
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    openThroughDialog(session, session.path("page.htm"));
    // Larger than Qt's write buffer, so it goes to the disk in one write that comes back short.
    typeAtEnd(session.box(1), QString(200000, u'x'));
    const QStringList entries = session.entries();

    session.platform.messageAnswers << MessageAnswer::Ok;
    {
        FileSizeLimit full(4096);
        // Without a working limit the save would succeed and the test would prove nothing, so it
        // is skipped.
        if (!full.active())
            QSKIP("cannot limit the file size");
        session.trigger("mnusave");
    }
    QCOMPARE(session.platform.messages.size(), 1);
    QCOMPARE(session.platform.messages[0].text,
             "Cannot save the file " + session.path("page.htm") + ".\r\rFile too large.");
    QCOMPARE(session.read("page.htm"), old);
    // The part that was written before the limit has been cleared away again.
    QCOMPARE(session.entries(), entries);
    QCOMPARE(ws.ActiveSlot->changeState, ChangeState::Changed);

    // With room again the same command works.
    session.trigger("mnusave");
    // 22 old bytes, 200,000 typed ones and a final CR LF give 200,024.
    QCOMPARE(session.read("page.htm").size(), old.size() + 200000 + 2);
    QCOMPARE(ws.ActiveSlot->changeState, ChangeState::Saved);
}

void TestFileCommands::unreadableDocument_data()
{
    QTest::addColumn<bool>("fromList");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("recent entry whose file was deleted")
        << true << u"gone.htm"_s << u"The file does not exist."_s;
    QTest::newRow("Open of a file deleted meanwhile")
        << false << u"gone.htm"_s << u"The file does not exist."_s;
    QTest::newRow("Open of a folder") << false << u"folder"_s << u"It is a folder, not a file."_s;
    QTest::newRow("Open of a pipe") << false << u"pipe"_s << u"It is not a regular file."_s;
}

// The slot holds kept.htm with unsaved text when another path is opened and cannot be read. The
// failure must come after the question and still leave text, path, title and settings alone.
void TestFileCommands::unreadableDocument()
{
    QFETCH(bool, fromList);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    FileSession session;
    session.write("kept.htm", "<p>kept</p>\r\n");
    session.write("gone.htm", "soon gone");
    QVERIFY(QDir(session.home.path()).mkdir("folder"));
    // Opening a pipe for reading normally waits until something opens it for writing, and nothing
    // here does. The kind of file has to be noticed without such a wait, or the test would hang.
    QCOMPARE(mkfifo(QFile::encodeName(session.path("pipe")).constData(), 0600), 0);
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    // gone.htm first, then kept.htm, so that gone.htm is the recent item at index 1.
    openThroughDialog(session, session.path("gone.htm"));
    openThroughDialog(session, session.path("kept.htm"));
    typeAtEnd(session.box(1), "<p>typed</p>");
    // Deleted only now, as it had to exist to get into the recent list.
    QVERIFY(QFile::remove(session.path("gone.htm")));
    const QByteArray settings = fileBytes(session.settingsPath());

    session.platform.messageAnswers << MessageAnswer::No << MessageAnswer::Ok;
    if (fromList) {
        // Guards the set-up: item 1 must be the deleted page, or the wrong path would be tested.
        QCOMPARE(ws.RecentList[1], session.path(name));
        menuOf(ws).recentItem(1)->trigger();
    } else {
        openThroughDialog(session, session.path(name));
    }

    QCOMPARE(session.platform.messages.size(), 2);
    QCOMPARE(session.platform.messages[1].text,
             "Cannot open the file " + session.path(name) + ".\r\r" + reason);
    QCOMPARE(session.box(1).text(), u"<p>kept</p>\n<p>typed</p>"_s);
    QCOMPARE(ws.ActiveSlot->filePath, session.path("kept.htm"));
    QCOMPARE(ws.ActiveSlot->changeState, ChangeState::Changed);
    QCOMPARE(session.window->windowTitle(), u"kept.htm - Quillmark"_s);
    // The settings are not rewritten: a page that cannot be opened is neither moved up nor dropped
    // from the list stored there.
    QCOMPARE(fileBytes(session.settingsPath()), settings);
}

void TestFileCommands::characterTheEncodingCannotHold_data()
{
    // lacks is the part of the question that names the character set, the character and its place.
    // asUtf8 is the page after a Yes, without the CR LF the save adds at the end.
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("lacks");
    QTest::addColumn<QByteArray>("asUtf8");
    QTest::newRow("Windows-1252")
        << "caf\xE9\r\n"_ba << u"x\u0151"_s
        << u"Windows-1252 character set, which cannot hold the character \"\u0151\" (U+0151) "
           "at line 2, column 2"_s
        << "caf\xC3\xA9\r\nx\xC5\x91"_ba;
    QTest::newRow("a declared set")
        << "<meta charset=koi8-r>\r\n\xF0\xD2\xC9\r\n"_ba << u"x\u20AC"_s
        << u"KOI8-R character set, which cannot hold the character \"\u20AC\" (U+20AC) at "
           "line 3, column 2"_s
        << "<meta charset=koi8-r>\r\n\xD0\x9F\xD1\x80\xD0\xB8\r\nx\xE2\x82\xAC"_ba;
}

void TestFileCommands::characterTheEncodingCannotHold()
{
    QFETCH(QByteArray, old);
    QFETCH(QString, typed);
    QFETCH(QString, lacks);
    QFETCH(QByteArray, asUtf8);
    FileSession session;
    session.write("page.htm", old);
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    openThroughDialog(session, session.path("page.htm"));
    typeAtEnd(session.box(1), typed);

    // No: nothing is written, and certainly no "?".
    session.platform.messageAnswers << MessageAnswer::No;
    session.trigger("mnusave");
    QCOMPARE(session.platform.messages.size(), 1);
    QCOMPARE(session.platform.messages[0].text,
             "The file " + session.path("page.htm") + u" is stored in the "_s + lacks +
                 u".\r\rDo you want to save the file as UTF-8 instead?"_s);
    QCOMPARE(session.platform.messages[0].style,
             MessageStyle::YesNo | MessageStyle::IconExclamation);
    QCOMPARE(session.read("page.htm"), old);
    QCOMPARE(ws.ActiveSlot->changeState, ChangeState::Changed);
    // No hidden working file is left beside the page after the No.
    QVERIFY(session.entries().filter(u"quillmark-save"_s).isEmpty());

    // Yes: the page is written as UTF-8, and stays UTF-8 from then on.
    session.platform.messageAnswers << MessageAnswer::Yes;
    session.trigger("mnusave");
    QCOMPARE(session.read("page.htm"), asUtf8 + "\r\n");
    QCOMPARE(ws.ActiveSlot->changeState, ChangeState::Saved);
    // The last line in the box has no break after it, so this character joins the "x" line. It is
    // one that Windows-1252 lacks, and it would bring the question back if the slot had not
    // switched to UTF-8.
    typeAtEnd(session.box(1), u"\u0151"_s);
    session.trigger("mnusave");
    // Still the two messages from before: the third save asked nothing.
    QCOMPARE(session.platform.messages.size(), 2);
    QCOMPARE(session.read("page.htm"), asUtf8 + "\xC5\x91\r\n");
}

void TestFileCommands::openAndSaveRemoveWhatACutOffSaveLeft()
{
    // What a save killed half way leaves: its hidden file beside the page, no longer locked.
    FileSession session;
    session.write("page.htm", "<P>page</P>\r\n");
    session.write("other.htm", "<P>other</P>\r\n");
    // The name of the page is part of the hidden name, which is how a leftover is matched to its
    // page.
    const QString leftover = u".page.htm.quillmark-save-Ab12Cd"_s;
    const QString others = u".other.htm.quillmark-save-Ab12Cd"_s;
    session.write(leftover, "<P>half a p");
    session.write(others, "<P>half another");
    QVERIFY(session.open());
    openThroughDialog(session, session.path("page.htm"));
    // Opening page.htm removes its own leftover only. The one of other.htm stays, since that page
    // was not opened. "quillmark" is the session's settings folder.
    QCOMPARE(session.entries(), QStringList({others, "other.htm", "page.htm", "quillmark"}));

    // The Open has already removed the leftover, so it is put back to see that Save removes it
    // too.
    session.write(leftover, "<P>half a p");
    typeAtEnd(session.box(1), u"x"_s);
    session.trigger("mnusave");
    QCOMPARE(session.read("page.htm"), "<P>page</P>\r\nx\r\n"_ba);
    QCOMPARE(session.entries(), QStringList({others, "other.htm", "page.htm", "quillmark"}));
}

void TestFileCommands::characterTheEncodingCannotHoldInAPageWrittenInPlace()
{
    // A page with a second name is written in place: the character is found before the page
    // or its backup copy is touched.
    FileSession session;
    const QByteArray old = "caf\xE9\r\n";
    session.write("page.htm", old);
    // Two names for one file. Moving a new file over page.htm would split them, so such a page has
    // to be overwritten where it is, and an error found half way would already have damaged it.
    QCOMPARE(::link(QFile::encodeName(session.path("page.htm")).constData(),
                    QFile::encodeName(session.path("link.htm")).constData()),
             0);
    qputenv("XDG_STATE_HOME", QFile::encodeName(session.path("state")));
    QVERIFY(session.open());
    openThroughDialog(session, session.path("page.htm"));
    typeAtEnd(session.box(1), u"x\u0151"_s);
    session.platform.messageAnswers << MessageAnswer::No;
    session.trigger("mnusave");
    QCOMPARE(session.platform.messages.size(), 1);
    QVERIFY(session.platform.messages[0].text.contains(u"(U+0151) at line 2, column 2"_s));
    QCOMPARE(session.read("page.htm"), old);
    // The bytes are the same under both names, so the question came before anything was written.
    QCOMPARE(session.read("link.htm"), old);
    QCOMPARE(QDir(session.path("state/quillmark")).entryList(QDir::Files | QDir::Hidden),
             QStringList());
    QCOMPARE(session.workspace().ActiveSlot->changeState, ChangeState::Changed);

    session.platform.messageAnswers << MessageAnswer::Yes;
    session.trigger("mnusave");
    // Read through the second name: the new text is there only because the page was written in
    // place.
    QCOMPARE(session.read("link.htm"), "caf\xC3\xA9\r\nx\xC5\x91\r\n"_ba);
    QCOMPARE(QDir(session.path("state/quillmark")).entryList(QDir::Files | QDir::Hidden),
             QStringList());
    // The environment belongs to the whole process, not to this session, so the variable is
    // removed before the next test starts.
    qunsetenv("XDG_STATE_HOME");
}

void TestFileCommands::openAndSaveShowTheProgramAtWork()
{
    // The wait cursor while a page is read or written, and never under a question or report.
    FileSession session;
    session.write("page.htm", "caf\xE9\r\n");
    // 500 bytes, more than half of them zero. Opening such a file brings up a question, which
    // gives the test a message in the middle of an Open.
    session.write("binary.htm", QByteArray("\0\0\0\x01\x02", 5).repeated(100));
    QVERIFY(session.open());
    ScriptedPlatform &platform = session.platform;
    openThroughDialog(session, session.path("page.htm"));
    // busyShown counts how often the cursor was put up, busyCount how many are up now. One Open
    // raises the first to 1 and brings the second back to 0.
    QCOMPARE(platform.busyShown, 1);
    QCOMPARE(platform.busyCount, 0);
    typeAtEnd(session.box(1), u"x\u0151"_s);
    platform.messageAnswers << MessageAnswer::Yes;
    session.trigger("mnusave");
    QCOMPARE(session.read("page.htm"), "caf\xC3\xA9\r\nx\xC5\x91\r\n"_ba);
    // Only a lower limit is checked, as the save may put the cursor up again after the question
    // about UTF-8.
    QVERIFY(platform.busyShown >= 2);
    // Ok is for the report on the missing page, Yes for the question about the binary one. The
    // slot was just saved, so neither Open asks about unsaved text.
    platform.messageAnswers << MessageAnswer::Ok << MessageAnswer::Yes;
    openThroughDialog(session, session.path("missing.htm"));
    openThroughDialog(session, session.path("binary.htm"));
    // One message from the save and one from each of the two Opens.
    QCOMPARE(platform.messages.size(), 3);
    QCOMPARE(platform.busyCount, 0);
    QCOMPARE(platform.messagesWhileBusy, 0);
}

namespace {

// A page of many lines, size bytes long.
QByteArray largePage(qsizetype size)
{
    // The line is 27 bytes with its CR LF, and the rest is filled with "x". For 18,000,000 bytes
    // that is 666,666 lines and 18 letters, so the page does not end in a line break.
    return "<p>a line of the page</p>\r\n"_ba.repeated(size / 27).leftJustified(size, 'x');
}

} // namespace

void TestFileCommands::openAndSaveShowTheirProgress()
{
    // Every 4 MB or so, Cancel offered on Open only; and no command of the window runs in
    // the meantime, as a dialog that handles events could let one in.
    FileSession session;
    const QByteArray page = largePage(18'000'000);
    session.write("large.htm", page);
    QVERIFY(session.open());
    ScriptedPlatform &platform = session.platform;
    int fileDialogs = 0;
    // Runs at each progress report, and stays set for the Save further down, so both commands are
    // tried this way. A command let in would ask for a file or replace the text; the count of
    // dialogs taken just before shows that none was asked for.
    platform.onProgress = [&] {
        fileDialogs = int(platform.fileDialogs.size());
        session.trigger("mnuopen");
        session.trigger("mnunew");
        QCOMPARE(platform.fileDialogs.size(), fileDialogs);
        // Nor is the window closed under the command.
        QVERIFY(!session.window->close());
    };
    openThroughDialog(session, session.path("large.htm"));
    // Each CR LF is a single character in the box, so the length is the file's size less one for
    // each line.
    QCOMPARE(session.box(1).length(), page.size() - page.count('\n'));
    QCOMPARE(platform.progresses.size(), 1);
    const auto checkSteps = [](const ScriptedPlatform::Progress &progress, qint64 total) {
        QVERIFY(progress.ended);
        QCOMPARE(progress.total, total);
        // Upper and lower bounds rather than an exact count, since a report may come later than
        // the step that is due. What is fixed is that two reports lie at least one Step apart and
        // none goes past the total.
        QVERIFY(progress.done.size() >= 3);
        QVERIFY(progress.done.size() <= total / ProgressWhile::Step + 1);
        for (qsizetype i = 1; i < progress.done.size(); ++i)
            QVERIFY(progress.done[i] >= progress.done[i - 1] + ProgressWhile::Step);
        QVERIFY(progress.done.last() <= total);
    };
    checkSteps(platform.progresses[0], page.size());
    QVERIFY(platform.progresses[0].cancellable);
    QVERIFY(platform.progresses[0].label.contains(u"large.htm"_s));

    typeAtEnd(session.box(1), u"x"_s);
    session.trigger("mnusave");
    // The page did not end in a line break, so none is added after the typed "x".
    QCOMPARE(session.read("large.htm"), page + "x");
    QCOMPARE(platform.progresses.size(), 2);
    // A save counts its progress in characters of the box, an Open in bytes of the file. Here the
    // two totals differ by the number of lines.
    checkSteps(platform.progresses[1], session.box(1).length());
    QVERIFY(!platform.progresses[1].cancellable);
    QCOMPARE(platform.messages.size(), 0);
    QCOMPARE(platform.busyCount, 0);
}

void TestFileCommands::cancelledOpenLeavesTheSlotAsItWas()
{
    // Cancel pressed while a slow disk reads the page, with an edited page of another format
    // in the slot.
    FileSession session;
    // Windows-1252 with LF, while the large page has CR LF. If the cancelled Open had already set
    // the slot's format, the comparison below would show it.
    session.write("kept.htm", "caf\xE9\n<p>kept</p>\n");
    session.write("large.htm", largePage(20'000'000));
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    ScriptedPlatform &platform = session.platform;
    openThroughDialog(session, session.path("kept.htm"));
    typeAtEnd(session.box(1), u"<p>typed</p>"_s);
    // A reference to the live slot. What it holds now is therefore copied into locals before the
    // Open, or the checks would compare the slot with itself.
    const DocumentSlot &slot = *ws.ActiveSlot;
    const QString text = session.box(1).text().toString();
    const DocumentFormat format = slot.format;
    const FileStamp stamp = slot.stamp;
    const quint64 stampHash = slot.stampHash;
    const auto recent = ws.RecentList;
    // Installed after kept.htm was opened, so readCalls counts only the reads of large.htm.
    FaultyCalls calls;
    calls.readDelayMs = 30;
    ws.systemCalls = &calls;

    platform.cancelAtProgress = 2;
    // The one answer is for the unsaved text. A Cancel by the user is not reported as a failure,
    // so no second message is expected.
    platform.messageAnswers << MessageAnswer::No;
    openThroughDialog(session, session.path("large.htm"));
    QCOMPARE(platform.messages.size(), 1);
    // Opening kept.htm has recorded a progress of its own, so the large page's is at index 1.
    QCOMPARE(platform.progresses.size(), 2);
    QCOMPARE(platform.progresses[1].done.size(), 2);
    QVERIFY(platform.progresses[1].ended);
    // Read no further than to the Cancel.
    QCOMPARE(calls.readCalls, 2);
    QCOMPARE(session.box(1).text(), text);
    QCOMPARE(slot.filePath, session.path("kept.htm"));
    QCOMPARE(slot.changeState, ChangeState::Changed);
    QCOMPARE(slot.format.encoding, format.encoding);
    QCOMPARE(slot.format.lineEnding, format.lineEnding);
    QCOMPARE(slot.format.finalLineBreak, format.finalLineBreak);
    QVERIFY(slot.stamp == stamp);
    QCOMPARE(slot.stampHash, stampHash);
    // large.htm was never opened, so it is not in the recent list, not even further down.
    QVERIFY(ws.RecentList == recent);
    QCOMPARE(session.window->windowTitle(), u"kept.htm - Quillmark"_s);
    QCOMPARE(platform.busyCount, 0);
}

QTEST_MAIN(TestFileCommands)
#include "tst_file_commands.moc"
