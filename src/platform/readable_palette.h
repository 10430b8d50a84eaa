#pragma once

#include <QColor>
#include <QPalette>

// How much lighter the lighter of two colours is, from 1 : 1 (the same) to 21 : 1 (black on
// white), the measure of how well text reads on a background.
double contrastRatio(const QColor &a, const QColor &b);

// Disabled text at least this far from its background still reads as text; it stays greyer
// than enabled text, which is about 11 : 1 on the dialogs' grey.
inline constexpr double ReadableContrast = 4.5;

// The palette with its disabled text colours (window, button and box text) moved towards the
// enabled ones until each stands out from its background by ReadableContrast. Toolkit
// defaults grey disabled text almost to the grey of a classic dialog face.
QPalette withReadableDisabledText(QPalette palette);
