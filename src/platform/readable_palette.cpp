/*
 * Blends disabled text colours towards the active ones until they reach ReadableContrast, pair by
 * pair, on a copy of the caller's palette.
 */
#include "platform/readable_palette.h"

#include "html/colour_contrast.h"

namespace {

// Linear in each channel: from 0.6 to 0.2 with share 0.25 gives 0.5.
QColor mix(const QColor &from, const QColor &to, double share)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

} // namespace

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
        // Each blend starts from the original disabled colour, not the last result, so step 8 is
        // exactly a quarter of the way. Step 32 is the enabled colour itself, where the search
        // ends even if the contrast still falls short.
        for (int step = 1;
             step <= 32 && contrastRatio(readable.rgb(), background.rgb()) < ReadableContrast;
             ++step)
            readable = mix(disabled, enabled, step / 32.0);
        palette.setColor(QPalette::Disabled, pair.text, readable);
    }
    return palette;
}
