#pragma once

#include "platform/platform.h"

#include <QList>
#include <QQueue>
#include <functional>

// A platform for tests: dialogs answer from queues filled by the test, and every request is
// recorded. A dialog asked with an empty queue fails the test and answers as if cancelled.
class ScriptedPlatform : public Platform
{
public:
    struct Message
    {
        QString text;
        QString title;
        int style = 0;
        QRect keepClear;
    };
    struct Choice
    {
        QString text;
        QString title;
        int icon = 0;
        QStringList buttons;
        int defaultButton = -1;
    };
    struct HelpRequest
    {
        QWidget *owner = nullptr;
        QString file;
        int command = 0;
        QString data;
    };
    struct ProgramStart
    {
        QString program;
        QStringList arguments;
    };

    // Answers, consumed in order.
    QQueue<MessageAnswer> messageAnswers;
    QQueue<std::optional<FileDialogResult>> fileDialogAnswers;
    QQueue<std::optional<QColor>> colorAnswers;
    // Index of the button pressed in a choice box; -1 for Esc.
    QQueue<int> choiceAnswers;

    // Called with each message before it is answered, to look at the program while it waits.
    std::function<void(const Message &)> onMessage;
    std::function<void(const Choice &)> onChoice;

    // What was asked.
    QList<Message> messages;
    QList<Choice> choices;
    QList<FileDialogRequest> fileDialogs;
    QList<QColor> colorRequests;
    QList<HelpRequest> helpRequests;
    QList<ProgramStart> programStarts;
    int endProgramCalls = 0;
    // Times the program showed itself at work, how many of them have not ended, and message
    // boxes asked meanwhile (under a wait cursor).
    int busyShown = 0;
    int busyCount = 0;
    int messagesWhileBusy = 0;
    // Long work shown: each one begun, and the progress told of the one under way.
    struct Progress
    {
        QString label;
        qint64 total = 0;
        bool cancellable = false;
        QList<qint64> done;
        bool ended = false;
    };
    QList<Progress> progresses;
    // Cancel is pressed at this telling of progress (counted from 1) of every long work.
    int cancelAtProgress = 0;
    // Called at each telling, to do what a user could do meanwhile.
    std::function<void()> onProgress;

    // The desktop as the test sets it.
    QString clipboard;
    QString windowsDir = "/home/user/.config";
    QString systemDir = "/home/user/.config/quillmark";
    QString programDir = "/opt/quillmark";
    // Empty: no state directory, so nothing is kept for recovery (WindowFixture gives one).
    QString stateDir;
    // The steady clock, moved on by the test.
    qint64 steadyNow = 0;
    QDateTime now = QDateTime(QDate(1997, 1, 16), QTime(14, 5, 9));
    QLocale clockLocale = QLocale(QLocale::English, QLocale::UnitedStates);
    QSize screen = QSize(1024, 768);
    bool programStartSucceeds = true;
    // Starts programs through the real platform instead of only recording them.
    bool startProgramsForReal = false;

    // Convenience for a file dialog that picks path.
    void answerFileDialog(const QString &path, int filterIndex = 1)
    {
        fileDialogAnswers.enqueue(FileDialogResult{path, filterIndex});
    }
    void cancelFileDialog() { fileDialogAnswers.enqueue(std::nullopt); }

    MessageAnswer messageBox(QWidget *owner, const QString &text, const QString &title, int style,
                             const QRect &keepClear = QRect()) override;
    int askChoice(QWidget *owner, const QString &text, const QString &title, int icon,
                  const QStringList &buttons, int defaultButton) override;
    std::optional<FileDialogResult> fileDialog(QWidget *owner,
                                               const FileDialogRequest &request) override;
    std::optional<QColor> chooseColor(QWidget *owner, const QColor &initial) override;
    void showHelp(QWidget *owner, const QString &helpFile, int command,
                  const QString &data) override
    {
        helpRequests.append({owner, helpFile, command, data});
    }
    QString clipboardText() override { return clipboard; }
    void setClipboardText(const QString &text) override { clipboard = text; }
    bool startProgram(const QString &program, const QStringList &arguments,
                      QString *error) override;
    void endProgram() override { ++endProgramCalls; }
    QString windowsDirectory() override { return windowsDir; }
    QString systemDirectory() override { return systemDir; }
    QString programDirectory() override { return programDir; }
    QString stateDirectory() override { return stateDir; }
    QDateTime currentDateTime() override { return now; }
    qint64 steadyMilliseconds() override { return steadyNow; }
    QLocale locale() override { return clockLocale; }
    QSize screenSize() override { return screen; }
    void showBusy(bool busy) override
    {
        busyCount += busy ? 1 : -1;
        busyShown += busy ? 1 : 0;
    }
    void beginProgress(QWidget *, const QString &label, qint64 total, bool cancellable) override
    {
        progresses.append({label, total, cancellable, {}, false});
    }
    bool progress(qint64 done) override
    {
        progresses.last().done.append(done);
        if (onProgress)
            onProgress();
        return progresses.last().done.size() != cancelAtProgress;
    }
    void endProgress() override { progresses.last().ended = true; }
};
