/*
 * Drives the Browser Setup and Play Browser commands through a FileSession, whose scripted
 * platform supplies the answers to file dialogs and messages and records program starts. Each test
 * queues its answers first, since a command runs to its end within trigger. The outcome is then
 * read from three places that must agree: the workspace's browser path, the enabled state of
 * mnuprint, and the settings file, whose first line is the quoted browser path and whose second is
 * the page last opened. The last test starts a real program instead of recording the start.
 */
#include "file_session.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

// Browser Setup and Play Browser as the user runs them from the File menu.
class TestBrowserCommands : public QObject
{
    Q_OBJECT
private slots:
    void browseThenOkSetsTheBrowser();
    void okAtOnceKeepsTheBrowser();
    void anEmptiedBoxClearsThePathButEnablesPlayBrowser();
    void cancelKeepsTheBrowser();
    void playBrowser_data();
    void playBrowser();
    void browserThatCannotStartIsReported();
    void pathsWithSpacesAndQuotesArriveIntact();
};

namespace {

// Runs the Browser Setup command; act handles the dialog while it is open.
void browserSetup(FileSession &s, const std::function<void(QWidget &)> &act)
{
    bool handled = false;
    // The timer must be queued before the trigger, because the trigger does not return until the
    // dialog has closed. With a timeout of 0 it fires inside the dialog's own event loop. A failed
    // check in here leaves just the lambda, so handled stays false and the check after the trigger
    // reports it.
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QString("Form2"));
        act(*dialog);
        handled = true;
    });
    s.trigger("mnupagesetup");
    QVERIFY(handled);
}

void click(QWidget &dialog, const char *button)
{
    dialog.findChild<QPushButton *>(button)->click();
}

// Splits the settings file at CR LF and drops empty lines. An empty browser path still counts as a
// line, because it is written as a pair of quotes.
QStringList settingsLines(FileSession &s)
{
    return QString::fromUtf8(fileBytes(s.settingsPath())).split("\r\n", Qt::SkipEmptyParts);
}

} // namespace

void TestBrowserCommands::browseThenOkSetsTheBrowser()
{
    FileSession s;
    QVERIFY(s.open());
    // The answer has to be waiting before Command1 is clicked, as that click asks for the file at
    // once.
    s.platform.answerFileDialog("/opt/web/viewer");
    browserSetup(s, [](QWidget &d) {
        click(d, "Command1");
        QCOMPARE(d.findChild<QLineEdit *>("Text1")->text(), QString("/opt/web/viewer"));
        click(d, "Command2");
    });
    QCOMPARE(s.workspace().BrowserProgramPath, QString("/opt/web/viewer"));
    QVERIFY(s.window->menu().action("mnuprint")->isEnabled());
    // No page has been opened in this session, so the browser path is the single line.
    QCOMPARE(settingsLines(s), QStringList({"\"/opt/web/viewer\""}));
}

void TestBrowserCommands::okAtOnceKeepsTheBrowser()
{
    FileSession s;
    QVERIFY(s.open());
    // The path is put straight into the workspace, so the settings line checked at the end can
    // come only from the command writing it out.
    s.workspace().BrowserProgramPath = "/opt/web/viewer";
    browserSetup(s, [](QWidget &d) {
        // The box shows the browser in use.
        QCOMPARE(d.findChild<QLineEdit *>("Text1")->text(), QString("/opt/web/viewer"));
        click(d, "Command2");
    });
    QCOMPARE(s.workspace().BrowserProgramPath, QString("/opt/web/viewer"));
    QVERIFY(s.window->menu().action("mnuprint")->isEnabled());
    QCOMPARE(settingsLines(s), QStringList({"\"/opt/web/viewer\""}));
}

void TestBrowserCommands::anEmptiedBoxClearsThePathButEnablesPlayBrowser()
{
    FileSession s;
    s.write("page.htm", "<P>page</P>\r\n");
    QVERIFY(s.open());
    s.workspace().BrowserProgramPath = "/opt/web/viewer";
    browserSetup(s, [](QWidget &d) {
        d.findChild<QLineEdit *>("Text1")->clear();
        click(d, "Command2");
    });
    QCOMPARE(s.workspace().BrowserProgramPath, QString());
    // O K enables Play Browser even with an empty path; the item is not tied to the path at this
    // point.
    QVERIFY(s.window->menu().action("mnuprint")->isEnabled());
    QCOMPARE(settingsLines(s), QStringList({"\"\""}));

    // The next reading of the settings file decides again from the empty path.
    s.platform.answerFileDialog(s.path("page.htm"));
    s.trigger("mnuopen");
    QVERIFY(!s.window->menu().action("mnuprint")->isEnabled());
}

void TestBrowserCommands::cancelKeepsTheBrowser()
{
    FileSession s;
    QVERIFY(s.open());
    s.workspace().BrowserProgramPath = "/opt/web/viewer";
    s.platform.cancelFileDialog();
    browserSetup(s, [](QWidget &d) {
        click(d, "Command1");
        click(d, "Command3");
    });
    // Cancel leaves the path alone, yet the command still enables Play Browser and writes the
    // settings file, as the next two checks show.
    QCOMPARE(s.workspace().BrowserProgramPath, QString("/opt/web/viewer"));
    QVERIFY(s.window->menu().action("mnuprint")->isEnabled());
    QCOMPARE(settingsLines(s), QStringList({"\"/opt/web/viewer\""}));
}

