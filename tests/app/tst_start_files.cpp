/*
 * Checks the way from the arguments of the program to pages in the editor slots. ReadCommandLine()
 * turns the arguments into either files to open or an answer with an exit status, and
 * OpenStartFiles() then puts the files into the window of a FileSession. Options meant for Qt are
 * split off by withoutQtOptions(), and argumentsForQt() tells how many arguments Qt gets. The
 * current directory and the effective user belong to the whole process, so two small guard classes
 * change them for a block and put them back at its end. The pages must be written before those
 * guards are in force.
 */
#include "app/command_line.h"
#include "app/start_files.h"
#include "file_session.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The pages a test starts from, in its temporary directory.
void writePages(FileSession &session)
{
    // The file ends its line with CR LF, while the rows expect "<p>a</p>\n" in the box: line ends
    // are turned into a single LF on reading. b.htm has LF from the start.
    session.write("a.html", "<p>a</p>\r\n");
    session.write("b.htm", "page b\n");
    session.write("c.txt", "c");
    session.write("d.html", "d");
    session.write("-v.html", "looks like an option");
    QVERIFY(QDir(session.home.path()).mkpath("sub"));
    QVERIFY(QDir(session.home.path()).mkdir("folder"));
    session.write("sub/e.html", "e");
    session.write("locked.html", "nobody may read this");
    // Takes all permissions away, which has to come after the writing. A failed check in this
    // helper returns from the helper only, so the test would still go on.
    QVERIFY(QFile::setPermissions(session.path("locked.html"), {}));
}

// Root reads every file whatever its mode: while this lives the process acts as nobody, for
// whom locked.html is locked as it is for any user. The temporary directory is opened to
// nobody, who writes the settings there.
class AsNobody
{
public:
    explicit AsNobody(const QString &home)
    {
        // An ordinary user is already kept out by the file mode. Both flags then stay false and
        // the destructor does nothing.
        if (geteuid() != 0)
            return;
        // The four hex digits are owner, user, group and others, each with read, write and
        // execute. This must happen while the process is still root.
        QFile::setPermissions(home, QFileDevice::Permissions(0x7777));
        // The group goes first, because without root's rights the process could no longer change
        // it. If this fails, the user is left alone too.
        group_ = setegid(Nobody) == 0;
        user_ = group_ && seteuid(Nobody) == 0;
    }
    ~AsNobody()
    {
        // The reverse order: root's user id comes back first, since setting the group needs it.
        // user_ turns false when that succeeds and stays true when it fails, and the group is then
        // not tried.
        if (user_)
            user_ = seteuid(0) != 0;
        if (group_ && !user_)
            setegid(0);
    }
    // A copy would have a destructor of its own and would give root's rights back while the first
    // object still counts on being nobody.
    AsNobody(const AsNobody &) = delete;
    AsNobody &operator=(const AsNobody &) = delete;

private:
    // Serves as both the user id and the group id.
    static constexpr uid_t Nobody = 65534;
    // The flags record which of the two steps succeeded, so that the destructor undoes just those.
    bool group_ = false;
    bool user_ = false;
};

// Restores the current directory when it goes.
class CurrentDirectory
{
public:
    explicit CurrentDirectory(const QString &path) { QDir::setCurrent(path); }
    ~CurrentDirectory() { QDir::setCurrent(saved_); }

private:
    // Initialised before the constructor body runs, so it holds the directory from before the
    // change.
    QString saved_ = QDir::currentPath();
};

// Puts the directory in for each %1 in a text, so "%1/d.html\r%1/b.htm" gets it twice. Texts
// without %1 pass unchanged, where arg() would warn about a missing place marker.
QStringList withHome(QStringList texts, const QString &home)
{
    for (QString &text : texts)
        text.replace("%1"_L1, home);
    return texts;
}

} // namespace

// The command line as main() reads it, and the files it names opened into the real main
// window, as the program does at start.
class TestStartFiles : public QObject
{
    Q_OBJECT
private slots:
    void filesGoIntoTheSlots_data();
    void filesGoIntoTheSlots();
    void answeredAtOnce_data();
    void answeredAtOnce();
    void qtOptionsAreLeftForQt_data();
    void qtOptionsAreLeftForQt();
};

