/*
 * Turns packed colours into luminances and compares two of them, the lighter over the darker, in
 * either argument order.
 */
#include "html/colour_contrast.h"

#include <algorithm>
#include <cmath>

double relativeLuminance(quint32 rgb)
{
    const auto linear = [](quint32 channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb >> 16 & 0xFF) + 0.7152 * linear(rgb >> 8 & 0xFF) +
           0.0722 * linear(rgb & 0xFF);
}

double contrastRatio(quint32 rgbA, quint32 rgbB)
{
    const double la = relativeLuminance(rgbA), lb = relativeLuminance(rgbB);
    // The 0.05 keeps black from dividing by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
