/*
 * Checks how the browser path and the recent files travel between the settings file, the workspace
 * and the menu. The file holds one quoted value a line, the browser first and the recent paths
 * after it. ReadSettings fills the workspace and the menu from it; newly opened paths wait in
 * PendingRecent until WriteSettings merges them into the list the file holds at that moment, while
 * WriteSettingsPlain leaves them waiting. Most tests therefore compare all three places after a
 * command, and several rewrite the file in between to play a second window.
 */
#include "app/menu_bar.h"
#include "editor/editor_box.h"
#include "faulty_calls.h"
#include "file_session.h"
#include "files/settings_file.h"
#include "scratch_disk.h"
#include "text/settings_lines.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Copies the whole list, empty entries included, so that a test can also see gaps and the tenth
// entry, which the menu has no item for.
QStringList recentOf(const Workspace &ws)
{
    return QStringList(ws.RecentList.begin(), ws.RecentList.end());
}

// Each recent item as the menu shows it: its caption when visible, "-" when hidden.
QStringList itemsOf(Workspace &ws)
{
    QStringList items;
    // The menu has nine items while the list holds ten entries, so the last entry is never visible
    // here.
    for (int i = 0; i < MenuBar::RecentItems; ++i) {
        QAction *item = menuOf(ws).recentItem(i);
        items << (item->isVisible() ? item->text() : u"-"_s);
    }
    return items;
}

// Builds the expected file bytes: lines({"", "/A"}) gives a line with two quotes, then "/A" in
// quotes, each ended by CR LF. Quotes inside a value are not escaped, which matches how
// settingsValue reads them.
QByteArray lines(const QStringList &values)
{
    QByteArray bytes;
    for (const QString &value : values)
        bytes += '"' + value.toUtf8() + "\"\r\n";
    return bytes;
}

// Writes the settings file as another window, or another program, would.
void putSettings(const FileSession &session, const QByteArray &bytes)
{
    // A check that fails in this helper returns from the helper only; the calling test runs on,
    // already marked as failed.
    QVERIFY(QDir().mkpath(session.platform.systemDir));
    QFile file(session.settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Sets a browser through the real dialog. The file dialog's answer must be queued first, because
// it is used up while the clicks are being handled.
void chooseBrowser(FileSession &session, const QString &path)
{
    session.platform.answerFileDialog(path);
    // Queued before the trigger, since the trigger does not return while the modal dialog is open.
    // The timer fires inside the dialog's own event loop; started after the trigger, it would come
    // too late to click anything.
    QTimer::singleShot(0, [] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        dialog->findChild<QPushButton *>("Command1")->click();
        dialog->findChild<QPushButton *>("Command2")->click();
    });
    session.trigger("mnupagesetup");
}

} // namespace

// Apart from value() and merge(), which call one function on plain data, each test builds its own
// FileSession, so no settings carry over from one test to the next.
class TestSettingsFile : public QObject
{
    Q_OBJECT
private slots:
    void value_data();
    void value();
    void firstRun();
    void startUpReadsTheFile();
    void workedExample();
    void writePlainKeepsTheList();
    void merge_data();
    void merge();
    void anotherWindowsValuesAreKept();
    void openingWaitsForAWriteThatWorks();
    void writtenPathStaysWhenAnotherFollowsUnread();
    void readEdgeCases_data();
    void readEdgeCases();
    void garbageGivesNoMoreThanTenEntries_data();
    void garbageGivesNoMoreThanTenEntries();
    void lineBreakInAPathIsNeverWritten();
    void crTheFileHeldIsKept();
    void ampersandInAPathShowsAsItIs();
    void unwritableSettingsFile_data();
    void unwritableSettingsFile();
    void relativePathsAreMadeAbsolute();
};

// A value is what lies between the first and the last quote of the line. So a quote in the middle
// survives, text outside the outer pair is dropped, and a line with fewer than two quotes has an
// empty value.
void TestSettingsFile::value_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("value");
    QTest::newRow("quoted") << u"\"C:\\WEB\\A.HTM\""_s << u"C:\\WEB\\A.HTM"_s;
    QTest::newRow("empty value") << u"\"\""_s << QString();
    QTest::newRow("a quote inside the value") << u"\"/web/a\"b.htm\""_s << u"/web/a\"b.htm"_s;
    QTest::newRow("text around the quotes") << u"  \"x\" junk"_s << u"x"_s;
    QTest::newRow("no quote") << u"/web/a.htm"_s << QString();
    QTest::newRow("one quote") << u"\"/web/a.htm"_s << QString();
    QTest::newRow("empty line") << QString() << QString();
}

