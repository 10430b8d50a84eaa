#pragma once

#include <span>

// Every command the menu bar can run.
enum class Command {
    None, // a menu title, a submenu or a separator
    New,
    Open,
    Save,
    SaveAs,
    BrowserSetup,
    PlayBrowser,
    OpenRecent,
    Exit,
    Undo,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    TimeDate,
    ColorProducer,
    AutomaticUpdater,
    QuickHead,
    QuickMarquee,
    QuickImage,
    QuickLinkSite,
    QuickLinkPlace,
    QuickSound,
    QuickLine,
    QuickOwner,
    QuickTable,
    Find,
    FindNext,
    HelpTopics,
    SearchHelp,
    HtmlCodesHelp,
    About,
};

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
    int count = 1; // the recent items are one row of nine
};

std::span<const MenuRow> menuTable();
