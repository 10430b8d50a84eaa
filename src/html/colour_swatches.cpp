/*
 * Finds the colour values written in a line of HTML and gives the place and number of each. The
 * lexer cuts the line into spans; colourSwatchesInSpans walks them in order, remembering the last
 * attribute name and the element last opened, and hands attribute values and STYLE bodies to a
 * Finder, which appends what it recognises to the result. Positions count from the start of the
 * lexed stretch until colourSwatchesFrom moves them to the whole line.
 */
#include "html/colour_swatches.h"

#include "html/html_chars.h"
#include "html/raw_text_elements.h"
#include "html/tag_marks.h"

#include <optional>

namespace {

using namespace HtmlChars;

struct NamedColour
{
    QStringView name;
    quint32 rgb;
};

// Written in lower case, because equalsLowered folds only the word from the page and not the name
// it is compared with.
constexpr NamedColour NamedColours[] = {
    {u"black", 0x000000},  {u"silver", 0xC0C0C0}, {u"gray", 0x808080},   {u"white", 0xFFFFFF},
    {u"maroon", 0x800000}, {u"red", 0xFF0000},    {u"purple", 0x800080}, {u"fuchsia", 0xFF00FF},
    {u"green", 0x008000},  {u"lime", 0x00FF00},   {u"olive", 0x808000},  {u"yellow", 0xFFFF00},
    {u"navy", 0x000080},   {u"blue", 0x0000FF},   {u"teal", 0x008080},   {u"aqua", 0x00FFFF},
};

std::optional<quint32> namedColour(QStringView word)
{
    for (const NamedColour &named : NamedColours) {
        if (equalsLowered(word, named.name))
            return named.rgb;
    }
    return std::nullopt;
}

// Three or six hexadecimal digits; three stand for each digit twice.
std::optional<quint32> hexColour(QStringView digits)
{
    if (digits.size() != 3 && digits.size() != 6)
        return std::nullopt;
    quint32 value = 0;
    for (const QChar c : digits) {
        const char16_t u = asciiLower(c.unicode());
        if (!isHexDigit(u))
            return std::nullopt;
        const quint32 digit = isAsciiDigit(u) ? quint32(u - u'0') : quint32(u - u'a' + 10);
        // A short digit fills a whole byte, as d * 17 is d written twice: "F80" gives 0xFF, 0x88
        // and 0x00, so 0xFF8800.
        value = value << (digits.size() == 3 ? 8 : 4) | (digits.size() == 3 ? digit * 17 : digit);
    }
    return value;
}

// Counts '-', '_' and '.' so that a longer word is taken whole: "red.png" is looked up as one word
// and gives no swatch for "red".
bool isWordChar(char16_t c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'-' || c == u'_' || c == u'.';
}

bool isColourAttribute(QStringView name)
{
    for (const QStringView known : {u"bgcolor", u"text", u"link", u"vlink", u"alink", u"color"}) {
        if (equalsLowered(name, known))
            return true;
    }
    return false;
}

class Finder
{
public:
    Finder(QStringView line, QList<ColourSwatch> &out) : line_(line), out_(out) {}

    // An attribute's value, quotes and all.
    void attributeValue(qsizetype start, qsizetype length, QStringView attribute)
    {
        qsizetype from = start;
        qsizetype to = start + length;
        if (length > 0 && (line_[from] == u'"' || line_[from] == u'\'')) {
            const QChar quote = line_[from];
            ++from;
            if (to > from && line_[to - 1] == quote)
                --to;
        }
        if (equalsLowered(attribute, u"style")) {
            css(from, to, false);
            return;
        }
        if (!isColourAttribute(attribute))
            return;
        while (from < to && isSpace(line_[from].unicode()))
            ++from;
        while (to > from && isSpace(line_[to - 1].unicode()))
            --to;
        const QStringView value = line_.sliced(from, to - from);
        std::optional<quint32> rgb;
        if (value.startsWith(u'#'))
            rgb = hexColour(value.sliced(1));
        else if (value.size() == 6)
            rgb = hexColour(value);
        // Six-letter names such as "yellow" were tried as digits first and failed at the 'y', so
        // they are looked up here.
        if (!rgb)
            rgb = namedColour(value);
        if (rgb)
            out_.append({from, to - from, *rgb});
    }