void TestSettingsFile::value()
{
    QFETCH(QString, line);
    QTEST(settingsValue(line).toString(), "value");
}

// Starts without a settings file: no recent items, no separator, and the mnuprint action disabled
// because there is no browser to start.
void TestSettingsFile::firstRun()
{
    FileSession session(u"config/quillmark"_s);
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    QVERIFY(!menuOf(ws).action("separator")->isVisible());
    QVERIFY(!menuOf(ws).action("mnuprint")->isEnabled());
    QCOMPARE(itemsOf(ws), QStringList(9, u"-"_s));

    // As after the first Open: the directory is created, the file holds two lines.
    ws.PendingRecent = {session.path("A.HTM")};
    WriteSettings(ws);
    ReadSettings(ws);
    // The empty browser still takes the first line. Without it the path would move up and be read
    // back as the browser.
    QCOMPARE(fileBytes(session.settingsPath()), lines({"", session.path("A.HTM")}));
    QVERIFY(menuOf(ws).action("separator")->isVisible());
    QVERIFY(!menuOf(ws).action("mnuprint")->isEnabled());
    QStringList items(9, u"-"_s);
    items[0] = "&1 " + session.path("A.HTM");
    QCOMPARE(itemsOf(ws), items);
}

// The file is put in place before open(), which is what reads it; no ReadSettings call is made
// here.
void TestSettingsFile::startUpReadsTheFile()
{
    FileSession session;
    putSettings(session, lines({"/usr/bin/browser", "/web/b.htm", "/web/a.htm"}));

    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    QCOMPARE(ws.BrowserProgramPath, u"/usr/bin/browser"_s);
    QVERIFY(menuOf(ws).action("mnuprint")->isEnabled());
    QVERIFY(menuOf(ws).action("separator")->isVisible());
    QCOMPARE(itemsOf(ws).mid(0, 3), QStringList({"&1 /web/b.htm", "&2 /web/a.htm", "-"}));
}

// Follows a full list through two openings, checking the file, the list and the menu at each step.
void TestSettingsFile::workedExample()
{
    FileSession session;
    const QStringList tenPaths = {"/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I", "/J"};
    putSettings(session, lines(QStringList{""} << tenPaths));
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    QCOMPARE(recentOf(ws), tenPaths);

    ws.PendingRecent = {"/K"};
    WriteSettings(ws);
    // The file may hold eleven paths: the new one and the ten that were there.
    QCOMPARE(fileBytes(session.settingsPath()), lines(QStringList{""} << "/K" << tenPaths));
    ReadSettings(ws);
    // Reading back takes ten of the eleven, so /J drops out of the list though it is still in the
    // file. The menu shows nine of them and ends at /H.
    QCOMPARE(recentOf(ws),
             QStringList({"/K", "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I"}));
    QCOMPARE(itemsOf(ws), QStringList({"&1 /K", "&2 /A", "&3 /B", "&4 /C", "&5 /D", "&6 /E",
                                       "&7 /F", "&8 /G", "&9 /H"}));

    ws.PendingRecent = {"/C"};
    WriteSettings(ws);
    // /C moves from fourth place to the top and is not repeated. /J, the file's eleventh path, is
    // not carried over, so ten paths are written this time.
    QCOMPARE(fileBytes(session.settingsPath()),
             lines({"", "/C", "/K", "/A", "/B", "/D", "/E", "/F", "/G", "/H", "/I"}));
    ReadSettings(ws);
    QCOMPARE(recentOf(ws),
             QStringList({"/C", "/K", "/A", "/B", "/D", "/E", "/F", "/G", "/H", "/I"}));
    // Hidden files are listed too, so a temporary file left behind by either write would show up
    // here.
    QCOMPARE(QDir(ws.SettingsDirectory).entryList(QDir::Files | QDir::Hidden),
             QStringList({"quillmrk.ini"}));
}