void TestStartFiles::filesGoIntoTheSlots_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("texts");    // of First, Second and Third
    QTest::addColumn<QStringList>("paths");    // of the three slots, %1 the directory
    QTest::addColumn<QStringList>("messages"); // shown, in order
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("recent"); // the head of the recent list

    const QString missing = u"Cannot open the file %1/gone.html.\r\rThe file does not exist."_s;
    QTest::newRow("no file: an empty start")
        << QStringList{} << QStringList{"", "", ""} << QStringList{"", "", ""} << QStringList{}
        << u"Untitled - Quillmark"_s << QStringList{""};
    // The empty string at the end of the recent list is checked too: it shows that the list stops
    // there and holds no further file.
    QTest::newRow("one page") << QStringList{"a.html"} << QStringList{"<p>a</p>\n", "", ""}
                              << QStringList{"%1/a.html", "", ""} << QStringList{}
                              << u"a.html - Quillmark"_s << QStringList{"%1/a.html", ""};
    // The recent list has the newest file first, so b.htm, opened second, leads it, while the
    // title stays with the first slot.
    QTest::newRow("two pages: the title is the first one's")
        << QStringList{"a.html", "b.htm"} << QStringList{"<p>a</p>\n", "page b\n", ""}
        << QStringList{"%1/a.html", "%1/b.htm", ""} << QStringList{} << u"a.html - Quillmark"_s
        << QStringList{"%1/b.htm", "%1/a.html", ""};
    QTest::newRow("three files fill the three slots")
        << QStringList{"a.html", "b.htm", "c.txt"} << QStringList{"<p>a</p>\n", "page b\n", "c"}
        << QStringList{"%1/a.html", "%1/b.htm", "%1/c.txt"} << QStringList{}
        << u"a.html - Quillmark"_s << QStringList{"%1/c.txt", "%1/b.htm", "%1/a.html", ""};
    QTest::newRow("four files: the fourth is named, not opened")
        << QStringList{"a.html", "b.htm", "c.txt", "d.html"}
        << QStringList{"<p>a</p>\n", "page b\n", "c"}
        << QStringList{"%1/a.html", "%1/b.htm", "%1/c.txt"}
        << QStringList{u"Quillmark holds three files at once, one in each of First, Second and "
                       "Third. These files were not opened:\r\r%1/d.html"_s}
        << u"a.html - Quillmark"_s << QStringList{"%1/c.txt", "%1/b.htm", "%1/a.html", ""};
    // A name keeps its place even when it cannot be opened: gone.html uses up the second slot,
    // which stays empty, and c.txt goes into the third. d.html does not move up into the gap,
    // since the limit counts names and not opened files.
    QTest::newRow("five: a missing one among the three, two too many, messages in that order")
        << QStringList{"a.html", "gone.html", "c.txt", "d.html", "b.htm"}
        << QStringList{"<p>a</p>\n", "", "c"} << QStringList{"%1/a.html", "", "%1/c.txt"}
        << QStringList{missing,
                       u"Quillmark holds three files at once, one in each of First, Second and "
                       "Third. These files were not opened:\r\r%1/d.html\r%1/b.htm"_s}
        << u"a.html - Quillmark"_s << QStringList{"%1/c.txt", "%1/a.html", ""};
    // The window does not move on to the first page that did open: slot 1 stays active, so the
    // title is "Untitled" although b.htm is in slot 2.
    QTest::newRow("a missing first file: First stays empty and shown")
        << QStringList{"gone.html", "b.htm"} << QStringList{"", "page b\n", ""}
        << QStringList{"", "%1/b.htm", ""} << QStringList{missing} << u"Untitled - Quillmark"_s
        << QStringList{"%1/b.htm", ""};
    // Works under root only because the files are opened inside AsNobody. The failed file gets
    // neither a path in its slot nor a place in the recent list.
    QTest::newRow("an unreadable file")
        << QStringList{"locked.html", "a.html"} << QStringList{"", "<p>a</p>\n", ""}
        << QStringList{"", "%1/a.html", ""}
        << QStringList{u"Cannot open the file %1/locked.html.\r\rPermission denied."_s}
        << u"Untitled - Quillmark"_s << QStringList{"%1/a.html", ""};
    QTest::newRow("a folder")
        << QStringList{"a.html", "folder"} << QStringList{"<p>a</p>\n", "", ""}
        << QStringList{"%1/a.html", "", ""}
        << QStringList{u"Cannot open the file %1/folder.\r\rIt is a folder, not a file."_s}
        << u"a.html - Quillmark"_s << QStringList{"%1/a.html", ""};
    // "./" is dropped from the path but "sub/.." stays, so the slot and the recent list both hold
    // "%1/sub/../b.htm" and not "%1/b.htm".
    QTest::newRow("relative names from the current directory; '..' is kept as given")
        << QStringList{"sub/e.html", "./a.html", "sub/../b.htm"}
        << QStringList{"e", "<p>a</p>\n", "page b\n"}
        << QStringList{"%1/sub/e.html", "%1/a.html", "%1/sub/../b.htm"} << QStringList{}
        << u"e.html - Quillmark"_s
        << QStringList{"%1/sub/../b.htm", "%1/a.html", "%1/sub/e.html", ""};
    // The "--" itself is used up and takes no slot; only the name after it arrives as a file.
    QTest::newRow("after '--' a name that looks like an option is a file")
        << QStringList{"--", "-v.html"} << QStringList{"looks like an option", "", ""}
        << QStringList{"%1/-v.html", "", ""} << QStringList{} << u"-v.html - Quillmark"_s
        << QStringList{"%1/-v.html", ""};
}

