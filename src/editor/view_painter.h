#pragma once

#include <QtGlobal>

class QPainter;
class QPalette;
class QRectF;
class ViewModel;

// What the view shows over the model's text, beside the text and its selection.
struct ShownCarets
{
    // Whether the caret is drawn now (it blinks).
    bool caret = false;
    // Where a dragged text would go, or -1.
    qsizetype drop = -1;
};

// Paints the pieces of the model's text that reach into clip, from the top of the view down,
// with the selection, the caret and the drop caret; gives where the last piece painted ends.
// It reads the model and changes nothing in it.
qsizetype paintView(QPainter &painter, const ViewModel &model, const QPalette &colours,
                    const QRectF &clip, ShownCarets carets);
