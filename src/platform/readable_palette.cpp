/*
 * Measures how far two colours stand apart and uses that to lift disabled text off its background.
 * For each pair of text and background roles, the disabled colour is blended towards the active
 * one until the contrast suffices. The palette comes in by value, so the caller's own stays as it
 * was.
 */
#include "platform/readable_palette.h"

#include <algorithm>
#include <cmath>

namespace {

// Relative luminance: the sRGB channels made linear and weighted as the eye sees them.
double luminance(const QColor &color)
{
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
}

QColor mix(const QColor &from, const QColor &to, double share)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    // The 0.05 keeps the division defined for black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette withReadableDisabledText(QPalette palette)
{
    struct Pair
    {
        QPalette::ColorRole text, background;
    };
    constexpr Pair Pairs[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::Text, QPalette::Base},
    };
    for (const Pair &pair : Pairs) {
        const QColor disabled = palette.color(QPalette::Disabled, pair.text);
        const QColor enabled = palette.color(QPalette::Active, pair.text);
        const QColor background = palette.color(QPalette::Disabled, pair.background);
        // Small steps towards the enabled colour, so it stays as grey as it can be.
        QColor readable = disabled;
        // Each blend starts from the disabled colour, so shares do not compound: step 8 is a
        // quarter of the way. Step 32 is the enabled colour itself, taken even if it too falls
        // short.
        for (int step = 1; step <= 32 && contrastRatio(readable, background) < ReadableContrast;
             ++step)
            readable = mix(disabled, enabled, step / 32.0);
        palette.setColor(QPalette::Disabled, pair.text, readable);
    }
    return palette;
}