// The question appears only for changed text, so answer is -1 in the unchanged rows. An empty page
// means that the browser gets no argument, or, in the Cancel row, that it is not started at all.
void TestBrowserCommands::playBrowser_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("untitled");
    QTest::addColumn<int>("answer"); // -1: no question expected
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("page"); // the argument, relative to the test directory
    QTest::newRow("unchanged file: no question") << false << false << -1 << true << "page.htm";
    QTest::newRow("changed, No: the saved file")
        << true << false << int(MessageAnswer::No) << true << "page.htm";
    QTest::newRow("changed, Cancel: nothing started")
        << true << false << int(MessageAnswer::Cancel) << false << "";
    QTest::newRow("changed, Yes: saved under a new name")
        << true << false << int(MessageAnswer::Yes) << true << "new.htm";
    QTest::newRow("untitled and empty: no page") << false << true << -1 << true << "";
}

void TestBrowserCommands::playBrowser()
{
    QFETCH(bool, changed);
    QFETCH(bool, untitled);
    QFETCH(int, answer);
    QFETCH(bool, started);
    QFETCH(QString, page);
    FileSession s;
    s.write("page.htm", "<P>page</P>\r\n");
    QVERIFY(s.open());
    s.workspace().BrowserProgramPath = "/opt/web/viewer";
    // The path was assigned directly and not through the dialog, so the menu has to be told
    // separately that a browser is set.
    s.window->menu().showBrowserSet(true);
    if (!untitled) {
        s.platform.answerFileDialog(s.path("page.htm"));
        s.trigger("mnuopen");
    }
    // The caret is at the start after opening, so the typed text lands before the page:
    // "more<P>page</P>".
    if (changed)
        QTest::keyClicks(&s.box(1), "more");
    if (answer >= 0)
        s.platform.messageAnswers.enqueue(MessageAnswer(answer));
    // Yes leads on to a file dialog for the new name, so this row needs a second scripted answer
    // besides the message.
    if (answer == int(MessageAnswer::Yes))
        s.platform.answerFileDialog(s.path("new.htm"));

    s.trigger("mnuprint");

    QCOMPARE(s.platform.messages.size(), answer >= 0 ? 1 : 0);
    QCOMPARE(s.platform.programStarts.size(), started ? 1 : 0);
    if (started) {
        QCOMPARE(s.platform.programStarts[0].program, QString("/opt/web/viewer"));
        // The page must be one argument with its full path. The untitled row expects an empty
        // list, not a list holding an empty string.
        const QStringList expected = page.isEmpty() ? QStringList() : QStringList{s.path(page)};
        QCOMPARE(s.platform.programStarts[0].arguments, expected);
        // The settings file was written before the start, with the page on top.
        if (!page.isEmpty())
            QCOMPARE(settingsLines(s).value(1), '"' + s.path(page) + '"');
    }
    // The flag tells the callers of the save question that the user backed out; No and Yes must
    // both leave it at None.
    QCOMPARE(s.workspace().exitFlag,
             answer == int(MessageAnswer::Cancel) ? ExitFlag::Cancel : ExitFlag::None);
    if (answer == int(MessageAnswer::Yes))
        QCOMPARE(s.read("new.htm"), QByteArray("more<P>page</P>\r\n"));
}

void TestBrowserCommands::browserThatCannotStartIsReported()
{
    FileSession s;
    QVERIFY(s.open());
    s.box(1).loadText("kept");
    // Marked as saved after loading, so no save question comes first and the one message counted
    // below is the failure report. The last check then shows that the failed start left the state
    // alone.
    s.workspace().slot(1).changeState = ChangeState::Saved;
    s.workspace().BrowserProgramPath = "/nowhere/viewer";
    s.window->menu().showBrowserSet(true);
    s.platform.programStartSucceeds = false;
    s.platform.messageAnswers.enqueue(MessageAnswer::Ok);
    s.trigger("mnuprint");
    QCOMPARE(s.platform.messages.size(), 1);
    QVERIFY(s.platform.messages[0].text.contains("/nowhere/viewer"));
    QVERIFY(s.platform.messages[0].text.contains("No such file or directory"));
    QCOMPARE(s.platform.messages[0].style, MessageStyle::Ok | MessageStyle::IconExclamation);
    QCOMPARE(s.box(1).text(), QString("kept"));
    QCOMPARE(s.workspace().slot(1).changeState, ChangeState::Saved);
}

// Copies a small recording program into a directory with a space and both kinds of quote in its
// name, then lets Play Browser start it with a page whose name a shell would split or expand. What
// the program writes down shows how the name arrived.
void TestBrowserCommands::pathsWithSpacesAndQuotesArriveIntact()
{
    FileSession s;
    const QString programDir = s.path("Web Tools/it's \"my\" browser");
    QVERIFY(QDir().mkpath(programDir));
    const QString program = programDir + "/view er.exe";
    QVERIFY(QFile::copy(QStringLiteral(QUILLMARK_RECORD_ARGS), program));
    // The copy must be executable by its owner, or the start would fail before any argument is
    // passed.
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    const QString pageName = "My Pages 'x' \"y\" $HOME & z.htm";
    s.write(pageName, "<P>page</P>\r\n");
    const QString record = s.path("arguments.txt");
    // A started program inherits the environment, so the variable must be set before mnuprint
    // runs.
    qputenv("RECORD_ARGS_FILE", QFile::encodeName(record));
    s.platform.startProgramsForReal = true;
    QVERIFY(s.open());

    s.platform.answerFileDialog(program);
    browserSetup(s, [](QWidget &d) {
        click(d, "Command1");
        click(d, "Command2");
    });
    s.platform.answerFileDialog(s.path(pageName));
    s.trigger("mnuopen");
    s.trigger("mnuprint");

    // The program runs as a separate process, so its record is polled for. The file can exist
    // before its text is complete, which is why the content is waited for in a second step.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QTRY_COMPARE(QString::fromUtf8(fileBytes(record)), s.path(pageName) + "\n");
}

QTEST_MAIN(TestBrowserCommands)
#include "tst_browser_commands.moc"
