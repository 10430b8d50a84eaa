/*
 * Passes the Help menu's commands to the platform, with the help file named by the workspace's
 * HelpFilePath, a field that HtmlCodesHelp changes for the length of one call.
 */
#include "help/help_commands.h"

#include "core/centre_dialog.h"
#include "core/workspace.h"
#include "dialogs/about_dialog.h"
#include "platform/platform.h"

#include <QDir>
#include <QWidget>

QString helpFilePath(Platform &platform, const char *name)
{
    return platform.programDirectory() + QDir::separator() + QLatin1String(name);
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
    workspace_.HelpFilePath = helpFilePath(platform, TagsHelpFile);
    platform.showHelp(&workspace_.window, workspace_.HelpFilePath, HelpCommand::HELP_CONTENTS,
                      QString());
    // HelpTopics and SearchHelp read this same field, so without this step they would go on
    // opening the tags file.
    workspace_.HelpFilePath = helpFilePath(platform, EditorHelpFile);
}

void HelpCommands::About()
{
    // Null at first use, and again if the dialog was destroyed, as its parent window would do.
    if (!about_)
        about_ = new AboutDialog(&workspace_.window);
    CentreDialog(*about_, workspace_.platform.screenSize());
    about_->exec();
}
