#pragma once

#include "html/html_lexer.h"

#include <QList>
#include <QStringView>

// A colour value written on the page, for a view to draw a swatch just before it.
struct ColourSwatch
{
    qsizetype start = 0; // in the line
    qsizetype length = 0;
    quint32 rgb = 0; // 0xRRGGBB

    friend bool operator==(const ColourSwatch &, const ColourSwatch &) = default;
};

// The colour values of a line that starts in state start: the values of BGCOLOR, TEXT, LINK,
// VLINK, ALINK and COLOR attributes ("#RRGGBB", "#RGB", six hexadecimal digits, or one of the
// sixteen HTML colour names), and "#RRGGBB", "#RGB" and those names as values of declarations
// in STYLE attributes and STYLE bodies. What the lexer reads as a comment, a script or text
// holds none.
QList<ColourSwatch> colourSwatches(QStringView line, HtmlLineState start);

// The same for a stretch of a line from a place, as lexHtmlLineFrom reads it; a STYLE
// attribute whose name lies before the place is not seen as one.
QList<ColourSwatch> colourSwatchesFrom(QStringView line, HtmlLinePlace from, qsizetype until);

// The same from the spans the lexer gave for text, lexed from state start at its beginning:
// for a reader that has lexed the stretch already.
QList<ColourSwatch> colourSwatchesInSpans(QStringView text, const QList<HtmlSpan> &spans,
                                          HtmlLineState start);
