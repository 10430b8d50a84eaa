/*
 * Ties a fixed table of ready-made HTML snippets to commands, so that running one replaces the
 * selection in the active box with its snippet. The list handed out and the bindings both read
 * that table, so a new row reaches both.
 */
#include "html/quick_codes.h"

#include "app/command_map.h"
#include "app/editor_box.h"
#include "app/workspace.h"

namespace {

using namespace Qt::Literals::StringLiterals;

// The placeholders live under example.com, a domain reserved so that it never reaches anyone.
constexpr QuickCode Codes[] = {
    {Command::QuickHead,
     "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 3.2//EN\" \"html.dtd\"><HTML><HEAD>"
     "<!BASE HREF=\"url\"><TITLE>title</TITLE></HEAD>"_L1},
    {Command::QuickMarquee,
     "<MARQUEE BEHAVIOR=SLIDE=0 width=\"90%\" align=\"left\">Your message here! </MARQUEE>"_L1},
    {Command::QuickImage, "<IMG SRC=\"image.gif\"><BR>"_L1},
    {Command::QuickLinkSite,
     "<A HREF=\"http://www.example.com/otherpage.htm\">Message Link</A>"_L1},
    {Command::QuickLinkPlace, "<A HREF=\"#anotherplace\">Message Link</A>"_L1},
    {Command::QuickSound, "<EMBED SRC=\"mok.mid\" AUTOSTART=true loop=\"true\">"_L1},
    {Command::QuickLine, "<HR WIDTH=80% ALIGN=center SIZE=6>"_L1},
    {Command::QuickOwner,
     "<ADDRESS>Last Updated: 1/16/97<BR><A HREF=\"mailto:yourname@example.com\">"
     "yourname@example.com</A><BR>&copy; Copyright 1996 by Your Name</ADDRESS>"_L1},
    {Command::QuickTable,
     "<TABLE width=\"100%\"><TR><TD rowspan=\"2\" width=\"20%\">Put Text Here<TD width=\"80%\">"
     "Put Text Here</TR><TR><TD>Put Text Here</TR></TABLE>"_L1},
};

} // namespace

// The span views the constant table itself, so it stays valid for the whole run.
std::span<const QuickCode> quickCodes()
{
    return Codes;
}

// Each handler holds workspace by reference, so it must outlive the handlers bound here.
void installQuickCodes(Workspace &workspace, CommandMap &commands)
{
    for (const QuickCode &code : Codes) {
        // The handler copies just this view; the characters are string literals, which are never
        // freed.
        const QLatin1StringView text = code.text;
        // The active box is looked up when the command runs, not at binding, so a later switch of
        // box is followed.
        commands.bind(code.command,
                      [&workspace, text](int) { workspace.activeBox().replaceSelection(text); });
    }
}
