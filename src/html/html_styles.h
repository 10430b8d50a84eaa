#pragma once

#include "html/html_lexer.h"

#include <QtGlobal>

// How a kind of span is drawn: its colour as 0xRRGGBB, bold, italic. Plain data, so the view
// makes its formats from it and the text library keeps to Qt Core.
struct HtmlStyle
{
    quint32 rgb = 0x000000;
    bool bold = false;
    bool italic = false;
};

// The style of a kind of span on a box of the given background (0xRRGGBB). There are two sets
// of colours, one for light backgrounds and one for dark ones; on the backgrounds they were
// chosen for (white, and #1E1E1E) any two kinds of the same weight and slant are at least
// 1.4 : 1 apart in lightness, so no two kinds differ in hue alone (plain text is the box's own
// colour). On any background each colour is moved towards black or white as far as it must
// to read at ReadableContrast or more.
HtmlStyle htmlStyle(HtmlSpanKind kind, quint32 background = 0xFFFFFF);
