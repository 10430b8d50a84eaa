#pragma once

#include <QFont>

class QWidget;

// The dialogs' font: MS Sans Serif 8.25 point bold, or the nearest sans-serif face the desktop
// has.
QFont classicDialogFont();

// Gives a control that font, made smaller where a wider substitute face would not fit the
// control's text into its fixed width.
void setClassicFont(QWidget &control, const QString &text);
