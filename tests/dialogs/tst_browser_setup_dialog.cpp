/*
 * Tests the browser setup dialog against a real main window and a scripted platform, with mouse
 * and key events sent to its controls. The path in use sits in the window's workspace: the dialog
 * opens with it in the text box, browsing and typing change just the box, and pressing O K writes
 * the box back with the blanks around it removed. Cancel and Esc leave the workspace as it was.
 * Each test gets a fresh platform, window and dialog, built in that order and torn down in
 * reverse.
 */
#include "app/main_window.h"
#include "dialogs/browser_setup_dialog.h"
#include "scripted_platform.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The Browser Setup dialog on its own; the command that opens it is tested with the file
// commands.
class BrowserSetupDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void okTakesWhatTheTextBoxHolds_data();
    void okTakesWhatTheTextBoxHolds();
    void browseAsksForAnExistingProgram();
    void cancelAndEscapeKeepThePath_data();
    void cancelAndEscapeKeepThePath();

private:
    // Gives null when no button has that name, so a renamed button shows up at the first use of
    // the result.
    QPushButton *button(const char *name) const
    {
        return dialog_->findChild<QPushButton *>(QLatin1String(name));
    }
    QLineEdit *textBox() const { return dialog_->findChild<QLineEdit *>(QStringLiteral("Text1")); }

    // Shared by all tests of the class and declared first, so the directory is removed after the
    // objects that were pointed at it.
    QTemporaryDir settings_;
    std::unique_ptr<ScriptedPlatform> platform_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<BrowserSetupDialog> dialog_;
};

void BrowserSetupDialogTest::init()
{
    platform_ = std::make_unique<ScriptedPlatform>();
    // Both directories lie inside the temporary one and are set before the window is built, as the
    // window is handed this platform.
    platform_->windowsDir = settings_.path();
    platform_->systemDir = settings_.path() + "/quillmark";
    window_ = std::make_unique<MainWindow>(*platform_);
    // Has to come before the dialog is made, which fills its text box from this path.
    window_->workspace().BrowserProgramPath = QStringLiteral("/usr/bin/old-browser");
    dialog_ = std::make_unique<BrowserSetupDialog>(window_->workspace().BrowserProgramPath,
                                                   *platform_, window_.get());
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
    // It opens showing the browser in use.
    QCOMPARE(textBox()->text(), QStringLiteral("/usr/bin/old-browser"));
}

// Runs in the reverse order of init, so that no object outlives one it was handed. A parent window
// destroyed first would delete the dialog with it, and dialog_ would then delete it a second time.
void BrowserSetupDialogTest::cleanup()
{
    dialog_.reset();
    window_.reset();
    platform_.reset();
}

void BrowserSetupDialogTest::okTakesWhatTheTextBoxHolds_data()
{
    // Steps: "browse:<path>" picks a file, "cancel" cancels the file dialog, "type:<text>"
    // types into the text box at its end, "clear" empties it. The box starts with the browser
    // in use, /usr/bin/old-browser.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("path");

    QTest::newRow("O K at once keeps the browser") << QStringList{} << "/usr/bin/old-browser"
                                                   << "/usr/bin/old-browser";
    QTest::newRow("a typed path is taken")
        << QStringList{"clear", "type:/usr/bin/typed"} << "/usr/bin/typed"
        << "/usr/bin/typed";
    // The box goes on showing the blanks as typed; they are dropped only in the path that O K
    // stores.
    QTest::newRow("blanks around a typed path are dropped")
        << QStringList{"clear", "type:  /usr/bin/typed  "} << "  /usr/bin/typed  "
        << "/usr/bin/typed";
    QTest::newRow("an emptied box clears the browser") << QStringList{"clear"} << ""
                                                       << "";
    QTest::newRow("a box of blanks clears the browser") << QStringList{"clear", "type:   "} << "   "
                                                        << "";
    QTest::newRow("the browsed file is taken")
        << QStringList{"browse:/opt/web/viewer.exe"} << "/opt/web/viewer.exe"
        << "/opt/web/viewer.exe";
    // Browsing fills the box with ordinary text that can still be edited, so the "x" typed at its
    // end gives "viewer.exex".
    QTest::newRow("typing after a browse changes the path")
        << QStringList{"browse:/opt/web/viewer.exe", "type:x"} << "/opt/web/viewer.exex"
        << "/opt/web/viewer.exex";
    QTest::newRow("the last browsed file is taken, spaces inside kept")
        << QStringList{"browse:/opt/a", "browse:/opt/b b/c"} << "/opt/b b/c"
        << "/opt/b b/c";
    // The "!" typed after the first browse shows that a cancelled one restores neither the browsed
    // path nor the old browser.
    QTest::newRow("a cancelled browse keeps the text box")
        << QStringList{"browse:/opt/web/viewer.exe", "type:!", "cancel"} << "/opt/web/viewer.exe!"
        << "/opt/web/viewer.exe!";
}

