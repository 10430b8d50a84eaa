#include "html/html_styles.h"

#include <array>

namespace {

// In the order of HtmlSpanKind. Plain text, script bodies, attribute values and attribute
// names step up in lightness; tags and references are bold, comments italic, declarations both.
constexpr std::array<HtmlStyle, HtmlSpanKindCount> Styles = {{
    {0x000000, false, false}, // text
    {0x1C3FA8, true, false},  // element name: blue
    {0x007A7A, false, false}, // attribute name: teal
    {0xA31515, false, false}, // attribute value: red
    {0x5F6B5F, false, true},  // comment: grey green
    {0xA3309C, true, false},  // entity: magenta
    {0x6B4C8F, true, true},   // doctype and the like: violet
    {0x00401A, false, false}, // script and style: dark green
}};

} // namespace

HtmlStyle htmlStyle(HtmlSpanKind kind)
{
    return Styles[std::size_t(kind)];
}