// The openings column is ordered oldest first, as paths are added to PendingRecent; the file and
// written columns are ordered newest first, as stored.
void TestSettingsFile::merge_data()
{
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("openings");
    QTest::addColumn<QStringList>("written");
    const QStringList ten = {"/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I", "/J"};
    QTest::newRow("nothing opened: the file's list") << ten << QStringList() << ten;
    QTest::newRow("one opening on top")
        << QStringList({"/B", "/A"}) << QStringList({"/C"}) << QStringList({"/C", "/B", "/A"});
    QTest::newRow("an opening the file holds moves up")
        << QStringList({"/B", "/A", "/C"}) << QStringList({"/C"})
        << QStringList({"/C", "/B", "/A"});
    // Read from the end, the openings give /B, /X, /Y, and the earlier /X is skipped as a repeat.
    // The file's own /B is then a repeat as well.
    QTest::newRow("openings newest on top, each once")
        << QStringList({"/B"}) << QStringList({"/X", "/Y", "/X", "/B"})
        << QStringList({"/B", "/X", "/Y"});
    QTest::newRow("eleven written") << ten << QStringList({"/K"}) << (QStringList{"/K"} << ten);
    // At most eleven paths are written. Here the openings alone fill them, from /12 down to /2, so
    // /1 and all ten of the file's paths are lost.
    QTest::newRow("twelve openings: the oldest falls off")
        << ten
        << QStringList({"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10", "/11", "/12"})
        << QStringList({"/12", "/11", "/10", "/9", "/8", "/7", "/6", "/5", "/4", "/3", "/2"});
    QTest::newRow("the file's empty entries and doubles go")
        << QStringList({"", "/A", "", "/A", "/B"}) << QStringList() << QStringList({"/A", "/B"});
    QTest::newRow("openings with a line break are not stored")
        << QStringList({"/A"}) << QStringList({"/x\n.htm", "/y\r.htm"}) << QStringList({"/A"});
    // The rule differs by source: an opening with a CR is refused in the row above, while an entry
    // the file already holds keeps its CR and its place.
    QTest::newRow("a CR the file holds stays in place")
        << QStringList({"/A", "/b\r.htm", "/C"}) << QStringList({"/C"})
        << QStringList({"/C", "/A", "/b\r.htm"});
}

void TestSettingsFile::merge()
{
    // Rows spell CR and LF as \r and \n.
    const auto unescape = [](QStringList list) {
        for (QString &path : list)
            path.replace(u"\\r"_s, u"\r"_s).replace(u"\\n"_s, u"\n"_s);
        return list;
    };
    QFETCH(QStringList, file);
    QFETCH(QStringList, openings);
    QFETCH(QStringList, written);
    QCOMPARE(mergedRecentPaths(unescape(file), unescape(openings)), unescape(written));
}

// Two windows share one settings file, so a window may only put its own changes over what the file
// holds now, never its older copy of the rest. Each putSettings below stands for the other window
// writing.
void TestSettingsFile::anotherWindowsValuesAreKept()
{
    FileSession session;
    // The files have to exist, because the test opens them through the menu.
    for (const char *name : {"a.htm", "b.htm", "c.htm"})
        session.write(name, QByteArray("<p>") + name + "</p>\r\n");
    const QString a = session.path("a.htm"), b = session.path("b.htm"), c = session.path("c.htm");
    // This is the state the window starts from; it knows only a and no browser.
    putSettings(session, lines({"", a}));
    QVERIFY(session.open());
    Workspace &ws = session.workspace();

    // Another window opens b and sets a browser; this one exits without having changed either.
    putSettings(session, lines({"/usr/bin/other", b, a}));
    session.trigger("mnuexit");
    QCOMPARE(fileBytes(session.settingsPath()), lines({"/usr/bin/other", b, a}));
    // What was written is what this window now shows and starts.
    QCOMPARE(ws.BrowserProgramPath, u"/usr/bin/other"_s);
    QVERIFY(menuOf(ws).action("mnuprint")->isEnabled());
    QCOMPARE(itemsOf(ws).mid(0, 3), QStringList({"&1 " + b, "&2 " + a, "-"}));

    // This window's own opening and browser go over the file's.
    session.platform.answerFileDialog(c);
    // The file held b, a when c was opened, so c goes on top of both, and the other window's
    // browser stays.
    session.trigger("mnuopen");
    QCOMPARE(fileBytes(session.settingsPath()), lines({"/usr/bin/other", c, b, a}));
    // The list order differs from what this window last saw. Choosing a browser replaces the first
    // line alone and keeps a, c, b as found.
    putSettings(session, lines({"/usr/bin/third", a, c, b}));
    chooseBrowser(session, u"/usr/bin/mine"_s);
    QCOMPARE(fileBytes(session.settingsPath()), lines({"/usr/bin/mine", a, c, b}));
    // Once written, this window's browser is a value like any other: a newer one stays.
    putSettings(session, lines({"/usr/bin/newer", a, c, b}));
    session.trigger("mnuexit");
    QCOMPARE(fileBytes(session.settingsPath()), lines({"/usr/bin/newer", a, c, b}));
    // Opened from the list: its path goes to the top of the file's list as it is now.
    putSettings(session, lines({"/usr/bin/newer", b, a}));
    // The menu still shows a, c, b from the last write, so item 1 is c, although the file has lost
    // it by now. Opening it puts c back above b and a.
    menuOf(ws).recentItem(1)->trigger();
    QCOMPARE(ws.ActiveSlot->filePath, c);
    QCOMPARE(fileBytes(session.settingsPath()), lines({"/usr/bin/newer", c, b, a}));
}