void TestStartFiles::filesGoIntoTheSlots()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, messages);
    QFETCH(QString, title);
    QFETCH(QStringList, recent);
    FileSession session;
    writePages(session);
    const QString home = session.home.path();
    paths = withHome(paths, home);
    messages = withHome(messages, home);
    recent = withHome(recent, home);
    QVERIFY(session.open());
    Workspace &ws = session.workspace();

    CommandLine line;
    {
        // The directory is changed only while the command line is read. It is back before the
        // files are opened, so their full paths have to come from the directory handed over here.
        const CurrentDirectory current(home);
        line = ReadCommandLine(QStringList{"quillmark"} + arguments, QDir::currentPath());
    }
    QVERIFY(!line.exitStatus);
    QVERIFY(line.errors.isEmpty());
    // One answer is laid in for each message expected, before the files are opened, because the
    // messages come up during the opening.
    for (qsizetype i = 0; i < messages.size(); ++i)
        session.platform.messageAnswers << MessageAnswer::Ok;
    {
        // Only the opening runs as nobody. The block ends before the checks, so the rest of the
        // test, and the removal of what it wrote, have the former rights again.
        const AsNobody nobody(home);
        OpenStartFiles(*session.window, line.files);
    }

    QStringList shown;
    for (const ScriptedPlatform::Message &message : session.platform.messages) {
        shown << message.text;
        QCOMPARE(message.style, MessageStyle::Ok | MessageStyle::IconExclamation);
    }
    QCOMPARE(shown, messages);
    for (int number = 1; number <= 3; ++number) {
        const DocumentSlot &slot = ws.slot(number);
        QCOMPARE(session.box(number).text(), texts[number - 1]);
        QCOMPARE(slot.filePath, paths[number - 1]);
        // A page just loaded counts as Saved: filling the box must not mark the slot Changed as
        // typing does. A slot without a path must be untouched.
        QCOMPARE(slot.changeState,
                 slot.filePath.isEmpty() ? ChangeState::Empty : ChangeState::Saved);
    }
    QCOMPARE(ws.SlotOfActive(), 1);
    QVERIFY(session.box(1).isVisible());
    QCOMPARE(session.window->windowTitle(), title);
    // Compares only as many entries as the row lists, since the recent list has a fixed length and
    // the rest does not matter here.
    QCOMPARE(QStringList(ws.RecentList.begin(), ws.RecentList.begin() + recent.size()), recent);
    QVERIFY(session.platform.fileDialogs.isEmpty());

    // The next Open starts beside the last file that was to be opened, as after a choice in
    // its dialog.
    session.platform.cancelFileDialog();
    // The cancel must be laid in before this, as the dialog asks for its answer while the command
    // runs. Cancelling leaves the slots alone and still records which name the dialog was given.
    session.trigger("mnuopen");
    // Takes the last of the names within the limit, opened or not. With a.html and folder that is
    // folder; with the five names it is c.txt, the third, and not b.htm.
    QCOMPARE(session.platform.fileDialogs.constLast().fileName,
             line.files.isEmpty() ? QString() : line.files.mid(0, StartFileLimit).constLast());
}

