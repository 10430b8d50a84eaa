#pragma once

#include "core/twips.h"

#include <QColor>
#include <QFont>
#include <QWidget>

// What the program's dialogs share: a light grey face, the classic dialog font and layouts
// given in twips.

inline const QColor DialogGrey(192, 192, 192);

// MS Sans Serif 8.25 point, bold unless asked otherwise, or the nearest sans-serif face the
// desktop has.
QFont classicDialogFont(bool bold = true);

// Gives a control (a button, check box, option button, label or text box) that font, made
// smaller where a wider substitute face would not fit the control's caption into its fixed
// width.
void fitClassicFont(QWidget &control, bool bold = true);

// Gives a dialog its light grey face.
void setDialogGrey(QWidget &dialog);

// Names a control and places it, its rectangle given in twips.
template <typename Widget>
Widget *place(Widget *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(px(left), px(top), px(width), px(height));
    return widget;
}