// An opening whose write failed must not be lost: it stays in PendingRecent until a later
// WriteSettings gets through.
void TestSettingsFile::openingWaitsForAWriteThatWorks()
{
    FileSession session;
    for (const char *name : {"a.htm", "b.htm"})
        session.write(name, QByteArray("<p>") + name + "</p>\r\n");
    const QString a = session.path("a.htm"), b = session.path("b.htm");
    putSettings(session, lines({"", a}));
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    // The rename is made to fail, and failFromThenOn keeps it failing, so the old settings file
    // remains in place untouched.
    FaultyCalls calls(FaultyCalls::Kind::Rename, EIO);
    calls.failFromThenOn = true;
    ws.systemCalls = &calls;
    session.platform.messageAnswers << MessageAnswer::Ok;
    session.platform.answerFileDialog(b);
    session.trigger("mnuopen");
    QCOMPARE(fileBytes(session.settingsPath()), lines({"", a}));
    // The menu follows the file and not the wish: b was opened but is not listed yet.
    QCOMPARE(itemsOf(ws).mid(0, 2), QStringList({"&1 " + a, "-"}));

    ws.systemCalls = &realSystemCalls();
    // The disk works again, but a plain write does not take in waiting openings, so b is still
    // missing. Exit then merges it, giving b, a.
    WriteSettingsPlain(ws);
    QCOMPARE(fileBytes(session.settingsPath()), lines({"", a}));
    session.trigger("mnuexit");
    QCOMPARE(fileBytes(session.settingsPath()), lines({"", b, a}));
    QCOMPARE(itemsOf(ws).mid(0, 3), QStringList({"&1 " + b, "&2 " + a, "-"}));
}

void TestSettingsFile::writtenPathStaysWhenAnotherFollowsUnread()
{
    // Exit and Play Browser write without reading back; a path saved next (Save As of another
    // slot during Exit) or a Browser Setup must not drop the one written before.
    FileSession session;
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    // The first write finds no file to merge with, so the workspace's own list is the base:
    // /web/a.htm goes above /web/old.htm.
    ws.RecentList[0] = "/web/old.htm";
    ws.PendingRecent = {"/web/a.htm"};
    WriteSettings(ws);
    ws.PendingRecent = {"/web/b.htm"};
    WriteSettings(ws);
    QCOMPARE(fileBytes(session.settingsPath()),
             lines({"", "/web/b.htm", "/web/a.htm", "/web/old.htm"}));
    // The workspace list has not been read back since the writes, so it is out of date. The plain
    // write has to keep the file's paths instead of replacing them with that list.
    WriteSettingsPlain(ws);
    QCOMPARE(fileBytes(session.settingsPath()),
             lines({"", "/web/b.htm", "/web/a.htm", "/web/old.htm"}));
    ReadSettings(ws);
    QCOMPARE(recentOf(ws).mid(0, 4), QStringList({"/web/b.htm", "/web/a.htm", "/web/old.htm", ""}));
}

// With no file there yet, the plain write stores the workspace's own values. The gap at index 1 is
// closed up, and the waiting /web/b.htm does not move to the top as it would in WriteSettings.
void TestSettingsFile::writePlainKeepsTheList()
{
    FileSession session;
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    ws.BrowserProgramPath = "/usr/bin/browser";
    ws.RecentList[0] = "/web/a.htm";
    ws.RecentList[2] = "/web/b.htm";
    ws.PendingRecent = {"/web/b.htm"};
    WriteSettingsPlain(ws);
    QCOMPARE(fileBytes(session.settingsPath()),
             lines({"/usr/bin/browser", "/web/a.htm", "/web/b.htm"}));
}

