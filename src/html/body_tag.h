#pragma once

#include "html/color_value.h"

#include <QString>
#include <QStringView>
#include <optional>

// The page's BODY tag: from the first "<BODY" (any letter case) that a space, tab, line break,
// ">" or "/" follows and that is not inside a comment, to the first ">" after it. A tag that is
// never closed runs to the end of the text.
struct BodyTag
{
    qsizetype start = 0; // the "<"
    qsizetype end = 0;   // the closing ">", or the text's length when there is none
    bool closed = true;
};

// A change to make to the text: replace length characters at start with text.
struct TextEdit
{
    qsizetype start = 0;
    qsizetype length = 0;
    QString text;

    friend bool operator==(const TextEdit &, const TextEdit &) = default;
};

std::optional<BodyTag> FindBodyTag(QStringView text);
// The tag's own text, its closing ">" included.
QStringView BodyTagText(QStringView text, const BodyTag &tag);

// The colour of a BODY attribute ("text", "link", "vlink", "bgcolor"), matched by its whole
// name. Nothing when there is no tag or no such attribute, or its value is no "#" and one to six
// hexadecimal digits.
std::optional<ColorValue> ReadBodyColor(QStringView text, QStringView name);

// The edit that gives the named attribute the colour: its digits are replaced, a value of any
// other kind is replaced by "#" and the digits, and a missing attribute is inserted directly
// after "<BODY" as ` name ="#RRGGBB"`. Nothing when the text has no BODY tag.
std::optional<TextEdit> WriteBodyColor(QStringView text, QStringView name, ColorValue color);

// Where a new BODY element goes: just after the ">" that closes the first "</HEAD", else 0.
qsizetype FindHeadEnd(QStringView text);
