#pragma once

#include <QSize>

class QWidget;

// Places a modal dialog before it is shown: centred across the screen, its middle at 42.5 % of
// the screen height, never above the top edge. The screen size is in device-independent pixels.
void CentreDialog(QWidget &dialog, const QSize &screen);
