/*
 * Fills the command map with small lambdas that pass each bound command on to a free function or
 * to one of the three members. The lambdas hold the workspace by reference or this object by
 * pointer, so both must outlive any run of the map, and this object must stay at its address. What
 * a command works on is looked up when it runs, not when it is bound.
 */
#include "app/command_bindings.h"

#include "commands/browser_commands.h"
#include "commands/date_updater.h"
#include "core/command_map.h"
#include "core/workspace.h"
#include "dialogs/colors_dialog.h"
#include "files/file_commands.h"
#include "html/fragments.h"

namespace {

// Each quick code's command and the fragment it inserts.
struct QuickCode
{
    // One row is all a further quick code needs here; the loop in the constructor binds it.
    Command command;
    QLatin1StringView fragment;
};
constexpr QuickCode QuickCodes[] = {
    {Command::QuickHead, Fragment::Head},
    {Command::QuickMarquee, Fragment::Marquee},
    {Command::QuickImage, Fragment::Image},
    {Command::QuickLinkSite, Fragment::LinkToSite},
    {Command::QuickLinkPlace, Fragment::LinkToPlace},
    {Command::QuickSound, Fragment::Sound},
    {Command::QuickLine, Fragment::Line},
    {Command::QuickOwner, Fragment::Owner},
    {Command::QuickTable, Fragment::Table},
};

} // namespace

CommandBindings::CommandBindings(Workspace &ws, CommandMap &commands)
    : edit_(ws), help_(ws), find_(ws)
{
    // File
    commands.bind(Command::New, [&ws] { NewDocument(ws); });
    commands.bind(Command::Open, [&ws] { OpenDocument(ws); });
    commands.bind(Command::Save, [&ws] { SaveActive(ws); });
    // ActiveSlot is dereferenced when the command runs, so it must be set by then, and the slot
    // active at that moment is the one saved.
    commands.bind(Command::SaveAs, [&ws] { SaveAs(ws, *ws.ActiveSlot); });
    commands.bind(Command::BrowserSetup, [&ws] { BrowserSetup(ws); });
    commands.bind(Command::PlayBrowser, [&ws] { PlayBrowser(ws); });
    // The one handler here that takes the index given with the command.
    commands.bind(Command::OpenRecent, [&ws](int index) { OpenRecent(ws, index); });
    commands.bind(Command::Exit, [&ws] { ExitProgram(ws); });

    // Edit
    commands.bind(Command::Undo, [this] { edit_.Undo(); });
    commands.bind(Command::Cut, [this] { edit_.Cut(); });
    commands.bind(Command::Copy, [this] { edit_.Copy(); });
    commands.bind(Command::Paste, [this] { edit_.Paste(); });
    commands.bind(Command::Delete, [this] { edit_.Delete(); });
    commands.bind(Command::SelectAll, [this] { edit_.SelectAll(); });
    commands.bind(Command::TimeDate, [this] { edit_.TimeDate(); });

    // Tools
    commands.bind(Command::ColorProducer, [&ws] { ColorProducer(ws); });
    // The box, platform and window are read at each run, so a change after binding is seen.
    commands.bind(Command::AutomaticUpdater,
                  [&ws] { AutomaticUpdater(ws.activeBox(), ws.platform, ws.window); });
    for (const QuickCode &code : QuickCodes)
        commands.bind(code.command, [&ws, fragment = code.fragment] {
            // fragment is the handler's own copy of the view, a pointer and a length; the
            // characters themselves are not copied.
            InsertQuickCode(ws.activeBox(), fragment);
        });

    // Search
    commands.bind(Command::Find, [this] { find_.Find(); });
    // Find and FindNext share find_, so what the first keeps is there for the second.
    commands.bind(Command::FindNext, [this] { find_.FindNext(); });

    // Help
    commands.bind(Command::HelpTopics, [this] { help_.HelpTopics(); });
    commands.bind(Command::SearchHelp, [this] { help_.SearchHelp(); });
    commands.bind(Command::HtmlCodesHelp, [this] { help_.HtmlCodesHelp(); });
    commands.bind(Command::About, [this] { help_.About(); });
}
