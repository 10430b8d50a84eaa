#pragma once

#include "html/body_tag.h"
#include "html/color_value.h"

#include <QList>
#include <QStringView>

// The HTML the Colors dialog writes into a page. Each function gives its edits in the order
// they are to be applied, each one in the coordinates of the text as the edits before it left
// it; applying them in turn gives the page its colours.

// The four page colours a BODY tag holds.
struct PageColors
{
    ColorValue text;
    ColorValue link;
    ColorValue visitedLink;
    ColorValue background;
};

// Gives the page's BODY tag the colours, TEXT, LINK, VLINK and then BGCOLOR, each as
// WriteBodyColor writes it; an ALINK of the tag stays as it is. A page without a BODY tag gets
// a new, empty BODY element with all five colour attributes just after its head (FindHeadEnd).
QList<TextEdit> SetupEdits(QStringView text, const PageColors &colors);

// Wraps the selection in a FONT tag of the colour: `<FONT COLOR="#RRGGBB">` at its start and,
// when something is selected, "</FONT>" just after it.
QList<TextEdit> FontWrapEdits(qsizetype selectionStart, qsizetype selectionLength,
                              ColorValue color);
