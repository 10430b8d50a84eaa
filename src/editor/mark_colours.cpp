#include "editor/mark_colours.h"

#include "html/colour_contrast.h"
#include "html/html_styles.h"

namespace {

quint32 mixed(quint32 a, quint32 b, double t)
{
    const auto channel = [&](int shift) {
        const double x = (a >> shift & 0xFF) * (1 - t) + (b >> shift & 0xFF) * t;
        return quint32(x + 0.5) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

bool isDark(quint32 background)
{
    return relativeLuminance(background) < 0.18;
}

// A line is seen against its background from this ratio on.
constexpr double VisibleContrast = 3.0;

} // namespace

quint32 pairBackground(quint32 background)
{
    background &= 0xFFFFFF;
    const quint32 accent = isDark(background) ? 0x5A82C8 : 0x4A7FE0;
    const quint32 name = htmlStyle(HtmlSpanKind::ElementName, background).rgb;
    const quint32 plain = isDark(background) ? 0xFFFFFF : 0x000000;
    // As strong a tint as keeps the names readable, and at least a faint one.
    for (double t = 0.4; t > 0.1; t -= 0.05) {
        const quint32 tint = mixed(background, accent, t);
        if (contrastRatio(name, tint) >= ReadableContrast &&
            contrastRatio(plain, tint) >= ReadableContrast)
            return tint;
    }
    return mixed(background, accent, 0.1);
}

quint32 markRed(quint32 background)
{
    background &= 0xFFFFFF;
    const bool dark = isDark(background);
    quint32 red = dark ? 0xFF5555 : 0xE00000;
    // Towards white on a dark background, towards black on a light one, until it is seen.
    for (double t = 0.1; contrastRatio(red, background) < VisibleContrast && t <= 1.0; t += 0.1)
        red = mixed(dark ? 0xFF5555 : 0xE00000, dark ? 0xFFFFFF : 0x000000, t);
    return red;
}
