#include "html/body_tag.h"

#include <algorithm>

namespace {

constexpr QStringView BodyOpen = u"<BODY";
constexpr QStringView HeadClose = u"</HEAD";

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// HTML names compare in ASCII letter case only, so no other character stands in for a letter.
bool equalsIgnoringCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i].unicode()) != asciiLower(b[i].unicode()))
            return false;
    }
    return true;
}

// The first needle in the text, letters in either case. The needle begins with "<", the
// only character the scan looks at first; a page is never copied or lower-cased.
qsizetype indexOfTag(QStringView text, QStringView needle)
{
    const char16_t *begin = text.utf16();
    const char16_t *end = begin + text.size();
    const char16_t first = needle[0].unicode();
    for (const char16_t *p = std::find(begin, end, first); end - p >= needle.size();
         p = std::find(p + 1, end, first)) {
        if (equalsIgnoringCase(QStringView(p, needle.size()), needle))
            return p - begin;
    }
    return -1;
}

// One attribute of a tag; positions in the whole text. The value excludes its quotes.
struct Attribute
{
    qsizetype nameStart = 0;
    qsizetype nameEnd = 0;
    bool hasValue = false;
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
};

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// The first attribute of the tag with the given name, read the way a browser reads attributes:
// a name, optionally "=" and a quoted or unquoted value. So a name inside another name or inside
// a value (a file name holding "#", a VLINK when LINK is asked for) is never taken for it.
std::optional<Attribute> findAttribute(QStringView text, const BodyTag &tag, QStringView name)
{
    const qsizetype end = tag.end;
    qsizetype p = tag.start + BodyOpen.size();
    // The rest of the element name ("<BODYX") is no attribute.
    while (p < end && !text[p].isSpace())
        ++p;
    const auto skipSpace = [&] {
        while (p < end && text[p].isSpace())
            ++p;
    };
    while (true) {
        skipSpace();
        if (p >= end)
            return std::nullopt;
        Attribute attribute;
        attribute.nameStart = p;
        while (p < end && !text[p].isSpace() && text[p] != u'=')
            ++p;
        attribute.nameEnd = p;
        skipSpace();
        if (p < end && text[p] == u'=') {
            ++p;
            skipSpace();
            attribute.hasValue = true;
            if (p < end && isQuote(text[p])) {
                const QChar quote = text[p++];
                attribute.valueStart = p;
                while (p < end && text[p] != quote)
                    ++p;
                attribute.valueEnd = p;
                if (p < end)
                    ++p;
            } else {
                attribute.valueStart = p;
                while (p < end && !text[p].isSpace())
                    ++p;
                attribute.valueEnd = p;
            }
        }
        const QStringView found =
            text.sliced(attribute.nameStart, attribute.nameEnd - attribute.nameStart);
        if (equalsIgnoringCase(found, name))
            return attribute;
    }
}

// The digits of a "#" value: after the "#", up to a quote, a white-space character or the end
// of the value. Nothing when the value does not begin with "#".
std::optional<std::pair<qsizetype, qsizetype>> colorDigits(QStringView text,
                                                           const Attribute &attribute)
{
    if (!attribute.hasValue || attribute.valueStart >= attribute.valueEnd ||
        text[attribute.valueStart] != u'#')
        return std::nullopt;
    const qsizetype start = attribute.valueStart + 1;
    qsizetype end = start;
    while (end < attribute.valueEnd && !isQuote(text[end]) && !text[end].isSpace())
        ++end;
    return std::pair{start, end};
}

} // namespace

std::optional<BodyTag> FindBodyTag(QStringView text)
{
    const qsizetype start = indexOfTag(text, BodyOpen);
    if (start < 0)
        return std::nullopt;
    const qsizetype end = text.indexOf(u'>', start + BodyOpen.size());
    if (end < 0)
        return BodyTag{start, text.size(), false};
    return BodyTag{start, end, true};
}

std::optional<ColorValue> ReadBodyColor(QStringView text, QStringView name)
{
    const std::optional<BodyTag> tag = FindBodyTag(text);
    if (!tag)
        return std::nullopt;
    const std::optional<Attribute> attribute = findAttribute(text, *tag, name);
    if (!attribute)
        return std::nullopt;
    const auto digits = colorDigits(text, *attribute);
    if (!digits)
        return std::nullopt;
    return ParseHtmlColor(text.sliced(digits->first, digits->second - digits->first));
}

std::optional<TextEdit> WriteBodyColor(QStringView text, QStringView name, ColorValue color)
{
    const std::optional<BodyTag> tag = FindBodyTag(text);
    if (!tag)
        return std::nullopt;
    const QString digits = FormatHtmlColor(color);
    const std::optional<Attribute> attribute = findAttribute(text, *tag, name);
    if (!attribute) {
        return TextEdit{tag->start + BodyOpen.size(), 0,
                        u' ' + name.toString() + QStringLiteral(" =\"#") + digits + u'"'};
    }
    if (const auto old = colorDigits(text, *attribute))
        return TextEdit{old->first, old->second - old->first, digits};
    if (!attribute->hasValue)
        return TextEdit{attribute->nameEnd, 0, QStringLiteral("=\"#") + digits + u'"'};
    // A value of another kind (a colour name, an empty value) gives way to the colour; the
    // quotes around it stay.
    return TextEdit{attribute->valueStart, attribute->valueEnd - attribute->valueStart,
                    u'#' + digits};
}

qsizetype FindHeadEnd(QStringView text)
{
    const qsizetype head = indexOfTag(text, HeadClose);
    if (head < 0)
        return 0;
    const qsizetype close = text.indexOf(u'>', head);
    return close < 0 ? 0 : close + 1;
}