// The columns give the file's bytes and the start of what must follow; the test compares only as
// many entries as a row lists.
void TestSettingsFile::readEdgeCases_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("browser");
    QTest::addColumn<QStringList>("recent");
    QTest::addColumn<QStringList>("items");

    // The test fills the workspace with this text before reading, so "kept" in a row means that
    // reading left the value alone.
    const QString keep = "kept";
    // The empty line keeps its index in the list and hides its menu item, but uses up no number:
    // /c is third in the list and captioned 2.
    QTest::newRow("empty line among the paths keeps its place")
        << "\"\"\r\n\"/a\"\r\n\r\n\"/c\"\r\n"_ba << QString() << QStringList({"/a", "", "/c"})
        << QStringList({"&1 /a", "-", "&2 /c"});
    QTest::newRow("LF line ends, no final line end")
        << "\"/bin/b\"\n\"/a\"\n\"/b\""_ba << u"/bin/b"_s << QStringList({"/a", "/b"})
        << QStringList({"&1 /a", "&2 /b"});
    // A line without quotes still counts as a line. It overwrites the browser and the first entry
    // with empty values, while the second entry, for which there is no line, is kept.
    QTest::newRow("lines without quotes are empty values")
        << "browser\r\n/a\r\n"_ba << QString() << QStringList({"", keep})
        << QStringList({"-", "&1 kept"});
    // An empty file differs from a file with an empty first line: here even the browser stays as
    // it was.
    QTest::newRow("a file with no lines changes nothing")
        << QByteArray() << keep << QStringList({keep, keep}) << QStringList({"&1 kept", "&2 kept"});
    QTest::newRow("a short file leaves the later entries")
        << "\"\"\r\n\"/a\"\r\n"_ba << QString() << QStringList({"/a", keep})
        << QStringList({"&1 /a", "&2 kept"});
    QByteArray many;
    QStringList pages, captions;
    for (int i = 0; i < 5000; ++i) {
        many += "\"/web/" + QByteArray::number(i) + ".htm\"\r\n";
        if (i >= 1 && i <= 10)
            pages << "/web/" + QString::number(i) + ".htm";
        if (i >= 1 && i <= 9)
            captions << "&" + QString::number(i) + " /web/" + QString::number(i) + ".htm";
    }
    QTest::newRow("thousands of lines: ten entries, nine items")
        << many << u"/web/0.htm"_s << pages << captions;
    QTest::newRow("UTF-8 path") << "\"\"\r\n\"/web/caf\xC3\xA9.htm\"\r\n"_ba << QString()
                                << QStringList({u"/web/café.htm"_s})
                                << QStringList({u"&1 /web/café.htm"_s});
}

void TestSettingsFile::readEdgeCases()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, recent);
    QFETCH(QStringList, items);
    FileSession session;
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    // What an earlier read left.
    ws.BrowserProgramPath = "kept";
    ws.RecentList.fill("kept");
    // Written after open(), so that the ReadSettings call below is the first to see these bytes
    // and meets a workspace that already holds values.
    putSettings(session, bytes);

    ReadSettings(ws);
    QTEST(ws.BrowserProgramPath, "browser");
    QCOMPARE(recentOf(ws).mid(0, recent.size()), recent);
    QCOMPARE(itemsOf(ws).mid(0, items.size()), items);
    // The mnuprint action has to follow the browser path in both directions: enabled when one is
    // read or kept, disabled when the file gives an empty one.
    QCOMPARE(menuOf(ws).action("mnuprint")->isEnabled(), !ws.BrowserProgramPath.isEmpty());
}

void TestSettingsFile::garbageGivesNoMoreThanTenEntries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    QByteArray binary(256 * 1024, Qt::Uninitialized);
    for (char &byte : binary)
        byte = char(random.bounded(256));
    QTest::newRow("binary") << binary;
    QTest::newRow("one huge line without quotes") << QByteArray(8 * 1024 * 1024, 'x');
    // The line starts and ends with a quote, so the value between them is itself 8388607 quotes
    // long.
    QTest::newRow("one huge line with an open quote") << '"' + QByteArray(8 * 1024 * 1024, '"');
    QTest::newRow("quotes and line ends only") << QByteArray("\"\r\"\n\"\n\r\r\"\"\"\n\n\"");
}

