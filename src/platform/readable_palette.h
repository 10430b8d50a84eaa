#pragma once

#include <QColor>
#include <QPalette>

// The palette with its disabled text colours (window, button and box text) moved towards the
// enabled ones until each stands out from its background by ReadableContrast (html/
// colour_contrast.h): disabled text that far still reads as text, and stays greyer than enabled
// text, which is about 11 : 1 on the dialogs' grey. Toolkit defaults grey disabled text almost
// to the grey of a classic dialog face.
QPalette withReadableDisabledText(QPalette palette);
