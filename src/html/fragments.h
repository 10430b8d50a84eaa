#pragma once

#include <QLatin1StringView>

// The quick-code fragments, each a single line of HTML that its function key puts in place of
// the selection. The placeholders live under example.com, a domain reserved so that it never
// reaches anyone.
namespace Fragment {

inline constexpr QLatin1StringView
    Head("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 3.2//EN\" \"html.dtd\"><HTML><HEAD>"
         "<!BASE HREF=\"url\"><TITLE>title</TITLE></HEAD>");
inline constexpr QLatin1StringView
    Marquee("<MARQUEE BEHAVIOR=SLIDE=0 width=\"90%\" align=\"left\">Your message here! </MARQUEE>");
inline constexpr QLatin1StringView Image("<IMG SRC=\"image.gif\"><BR>");
inline constexpr QLatin1StringView
    LinkToSite("<A HREF=\"http://www.example.com/otherpage.htm\">Message Link</A>");
inline constexpr QLatin1StringView LinkToPlace("<A HREF=\"#anotherplace\">Message Link</A>");
inline constexpr QLatin1StringView Sound("<EMBED SRC=\"mok.mid\" AUTOSTART=true loop=\"true\">");
inline constexpr QLatin1StringView Line("<HR WIDTH=80% ALIGN=center SIZE=6>");
inline constexpr QLatin1StringView
    Owner("<ADDRESS>Last Updated: 1/16/97<BR><A HREF=\"mailto:yourname@example.com\">"
          "yourname@example.com</A><BR>&copy; Copyright 1996 by Your Name</ADDRESS>");
inline constexpr QLatin1StringView Table(
    "<TABLE width=\"100%\"><TR><TD rowspan=\"2\" width=\"20%\">Put Text Here<TD width=\"80%\">"
    "Put Text Here</TR><TR><TD>Put Text Here</TR></TABLE>");

} // namespace Fragment
