/*
 * Carries out the Help menu's commands. installHelpCommands creates one HelpCommands object and
 * binds its methods into the command map. The help methods share the workspace's HelpFilePath, so
 * what one leaves there decides which file the next one shows.
 */
#include "app/help_commands.h"

#include "app/centre_dialog.h"
#include "app/command_map.h"
#include "app/workspace.h"
#include "dialogs/about_dialog.h"
#include "platform/platform.h"

#include <QDir>
#include <QWidget>

namespace {

QString helpFileNamed(Platform &platform, const char *name)
{
    return platform.programDirectory() + QDir::separator() + QLatin1String(name);
}

} // namespace

HelpCommands::HelpCommands(Workspace &workspace) : QObject(&workspace.window), workspace_(workspace)
{
}

void HelpCommands::HelpTopics()
{
    workspace_.platform.showHelp(&workspace_.window, workspace_.HelpFilePath,
                                 HelpCommand::HELP_CONTENTS, QString());
}

void HelpCommands::SearchHelp()
{
    workspace_.platform.showHelp(&workspace_.window, workspace_.HelpFilePath,
                                 HelpCommand::HELP_PARTIALKEY, QString());
}

void HelpCommands::HtmlCodesHelp()
{
    Platform &platform = workspace_.platform;
    // The shared path is switched for this one call, then set to quillmrk.hlp whatever it held
    // before. Without that last step HelpTopics and SearchHelp, which read the path, would go on
    // to show quilltag.hlp.
    workspace_.HelpFilePath = helpFileNamed(platform, "quilltag.hlp");
    platform.showHelp(&workspace_.window, workspace_.HelpFilePath, HelpCommand::HELP_CONTENTS,
                      QString());
    workspace_.HelpFilePath = helpFileNamed(platform, "quillmrk.hlp");
}

void HelpCommands::About()
{
    // The QPointer turns null if the dialog is destroyed, so a stale box is never reused.
    if (!about_)
        about_ = new AboutDialog(&workspace_.window);
    CentreDialog(*about_, workspace_.platform.screenSize());
    about_->exec();
}

void installHelpCommands(Workspace &workspace, CommandMap &commands)
{
    // The window owns this object as its QObject parent. The handlers hold a bare pointer to it,
    // so they must not run after the window has deleted its children.
    auto *help = new HelpCommands(workspace);
    commands.bind(Command::HelpTopics, [help](int) { help->HelpTopics(); });
    commands.bind(Command::SearchHelp, [help](int) { help->SearchHelp(); });
    commands.bind(Command::HtmlCodesHelp, [help](int) { help->HtmlCodesHelp(); });
    commands.bind(Command::About, [help](int) { help->About(); });
}
