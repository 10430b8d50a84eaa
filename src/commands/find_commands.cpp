/*
 * Shows the search dialog or searches through it, making it on first need.
 */
#include "commands/find_commands.h"

#include "core/workspace.h"
#include "dialogs/find_dialog.h"

#include <QWidget>

FindDialog &FindCommands::dialog()
{
    // QPointer reads null once the dialog is destroyed.
    if (!dialog_)
        dialog_ = new FindDialog(workspace_, &workspace_.window);
    return *dialog_;
}

void FindCommands::Find()
{
    FindDialog &shown = dialog();
    shown.show();
    shown.raise();
    shown.activateWindow();
}

void FindCommands::FindNext()
{
    dialog().FindNext();
}
