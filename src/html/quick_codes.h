#pragma once

#include "app/menu_table.h"

#include <QLatin1StringView>
#include <span>

class CommandMap;
class Workspace;

// One function-key fragment: the command that inserts it and its text, a single line.
struct QuickCode
{
    Command command;
    QLatin1StringView text;
};

// The nine fragments in menu order.
std::span<const QuickCode> quickCodes();

// Binds each fragment's command to replacing the active slot's selection with the fragment.
void installQuickCodes(Workspace &workspace, CommandMap &commands);
