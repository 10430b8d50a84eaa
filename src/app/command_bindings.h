#pragma once

#include "commands/edit_commands.h"
#include "commands/find_commands.h"
#include "help/help_commands.h"

class CommandMap;
class Workspace;

// Binds every menu command to the function it runs, in one place, and holds the commands that
// keep something between uses (the About box, the Find dialog).
class CommandBindings
{
public:
    CommandBindings(Workspace &workspace, CommandMap &commands);

private:
    EditCommands edit_;
    HelpCommands help_;
    FindCommands find_;
};
