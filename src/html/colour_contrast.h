#pragma once

#include <QtGlobal>

// Relative luminance of a colour given as 0xRRGGBB (any alpha byte above is ignored), from 0
// (black) to 1 (white): the sRGB channels made linear and weighted as the eye sees them.
double relativeLuminance(quint32 rgb);

// How much lighter the lighter of two colours is, from 1 : 1 (the same) to 21 : 1 (black on
// white), the measure of how well text reads on a background.
double contrastRatio(quint32 rgbA, quint32 rgbB);

// Ordinary text reads on its background from this ratio on.
inline constexpr double ReadableContrast = 4.5;