void TestSettingsFile::garbageGivesNoMoreThanTenEntries()
{
    QFETCH(QByteArray, bytes);
    FileSession session;
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    putSettings(session, bytes);

    ReadSettings(ws);
    // Every shown item opens the path it shows, numbered as shown.
    int shown = 0;
    for (int i = 0; i < MenuBar::RecentItems; ++i) {
        QCOMPARE(menuOf(ws).recentItem(i)->isVisible(), !ws.RecentList[i].isEmpty());
        // The counter advances for filled entries only, so the captions stay numbered without
        // holes when an entry in between is empty.
        if (!ws.RecentList[i].isEmpty())
            QCOMPARE(menuOf(ws).recentItem(i)->text(), recentCaption(shown++, ws.RecentList[i]));
    }
    // What is read back is written out whole again, one value a line.
    WriteSettingsPlain(ws);
    // One line for the browser and at most ten for the paths. A value that brought a line break of
    // its own would push the count over eleven.
    QVERIFY(fileBytes(session.settingsPath()).count('\n') <= 11);
}

// The format has one value a line, so a path with a line break would be split when read back and
// shift the entries after it. Such a browser is written as an empty value, and such openings are
// left out.
void TestSettingsFile::lineBreakInAPathIsNeverWritten()
{
    FileSession session;
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    ws.BrowserProgramPath = "/usr/bin/bro\nwser";
    ws.RecentList[0] = "/web/a.htm";
    ws.PendingRecent = {"/web/new\n.htm", "/web/new\r.htm"};
    WriteSettings(ws);
    QCOMPARE(fileBytes(session.settingsPath()), lines({"", "/web/a.htm"}));
    putSettings(session, lines({"/usr/bin/browser", "/web/a.htm"}));
    // Even with browserChanged set, the second write leaves the browser path that the file holds.
    ws.browserChanged = true;
    WriteSettings(ws);
    QCOMPARE(fileBytes(session.settingsPath()), lines({"/usr/bin/browser", "/web/a.htm"}));
}

void TestSettingsFile::crTheFileHeldIsKept()
{
    // A lone CR ends no line of the file, so the entry reads back whole: it stays where it
    // was, through every write, and the menu shows it.
    FileSession session;
    const QByteArray settings = lines({"/usr/bin/b\rrowser", "/web/a.htm", "/web/b\r.htm", "/c"});
    putSettings(session, settings);
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    // The caption shows the CR as the visible symbol U+240D, while the stored path keeps the real
    // character.
    QCOMPARE(itemsOf(ws).mid(0, 4),
             QStringList({"&1 /web/a.htm", u"&2 /web/b\u240D.htm"_s, "&3 /c", "-"}));
    session.trigger("mnuexit");
    QCOMPARE(fileBytes(session.settingsPath()), settings);
    // A new opening goes above the old entries, and both values with a CR, the browser's and the
    // path's, are written back byte for byte.
    ws.PendingRecent = {"/web/d.htm"};
    WriteSettings(ws);
    QCOMPARE(fileBytes(session.settingsPath()),
             lines({"/usr/bin/b\rrowser", "/web/d.htm", "/web/a.htm", "/web/b\r.htm", "/c"}));
}

// In a Qt action text a single ampersand marks the shortcut key, as in "&1". The one in the file
// name is doubled so that it is displayed and does not become a second shortcut.
void TestSettingsFile::ampersandInAPathShowsAsItIs()
{
    FileSession session;
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    ws.PendingRecent = {"/web/R&D.htm"};
    WriteSettings(ws);
    ReadSettings(ws);
    QCOMPARE(menuOf(ws).recentItem(0)->text(), u"&1 /web/R&&D.htm"_s);
}

// One row for each command that writes the settings, since all of them have to cope with a failed
// write in the same way.
void TestSettingsFile::unwritableSettingsFile_data()
{
    QTest::addColumn<QString>("command");
    for (const char *command : {"Open", "Save As", "Open recent", "Browser Setup", "Exit"})
        QTest::newRow(command) << QString::fromLatin1(command);
}

