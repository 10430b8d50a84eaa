/*
 * Drives the help and About commands of a real main window over a scripted platform, which records
 * what the commands ask for. init() gives each test new temporary folders, a new platform and a
 * new window, and choose() triggers a menu action by its object name. The help test then compares
 * the recorded requests in order. The About test answers the box from a timer, since triggering
 * that command returns only once the box is closed.
 */
#include "app/main_window.h"
#include "core/centre_dialog.h"
#include "platform/platform.h"
#include "scripted_platform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

class HelpCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void helpCommandsAskTheEngineAndRestoreTheMainFile();
    void aboutBoxIsModalCentredAndOnlyHidden();

private:
    void choose(const char *name);
    QString programFile(const char *name) const
    {
        return programDir_->path() + QDir::separator() + QLatin1String(name);
    }

    // Members die in reverse order, so the window goes before the platform it was built on, and
    // the folders outlast both.
    std::unique_ptr<QTemporaryDir> programDir_;
    std::unique_ptr<QTemporaryDir> settingsDir_;
    std::unique_ptr<ScriptedPlatform> platform_;
    std::unique_ptr<MainWindow> window_;
};

void HelpCommandsTest::init()
{
    // An empty program directory: neither help file exists.
    programDir_ = std::make_unique<QTemporaryDir>();
    settingsDir_ = std::make_unique<QTemporaryDir>();
    platform_ = std::make_unique<ScriptedPlatform>();
    // Set before the window is built, so that its constructor already finds the temporary folders.
    platform_->programDir = programDir_->path();
    platform_->windowsDir = settingsDir_->path();
    platform_->systemDir = settingsDir_->path() + "/quillmark";
    window_ = std::make_unique<MainWindow>(*platform_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void HelpCommandsTest::cleanup()
{
    window_.reset();
    platform_.reset();
}

// A failed check returns from this helper only; the calling test carries on with the failure
// recorded.
void HelpCommandsTest::choose(const char *name)
{
    QAction *action = window_->findChild<QAction *>(QLatin1String(name));
    QVERIFY2(action, name);
    QVERIFY(action->isEnabled());
    action->trigger();
}

void HelpCommandsTest::helpCommandsAskTheEngineAndRestoreTheMainFile()
{
    const QString main = programFile("quillmrk.hlp");
    const QString tags = programFile("quilltag.hlp");
    QCOMPARE(window_->workspace().HelpFilePath, main);

    // The main file right after HTML Codes Help too, since that command puts it back.
    choose("mnuquilltags");
    QCOMPARE(window_->workspace().HelpFilePath, main);
    choose("mnuhelptopics");
    choose("mnusearchhelp");
    choose("mnuquilltags");
    choose("mnusearchhelp");

    struct Expected
    {
        QString file;
        int command;
    };
    // One row for each command above, in order. The last row is the telling one: had the path
    // stayed on quilltag.hlp, the second search would name tags instead of main.
    const QList<Expected> expected = {
        {tags, HelpCommand::HELP_CONTENTS},   {main, HelpCommand::HELP_CONTENTS},
        {main, HelpCommand::HELP_PARTIALKEY}, {tags, HelpCommand::HELP_CONTENTS},
        {main, HelpCommand::HELP_PARTIALKEY},
    };
    const QList<ScriptedPlatform::HelpRequest> &asked = platform_->helpRequests;
    QCOMPARE(asked.size(), expected.size());
    for (qsizetype i = 0; i < asked.size(); ++i) {
        QCOMPARE(asked[i].owner, window_.get());
        QCOMPARE(asked[i].file, expected[i].file);
        QCOMPARE(asked[i].command, expected[i].command);
        QVERIFY(asked[i].data.isEmpty());
    }
    QCOMPARE(window_->workspace().HelpFilePath, main);
    // The files are missing, and the editor says nothing about it.
    QVERIFY(platform_->messages.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
}

void HelpCommandsTest::aboutBoxIsModalCentredAndOnlyHidden()
{
    platform_->screen = QSize(1280, 1024);
    // A QPointer turns null if its box is deleted, so the checks below can prove that the box
    // outlives its closing.
    QList<QPointer<QWidget>> shown;
    QList<QPoint> places;
    // Runs inside the box's own event loop, and tries again every 10 ms until a modal window is
    // there.
    const std::function<void()> pressOk = [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            QTimer::singleShot(10, pressOk);
            return;
        }
        shown.append(modal);
        places.append(modal->pos());
        auto *ok = modal->findChild<QPushButton *>(QStringLiteral("Command1"));
        // Closing the box here lets choose() return, so a failed test ends instead of waiting.
        if (QTest::currentTestFailed() || !ok) {
            modal->close();
            return;
        }
        QTest::mouseClick(ok, Qt::LeftButton);
    };

    for (int opening = 0; opening < 2; ++opening) {
        QTimer::singleShot(0, pressOk);
        choose("mnuabout");
    }

    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[0]);
    QCOMPARE(shown[0]->objectName(), QStringLiteral("Form4"));
    QCOMPARE(shown[0]->windowTitle(), QStringLiteral("About Quillmark"));
    QCOMPARE(shown[1].data(), shown[0].data());
    QVERIFY(shown[0]->isHidden());
    QCOMPARE(shown[0]->size(), QSize(330, 369));

    // The expected place comes from a widget of the same size, centred by the same function on the
    // same screen.
    QWidget probe;
    probe.resize(shown[0]->size());
    CentreDialog(probe, platform_->screen);
    QCOMPARE(places[0], probe.pos());
    QCOMPARE(places[1], probe.pos());
}

QTEST_MAIN(HelpCommandsTest)
#include "tst_help_commands.moc"
