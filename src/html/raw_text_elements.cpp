/*
 * Looks up raw text elements by tag name and their end tags by element, both from one table.
 */
#include "html/raw_text_elements.h"

#include "html/html_chars.h"

using Element = HtmlLineState::Element;
using HtmlChars::equalsLowered;

namespace {

struct SpecialElement
{
    QStringView name;
    Element element;
};

constexpr SpecialElement SpecialElements[] = {
    {u"script", Element::Script},
    {u"style", Element::Style},
    {u"xmp", Element::Xmp},
    {u"iframe", Element::Iframe},
    {u"noembed", Element::Noembed},
    {u"noframes", Element::Noframes},
    {u"plaintext", Element::Plaintext},
    {u"title", Element::Title},
    {u"textarea", Element::Textarea},
};

} // namespace

Element rawTextElement(QStringView name)
{
    // "plaintext" is the longest name in the table at nine letters; a longer entry would need a
    // higher bound.
    if (name.size() > 9)
        return Element::None;
    for (const SpecialElement &special : SpecialElements) {
        if (equalsLowered(name, special.name))
            return special.element;
    }
    return Element::None;
}

QStringView rawTextEndTag(Element element)
{
    // The table lists PLAINTEXT for the start tag lookup, so without this test "plaintext" would
    // come back as its end tag.
    if (element == Element::Plaintext)
        return {};
    for (const SpecialElement &special : SpecialElements) {
        if (special.element == element)
            return special.name;
    }
    return {};
}
