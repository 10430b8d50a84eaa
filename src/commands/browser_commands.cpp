/*
 * Lets the user choose a browser program and starts it on the active slot's file. Both functions
 * share the path kept in the workspace: the setup dialog is handed it, the start reads it, and
 * both write the settings on their way.
 */
#include "commands/browser_commands.h"

#include "core/centre_dialog.h"
#include "core/settings_menu.h"
#include "core/workspace.h"
#include "dialogs/browser_setup_dialog.h"
#include "files/save_question.h"
#include "files/settings_file.h"
#include "platform/platform.h"

void BrowserSetup(Workspace &workspace)
{
    // Kept to compare with afterwards, since the dialog works on the workspace's own path.
    const QString before = workspace.BrowserProgramPath;
    {
        // The inner block destroys the dialog before the settings are written.
        BrowserSetupDialog dialog(workspace.BrowserProgramPath, workspace.platform,
                                  &workspace.window);
        CentreDialog(dialog, workspace.platform.screenSize());
        dialog.exec();
    }
    if (workspace.BrowserProgramPath != before)
        workspace.browserChanged = true;
    workspace.menu.showBrowserSet(true);
    WriteSettingsPlain(workspace);
}

void PlayBrowser(Workspace &workspace)
{
    DocumentSlot &slot = workspace.slot(workspace.SlotOfActive());
    // Stop leaves before the settings are written or a program is started.
    if (AskSaveChanges(workspace, slot, SaveCaller::PlayBrowser) == SaveVerdict::Stop)
        return;
    WriteSettings(workspace);
    // The page is the program's one argument, whatever characters its path holds; an
    // untitled slot starts the browser with no page.
    QStringList arguments;
    if (!slot.filePath.isEmpty())
        arguments << slot.filePath;
    QString error;
    if (!workspace.platform.startProgram(workspace.BrowserProgramPath, arguments, &error)) {
        workspace.platform.messageBox(
            &workspace.window,
            QStringLiteral("The browser \"%1\" could not be started.\r\r%2")
                .arg(workspace.BrowserProgramPath, error),
            MessageTitle, MessageStyle::Ok | MessageStyle::IconExclamation);
    }
}
