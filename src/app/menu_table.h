#pragma once

#include "core/command.h"
#include "core/workspace.h"

#include <span>

// The recent items of the File menu: every entry of the recent list but the last.
constexpr int RecentMenuItems = Workspace::RecentListLength - 1;

// One row of the menu bar, top to bottom. Level 0 is a menu of the bar, level 1 an item of
// that menu, level 2 an item of the submenu opened by the level-1 row above it.
struct MenuRow
{
    int level;
    const char *name;     // objectName of the action
    const char *caption;  // "&" before the access key; "-" makes a separator
    const char *shortcut; // portable key text, "" for none
    bool enabled;
    bool visible;
    Command command;
    int count = 1; // the recent items are one row of RecentMenuItems
};

std::span<const MenuRow> menuTable();