    // Declarations: a colour counts after a ':' and before the next ';', '{' or '}'.
    void css(qsizetype from, qsizetype to, bool inValue)
    {
        // Within quotes nothing is looked at, so a ';' or a colour's name in a string neither ends
        // the value nor gives a swatch.
        char16_t quote = 0;
        for (qsizetype i = from; i < to; ++i) {
            const char16_t c = line_[i].unicode();
            if (quote) {
                if (c == quote)
                    quote = 0;
                continue;
            }
            if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u':') {
                // A selector's colon, as in "a:hover {", sets this too; the '{' clears it again
                // before the declarations begin.
                inValue = true;
            } else if (c == u';' || c == u'{' || c == u'}') {
                inValue = false;
            } else if (inValue && c == u'#') {
                // All word characters are taken before the digits are judged, so "#FF00001" is
                // refused whole instead of giving its first six digits.
                qsizetype end = i + 1;
                while (end < to && isWordChar(line_[end].unicode()))
                    ++end;
                if (const auto rgb = hexColour(line_.sliced(i + 1, end - i - 1)))
                    out_.append({i, end - i, *rgb});
                i = end - 1;
            } else if (inValue && isAsciiLetter(c) &&
                       (i == from || !isWordChar(line_[i - 1].unicode()))) {
                qsizetype end = i;
                while (end < to && isWordChar(line_[end].unicode()))
                    ++end;
                // A word before '(' names a function, but its arguments are still scanned:
                // "linear-gradient(red, blue)" gives two swatches.
                if (end == to || line_[end] != u'(') {
                    if (const auto rgb = namedColour(line_.sliced(i, end - i)))
                        out_.append({i, end - i, *rgb});
                }
                i = end - 1;
            }
        }
    }

private:
    QStringView line_;
    QList<ColourSwatch> &out_;
};

} // namespace

QList<ColourSwatch> colourSwatchesFrom(QStringView line, HtmlLinePlace from, qsizetype until)
{
    QList<HtmlSpan> spans;
    // The stretch is cut off first, so its place is 0 and until becomes relative; from.at must lie
    // within the line or at its end.
    const QStringView rest = line.sliced(from.at);
    lexHtmlLineFrom(rest, {0, from.state}, until - from.at, spans);
    QList<ColourSwatch> out = colourSwatchesInSpans(rest, spans, from.state);
    for (ColourSwatch &swatch : out)
        swatch.start += from.at;
    return out;
}

QList<ColourSwatch> colourSwatchesInSpans(QStringView lexed, const QList<HtmlSpan> &spans,
                                          HtmlLineState start)
{
    const QStringView rest = lexed;
    QList<ColourSwatch> out;
    Finder finder(rest, out);
    // The element whose body a ScriptBody span is: the one open at the start, or the last start
    // tag's.
    HtmlLineState::Element element = start.element;
    // The name the next value belongs to. It is emptied by a value and by a new tag, and an empty
    // name matches no colour attribute.
    QStringView attribute;
    for (const HtmlSpan &span : spans) {
        const QStringView text = rest.sliced(span.start, span.length);
        switch (span.kind) {
        case HtmlSpanKind::ElementName:
            // Each '<' in the span is looked at, so the last tag in it decides element; an end tag
            // sets it to None.
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (text[i] != u'<')
                    continue;
                const bool end = i + 1 < text.size() && text[i + 1] == u'/';
                const qsizetype name = i + (end ? 2 : 1);
                const qsizetype n = name + tagNameLength(text.sliced(name));
                element = end ? HtmlLineState::Element::None
                              : rawTextElement(text.sliced(name, n - name));
                attribute = {};
                i = n - 1;
            }
            break;
        case HtmlSpanKind::AttributeName:
            attribute = text;
            break;
        case HtmlSpanKind::AttributeValue:
            finder.attributeValue(span.start, span.length, attribute);
            attribute = {};
            break;
        case HtmlSpanKind::ScriptBody:
            // ScriptBody spans of other elements hold no declarations.
            if (element == HtmlLineState::Element::Style)
                finder.css(span.start, span.start + span.length, false);
            break;
        default:
            break;
        }
    }
    return out;
}

QList<ColourSwatch> colourSwatches(QStringView line, HtmlLineState start)
{
    return colourSwatchesFrom(line, {0, start}, line.size());
}