void TestSettingsFile::unwritableSettingsFile()
{
    // The settings folder is a read-only file system where the test may mount one (as root,
    // as CI runs); elsewhere the system call that would make the new file fails the same way.
    QFETCH(QString, command);
    FileSession session;
    for (const char *name : {"a.htm", "b.htm", "c.htm", "d.htm"})
        session.write(name, QByteArray("<p>") + name + "</p>\r\n");
    const QString a = session.path("a.htm"), b = session.path("b.htm"), c = session.path("c.htm");
    QVERIFY(QDir().mkpath(session.platform.systemDir));
    ScratchDisk disk(session.platform.systemDir, 1 << 20);
    const QByteArray settings = lines({"/usr/bin/browser", a, b, c});
    // Has to come before the disk is made read-only; afterwards this helper could not write
    // either.
    putSettings(session, settings);
    FaultyCalls calls(disk.mounted() ? FaultyCalls::Kind::None : FaultyCalls::Kind::Open, EROFS);
    if (disk.mounted()) {
        QVERIFY(disk.makeReadOnly());
    } else {
        // Limits the fault to paths in the settings folder, so the HTML files of the session can
        // still be opened and saved.
        calls.openPathHolding = QFile::encodeName(session.platform.systemDir);
        calls.failFromThenOn = true;
    }
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    ws.systemCalls = &calls;
    const QStringList items = itemsOf(ws);
    const QStringList recent = recentOf(ws);
    QCOMPARE(items.mid(0, 4), QStringList({"&1 " + a, "&2 " + b, "&3 " + c, "-"}));

    // Each command twice: the user is told once.
    session.platform.messageAnswers << MessageAnswer::Ok;
    for (int run = 0; run < 2; ++run) {
        if (command == u"Open") {
            session.platform.answerFileDialog(session.path("d.htm"));
            session.trigger("mnuopen");
            // The document itself opens normally; its CR LF appears as a plain LF in the editor.
            QCOMPARE(session.box(1).text(), u"<p>d.htm</p>\n"_s);
        } else if (command == u"Save As") {
            session.box(1).replaceSelection(u"x"_s);
            session.platform.answerFileDialog(session.path("new.htm"));
            session.trigger("mnusaveas");
            QCOMPARE(session.window->windowTitle(), u"new.htm - Quillmark"_s);
        } else if (command == u"Open recent") {
            menuOf(ws).recentItem(2)->trigger();
            QCOMPARE(ws.ActiveSlot->filePath, c);
        } else if (command == u"Browser Setup") {
            chooseBrowser(session, u"/opt/new/browser"_s);
            // The choice holds for this window although it could not be stored.
            QCOMPARE(ws.BrowserProgramPath, u"/opt/new/browser"_s);
        } else {
            session.trigger("mnuexit");
            // A failed settings write does not hold up Exit; each run reaches the end of the
            // program.
            QCOMPARE(session.platform.endProgramCalls, run + 1);
        }
        // Opened and saved paths show up neither in the menu nor in the list while they cannot be
        // written, so both still match the file.
        QCOMPARE(itemsOf(ws), items);
        QCOMPARE(recentOf(ws), recent);
        QCOMPARE(fileBytes(session.settingsPath()), settings);
    }
    QCOMPARE(session.platform.messages.size(), 1);
    QCOMPARE(session.platform.messages[0].text,
             settingsFailureText(session.settingsPath(), u"Read-only file system."_s));
    QCOMPARE(session.platform.messages[0].style, MessageStyle::Ok | MessageStyle::IconExclamation);
    // The failed attempts may not leave a partial or temporary file next to the settings file.
    QCOMPARE(QDir(session.platform.systemDir)
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"quillmrk.ini"});
}

void TestSettingsFile::relativePathsAreMadeAbsolute()
{
    // A hand-edited file: a relative path is taken from the current folder, as opening it
    // would, so a name that begins with "-" never reaches the browser as an option.
    FileSession session;
    putSettings(session,
                lines({"/usr/bin/browser", "-new-window.htm", "sub/page.htm", "/abs/x.htm"}));
    QVERIFY(session.open());
    const QString here = QDir::currentPath();
    // The first two paths gain the current folder in front, and the one that is already absolute
    // is left as it is.
    QCOMPARE(recentOf(session.workspace()).mid(0, 3),
             QStringList({here + "/-new-window.htm", here + "/sub/page.htm", "/abs/x.htm"}));
    QCOMPARE(itemsOf(session.workspace())[0], "&1 " + here + "/-new-window.htm");
}

QTEST_MAIN(TestSettingsFile)
#include "tst_settings_file.moc"
