#pragma once

#include "core/twips.h"

#include <QColor>
#include <QFont>
#include <QWidget>
#include <initializer_list>

// What the program's dialogs share: a light grey face, the classic dialog font and layouts
// given in twips.

inline const QColor DialogGrey(192, 192, 192);

// MS Sans Serif 8.25 point, bold unless asked otherwise, or the nearest sans-serif face the
// desktop has.
QFont classicDialogFont(bool bold = true);

// Gives a group of controls (buttons, check boxes, option buttons, labels, frames) that font,
// made smaller where a wider substitute face would not fit a caption into its control's fixed
// width. The whole group gets one size, the largest at which every caption fits, so captions
// that stand side by side match.
void fitClassicFont(std::initializer_list<QWidget *> group, bool bold = true);
inline void fitClassicFont(QWidget &control, bool bold = true)
{
    fitClassicFont({&control}, bold);
}

// A caption as it is shown: "&&" shows one "&", a single "&" only marks the access key.
QString shownCaption(QString caption);
// The width the control's style leaves its caption (button, check box, option button, label,
// frame), in pixels.
qreal captionRoom(QWidget &control);

// Gives a dialog its light grey face and buttons, with black captions and disabled captions
// that still read on it, whatever the desktop's palette, now and after it changes.
void setDialogGrey(QWidget &dialog);

// Names a control and places it, its rectangle given in twips.
template <typename Widget>
Widget *place(Widget *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(px(left), px(top), px(width), px(height));
    return widget;
}
