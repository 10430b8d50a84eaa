/*
 * Runs the two browser commands on the shared workspace: one shows the setup dialog and then
 * updates the menu and settings, the other starts the browser program on the active document's
 * file.
 */
#include "dialogs/browser_commands.h"

#include "app/centre_dialog.h"
#include "app/command_map.h"
#include "app/menu_bar.h"
#include "app/workspace.h"
#include "dialogs/browser_setup_dialog.h"
#include "files/save_question.h"
#include "files/settings_file.h"
#include "platform/platform.h"

void BrowserSetup(Workspace &workspace)
{
    {
        BrowserSetupDialog dialog(workspace, &workspace.window);
        CentreDialog(dialog, workspace.platform.screenSize());
        dialog.exec();
    }
    workspace.menu.setPlayBrowserEnabled(true);
    WriteSettingsPlain(workspace);
}

void PlayBrowser(Workspace &workspace)
{
    DocumentSlot &slot = workspace.slot(workspace.SlotOfActive());
    // Asked first because the browser is given the file's path, not the text in the editor. Stop
    // leaves before the settings are written or a program is started.
    if (AskSaveChanges(workspace, slot, SaveCaller::PlayBrowser) == SaveVerdict::Stop)
        return;
    WriteSettings(workspace);
    // The page is the program's one argument, whatever characters its path holds; an
    // untitled slot starts the browser with no page.
    QStringList arguments;
    // The slot is held by reference, so a path it gains while the question is answered is the one
    // passed on.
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

void installBrowserCommands(Workspace &workspace, CommandMap &commands)
{
    // Both handlers keep a reference to the workspace, which must outlive them.
    commands.bind(Command::BrowserSetup, [&workspace](int) { BrowserSetup(workspace); });
    commands.bind(Command::PlayBrowser, [&workspace](int) { PlayBrowser(workspace); });
}