void TestStartFiles::answeredAtOnce_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output"); // its start
    QTest::addColumn<QString>("errors");

    // Only the first line of the help is given, because the test compares just the start of the
    // output. The rest of the help can change without touching these rows.
    const QString usage = u"Usage: quillmark [OPTION]... [FILE]...\n"_s;
    const QString tryHelp = u"Try 'quillmark --help' for more information.\n"_s;
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QString();
    // The help wins over a file named before it, and the list of files comes back empty.
    QTest::newRow("-h among files: the help, nothing opened")
        << QStringList{"a.html", "-h"} << 0 << usage << QString();
    QTest::newRow("--version") << QStringList{"--version"} << 0
                               << u"quillmark " QUILLMARK_VERSION "\n"_s << QString();
    // A wrong option gives status 2 and a text for the errors, and the page beside it is not
    // opened. The message names the option without its dashes.
    QTest::newRow("an unknown option, files or not")
        << QStringList{"--bogus", "a.html"} << 2 << QString()
        << "quillmark: unknown option 'bogus'.\n" + tryHelp;
    QTest::newRow("an unknown short option")
        << QStringList{"-x"} << 2 << QString() << "quillmark: unknown option 'x'.\n" + tryHelp;
    QTest::newRow("a value for an option that takes none")
        << QStringList{"--version=2"} << 2 << QString()
        << "quillmark: unexpected value after '--version'.\n" + tryHelp;
}

void TestStartFiles::answeredAtOnce()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, errors);
    const CommandLine line = ReadCommandLine(QStringList{"quillmark"} + arguments, "/web"_L1);
    // The status is optional: no value means that the program goes on to start, as in the test
    // above, while 0 is an answer that ends it with success. Comparing with a filled optional
    // keeps the two apart.
    QCOMPARE(line.exitStatus, std::optional<int>(status));
    QVERIFY2(line.output.startsWith(output), qPrintable(line.output));
    QVERIFY(line.output.isEmpty() || line.output.endsWith(u'\n'));
    QCOMPARE(line.errors, errors);
    QVERIFY(line.files.isEmpty());
}

void TestStartFiles::qtOptionsAreLeftForQt_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("read"); // what the program reads before Qt
    // The count includes the program name. For "-style Fusion page.html" it is 1 + 3 = 4, so Qt is
    // also given what it does not know.
    QTest::addColumn<int>("forQt");        // how many arguments Qt is given
    QTest::newRow("a style and a page")
        << QStringList{"-style", "Fusion", "page.html"} << QStringList{"page.html"} << 4;
    // One dash or two are accepted, and the value of -style may follow an equals sign. -reverse
    // takes no value, so the argument after it is read on its own.
    QTest::newRow("every spelling")
        << QStringList{"--platform", "xcb", "-style=Fusion", "-reverse", "--session", "x", "-h"}
        << QStringList{"-h"} << 8;
    // -stylesheet takes the next argument whatever it looks like, so this "--help" does not bring
    // up the help.
    QTest::newRow("a value that looks like an option is the option's")
        << QStringList{"-stylesheet", "--help", "a.html"} << QStringList{"a.html"} << 4;
    // With nothing left to be its value, -style stays in the list, where the program's own reading
    // meets it.
    QTest::newRow("an option without its value is not Qt's")
        << QStringList{"a.html", "-style"} << QStringList{"a.html", "-style"} << 3;
    QTest::newRow("an equals sign where Qt takes none")
        << QStringList{"-platform=xcb"} << QStringList{"-platform=xcb"} << 2;
    // Qt's part ends before the "--": the program name and the first -reverse make 2. The "--"
    // stays in what the program reads, as it still has to tell that the names behind it are files.
    QTest::newRow("after --, all are files")
        << QStringList{"-reverse", "--", "-reverse", "-style", "x"}
        << QStringList{"--", "-reverse", "-style", "x"} << 2;
    QTest::newRow("an unknown option stays, to be refused")
        << QStringList{"-reverse", "--bogus"} << QStringList{"--bogus"} << 3;
}

void TestStartFiles::qtOptionsAreLeftForQt()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, read);
    // Both functions take the whole argument list with the program name in front, and
    // withoutQtOptions() hands the name back in its place.
    arguments.prepend(u"quillmark"_s);
    QCOMPARE(withoutQtOptions(arguments), QStringList{"quillmark"} + read);
    // QTEST fetches the expected value from the named column itself, so forQt needs no QFETCH
    // above.
    QTEST(argumentsForQt(arguments), "forQt");
}

QTEST_MAIN(TestStartFiles)
#include "tst_start_files.moc"
