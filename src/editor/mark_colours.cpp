#include "editor/mark_colours.h"

#include "html/colour_contrast.h"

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

quint32 pairBackground(quint32 background, quint32 text)
{
    background &= 0xFFFFFF;
    const quint32 accent = isDark(background) ? 0x3A6AE0 : 0x4A7FE0;
    // As strong a tint as keeps the text readable, and at least a faint one.
    for (double t = 0.5; t > 0.1; t -= 0.02) {
        const quint32 tint = mixed(background, accent, t);
        if (contrastRatio(text, tint) >= ReadableContrast)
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
