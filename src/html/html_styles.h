#pragma once

#include "html/html_lexer.h"

#include <QtGlobal>

// How a kind of span is drawn on the white box: its colour as 0xRRGGBB, bold, italic. Plain
// data, so the view makes its formats from it and the text library keeps to Qt Core.
struct HtmlStyle
{
    quint32 rgb = 0x000000;
    bool bold = false;
    bool italic = false;
};

// Each colour reads on white at 4.5 : 1 or more, and any two kinds of the same weight and slant
// are at least 1.4 : 1 apart in lightness, so no two kinds differ in hue alone.
HtmlStyle htmlStyle(HtmlSpanKind kind);
