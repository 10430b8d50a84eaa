#include "html/html_styles.h"

#include "html/colour_contrast.h"

#include <array>

namespace {

// In the order of HtmlSpanKind. On white, plain text, script bodies, attribute values and
// attribute names step up in lightness; on a dark box they step down from attribute names.
// Tags and references are bold, comments italic, declarations both.
constexpr std::array<HtmlStyle, HtmlSpanKindCount> LightStyles = {{
    {0x000000, false, false}, // text
    {0x1C3FA8, true, false},  // element name: blue
    {0x007A7A, false, false}, // attribute name: teal
    {0xA31515, false, false}, // attribute value: red
    {0x5F6B5F, false, true},  // comment: grey green
    {0xA3309C, true, false},  // entity: magenta
    {0x6B4C8F, true, true},   // doctype and the like: violet
    {0x00401A, false, false}, // script and style: dark green
}};
constexpr std::array<HtmlStyle, HtmlSpanKindCount> DarkStyles = {{
    {0xFFFFFF, false, false}, // text
    {0x448FF1, true, false},  // element name: blue
    {0x73D5D5, false, false}, // attribute name: teal
    {0xEA8989, false, false}, // attribute value: red
    {0x7DA57D, false, true},  // comment: grey green
    {0xEC8BE7, true, false},  // entity: magenta
    {0xAF95E5, true, true},   // doctype and the like: violet
    {0x3C9B3C, false, false}, // script and style: green
}};

quint32 mix(quint32 from, quint32 to, double share)
{
    quint32 rgb = 0;
    for (const int shift : {16, 8, 0}) {
        const double a = from >> shift & 0xFF, b = to >> shift & 0xFF;
        rgb |= quint32(a + (b - a) * share + 0.5) << shift;
    }
    return rgb;
}

} // namespace

HtmlStyle htmlStyle(HtmlSpanKind kind, quint32 background)
{
    background &= 0xFFFFFF;
    // A background reads better under white text than under black one is a dark one.
    const bool dark = contrastRatio(background, 0xFFFFFF) > contrastRatio(background, 0x000000);
    HtmlStyle style = (dark ? DarkStyles : LightStyles)[std::size_t(kind)];
    const quint32 end = dark ? 0xFFFFFF : 0x000000;
    const quint32 chosen = style.rgb;
    // Small steps towards the end, so the colour keeps as much of its hue as it can; the end
    // itself reads at 4.5 : 1 on any background.
    for (int step = 1; step <= 32 && contrastRatio(style.rgb, background) < ReadableContrast;
         ++step)
        style.rgb = mix(chosen, end, step / 32.0);
    return style;
}
