#include "search/search_commands.h"

#include "app/command_map.h"
#include "app/workspace.h"
#include "dialogs/find_dialog.h"
#include "search/date_finder_command.h"

#include <QPointer>
#include <QWidget>
#include <memory>

void installSearchCommands(Workspace &workspace, CommandMap &commands)
{
    // The one Find dialog while it exists; it empties itself when the dialog is destroyed.
    auto dialog = std::make_shared<QPointer<FindDialog>>();
    auto findDialog = [&workspace, dialog] {
        if (!*dialog)
            *dialog = new FindDialog(workspace, &workspace.window);
        return dialog->data();
    };
    commands.bind(Command::Find, [findDialog](int) {
        FindDialog *shown = findDialog();
        shown->show();
        shown->raise();
        shown->activateWindow();
    });
    // A dialog made here stays hidden: F3 searches with its first state.
    commands.bind(Command::FindNext, [findDialog](int) { findDialog()->FindNext(); });
    commands.bind(Command::AutomaticUpdater, [&workspace](int) { AutomaticUpdater(workspace); });
}
