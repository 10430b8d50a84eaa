/*
 * Stands in for dialogs and program starts. Each call first appends its request to a list, then
 * takes the next answer from the matching queue; with an empty queue it fails the test and returns
 * a cancelling answer, so that the calling code can go on.
 */
#include "scripted_platform.h"

#include "platform/qt_platform.h"

#include <QTest>

MessageAnswer ScriptedPlatform::messageBox(QWidget *, const QString &text, const QString &title,
                                           int style, const QRect &keepClear)
{
    messages.append({text, title, style, keepClear});
    // busyCount is raised and lowered by showBusy(), so this counts boxes asked between its two
    // calls.
    if (busyCount > 0)
        ++messagesWhileBusy;
    // Runs before the queue is looked at, so the callback can still enqueue the answer to this
    // box.
    if (onMessage)
        onMessage(messages.constLast());
    if (messageAnswers.isEmpty()) {
        QTest::qFail(qPrintable("unexpected message box: " + text), __FILE__, __LINE__);
        return MessageAnswer::Cancel;
    }
    return messageAnswers.dequeue();
}

int ScriptedPlatform::askChoice(QWidget *, const QString &text, const QString &title, int icon,
                                const QStringList &buttons, int defaultButton)
{
    choices.append({text, title, icon, buttons, defaultButton});
    if (onChoice)
        onChoice(choices.constLast());
    if (choiceAnswers.isEmpty()) {
        QTest::qFail(qPrintable("unexpected choice: " + text), __FILE__, __LINE__);
        return -1;
    }
    return choiceAnswers.dequeue();
}

std::optional<FileDialogResult> ScriptedPlatform::fileDialog(QWidget *,
                                                             const FileDialogRequest &request)
{
    fileDialogs.append(request);
    if (fileDialogAnswers.isEmpty()) {
        QTest::qFail("unexpected file dialog", __FILE__, __LINE__);
        return std::nullopt;
    }
    return fileDialogAnswers.dequeue();
}

std::optional<QColor> ScriptedPlatform::chooseColor(QWidget *, const QColor &initial)
{
    colorRequests.append(initial);
    if (colorAnswers.isEmpty()) {
        QTest::qFail("unexpected colour dialog", __FILE__, __LINE__);
        return std::nullopt;
    }
    return colorAnswers.dequeue();
}

bool ScriptedPlatform::startProgram(const QString &program, const QStringList &arguments,
                                    QString *error)
{
    programStarts.append({program, arguments});
    // The start has been recorded by now, so a test can look at programStarts in both modes.
    if (startProgramsForReal)
        return QtPlatform().startProgram(program, arguments, error);
    // error may be null; it is set only for a scripted failure.
    if (!programStartSucceeds && error)
        *error = "No such file or directory";
    return programStartSucceeds;
}