void BrowserSetupDialogTest::okTakesWhatTheTextBoxHolds()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);
    QFETCH(QString, path);

    for (const QString &step : steps) {
        if (step.startsWith(u"browse:")) {
            // "browse:" is 7 characters long, and "type:" further down is 5, so mid leaves the
            // bare path or text.
            platform_->answerFileDialog(step.mid(7));
            QTest::mouseClick(button("Command1"), Qt::LeftButton);
        } else if (step == u"cancel") {
            platform_->cancelFileDialog();
            QTest::mouseClick(button("Command1"), Qt::LeftButton);
        } else if (step == u"clear") {
            textBox()->setFocus();
            // Emptied with keys, the way a user does it: select everything, then delete.
            QTest::keyClick(textBox(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(textBox(), Qt::Key_Delete);
        } else {
            // The argument false moves the caret without selecting, so that the typed text is
            // added and does not replace anything.
            textBox()->end(false);
            QTest::keyClicks(textBox(), step.mid(5));
        }
    }
    QCOMPARE(textBox()->text(), shown);
    // No step may reach the workspace before O K, whatever the box shows by now.
    QCOMPARE(window_->workspace().BrowserProgramPath, QStringLiteral("/usr/bin/old-browser"));

    // Enter presses O K, the default button, wherever the focus is.
    textBox()->setFocus();
    QTest::keyClick(textBox(), Qt::Key_Return);
    QCOMPARE(dialog_->result(), int(QDialog::Accepted));
    QVERIFY(dialog_->isHidden());
    QCOMPARE(window_->workspace().BrowserProgramPath, path);
    // Nothing left in the queue means that every browse step really opened a file dialog.
    QVERIFY(platform_->fileDialogAnswers.isEmpty());
}

void BrowserSetupDialogTest::browseAsksForAnExistingProgram()
{
    // The file dialog is cancelled because just the request itself is examined here, not its
    // result.
    platform_->cancelFileDialog();
    QTest::mouseClick(button("Command1"), Qt::LeftButton);
    QCOMPARE(platform_->fileDialogs.size(), 1);
    const FileDialogRequest &asked = platform_->fileDialogs.first();
    QCOMPARE(asked.kind, FileDialogRequest::Kind::Open);
    QCOMPARE(asked.defaultExtension, QStringLiteral("exe"));
#ifdef Q_OS_WIN
    QCOMPARE(asked.filter, QStringLiteral("Program File (*.exe)|*.exe|All Files (*.*)|*.*"));
#else
    // Programs here have no extension: the first filter lists every file.
    QCOMPARE(asked.filter, QStringLiteral("Programs (*)|*|All Files (*.*)|*.*"));
#endif
    QCOMPARE(asked.filterIndex, 1);
    QCOMPARE(asked.flags, 4100);
    // The box holds a path at this point, but it is not offered as the file name.
    QCOMPARE(asked.fileName, QString());
}

void BrowserSetupDialogTest::cancelAndEscapeKeepThePath_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Esc") << true;
}

void BrowserSetupDialogTest::cancelAndEscapeKeepThePath()
{
    QFETCH(bool, escape);
    // Browsing first puts a different path in the box, so there is something for Cancel or Esc to
    // discard. Without it an unchanged path would prove nothing.
    platform_->answerFileDialog(QStringLiteral("/opt/web/viewer.exe"));
    QTest::mouseClick(button("Command1"), Qt::LeftButton);
    if (escape)
        QTest::keyClick(textBox(), Qt::Key_Escape);
    else
        QTest::mouseClick(button("Command3"), Qt::LeftButton);
    QCOMPARE(dialog_->result(), int(QDialog::Rejected));
    // A QDialog's result is Rejected from the start, so it takes this check as well to show that
    // the dialog was closed.
    QVERIFY(dialog_->isHidden());
    QCOMPARE(window_->workspace().BrowserProgramPath, QStringLiteral("/usr/bin/old-browser"));
}

QTEST_MAIN(BrowserSetupDialogTest)
#include "tst_browser_setup_dialog.moc"
