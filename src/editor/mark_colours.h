#pragma once

#include <QtGlobal>

// The colours of what is drawn over the text, chosen for the box's background (0xRRGGBB),
// light or dark.

// Behind the names of the tag pair at the caret, drawn in text: a tint of blue that text reads
// on at ReadableContrast.
quint32 pairBackground(quint32 background, quint32 text);

// The wavy underline of a mistaken tag: a red at 3 : 1 or more against the background.
quint32 markRed(quint32 background);
