/*
 * Holds the whole menu bar as constant data, which MenuBar reads from top to bottom to build its
 * menus. Order carries meaning: a level-1 row belongs to the nearest level-0 row above it, and a
 * level-2 row to the nearest submenu row above. A level-1 row with Command::None becomes a
 * separator if its caption is "-" and a submenu otherwise, so "mnuquickcodes" opens a submenu that
 * takes the nine level-2 rows after it. For level-0 rows MenuBar uses just the name and caption,
 * so a shortcut or flag set there has no effect.
 */
#include "app/menu_table.h"

namespace {

// clang-format off
constexpr MenuRow rows[] = {
    {0, "mnufile", "&File", "", true, true, Command::None},
    {1, "mnunew", "&New", "", true, true, Command::New},
    {1, "mnuopen", "&Open", "", true, true, Command::Open},
    {1, "mnusave", "&Save", "", true, true, Command::Save},
    {1, "mnusaveas", "Save &As", "", true, true, Command::SaveAs},
    {1, "sep", "-", "", true, true, Command::None},
    {1, "mnupagesetup", "&Browser Setup", "", true, true, Command::BrowserSetup},
    {1, "mnuprint", "&Play Browser", "", false, true, Command::PlayBrowser},
    {1, "separator", "-", "", true, false, Command::None},
    {1, "mnurecent", "", "", true, false, Command::OpenRecent, RecentMenuItems},
    {1, "sepe", "-", "", true, true, Command::None},
    {1, "mnuexit", "E&xit", "", true, true, Command::Exit},

    {0, "mnuedit", "&Edit", "", true, true, Command::None},
    {1, "mnuundo", "&Undo", "Ctrl+Z", true, true, Command::Undo},
    {1, "seper", "-", "", true, true, Command::None},
    {1, "mnucut", "Cu&t", "Ctrl+X", true, true, Command::Cut},
    {1, "mnucopy", "&Copy", "Ctrl+C", true, true, Command::Copy},
    {1, "mnupaste", "&Paste", "Ctrl+V", true, true, Command::Paste},
    {1, "mnudelete", "De&lete", "Del", true, true, Command::Delete},
    {1, "sepera", "-", "", true, true, Command::None},
    {1, "mnuselectall", "Select &All", "", true, true, Command::SelectAll},
    {1, "mnutimedate", "Time/&Date", "F5", true, true, Command::TimeDate},

    {0, "mnutools", "&Tools", "", true, true, Command::None},
    {1, "mnucolor", "&Color Producer", "", true, true, Command::ColorProducer},
    {1, "mnuupdate", "&Automatic Updater", "", true, true, Command::AutomaticUpdater},
    {1, "mnuquickcodes", "&Quick Codes", "", true, true, Command::None},
    {2, "mnuhead", "Standard &HEAD", "F1", true, true, Command::QuickHead},
    {2, "mnumarquee", "&Marquee", "F2", true, true, Command::QuickMarquee},
    {2, "mnuimage", "&Image", "F4", true, true, Command::QuickImage},
    {2, "mnulinkas", "&Link to Another Site", "F6", true, true, Command::QuickLinkSite},
    {2, "mnulinkap", "Li&nk to Another Place", "F7", true, true, Command::QuickLinkPlace},
    {2, "mnuplaymidi", "&Play Sound File", "F8", true, true, Command::QuickSound},
    {2, "mnuline", "Ho&rizontal Line", "F9", true, true, Command::QuickLine},
    {2, "mnuowner", "&Ownership Information", "F11", true, true, Command::QuickOwner},
    {2, "mnuscroll", "&Table", "F12", true, true, Command::QuickTable},

    {0, "mnusearch", "&Search", "", true, true, Command::None},
    {1, "mnufind", "&Find...", "", true, true, Command::Find},
    {1, "mnufindnext", "Find &Next", "F3", true, true, Command::FindNext},

    {0, "mnuhelp", "&Help", "", true, true, Command::None},
    {1, "mnuhelptopics", "&Help Topics", "", true, true, Command::HelpTopics},
    {1, "mnusearchhelp", "&Search For Help On. . .", "", true, true, Command::SearchHelp},
    {1, "seperatorin", "-", "", true, true, Command::None},
    {1, "mnuquilltags", "HT&ML Codes Help", "", true, true, Command::HtmlCodesHelp},
    {1, "seperato", "-", "", true, true, Command::None},
    {1, "mnuabout", "&About Quillmark", "", true, true, Command::About},
};
// clang-format on

} // namespace

// The span refers to the static array without copying it, so it stays valid while the program
// runs, and its length follows the rows. Names are lookup keys: MenuBar finds "mnuprint" and
// "separator" by them and uses the result without a null check, so renaming either row means
// changing MenuBar too.
std::span<const MenuRow> menuTable()
{
    return rows;
}
