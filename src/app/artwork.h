#pragma once

#include <QIcon>

class QPainter;

// The pictures the main window shows, drawn at run time so they stay sharp at any scale.
// Sizes are in device-independent pixels.

// The tab bar's band picture, 720 x 34: white top line, thin grey and black bands, dark grey.
void paintTabBarBands(QPainter &painter, int width);
// One strip picture, 360 x 34: the three tabs "First", "Second", "Third" with slot `front`'s
// tab in front.
void paintTabStrip(QPainter &painter, int front);
// The program icon, a spiral-bound notepad page with large blue lettering, in a square of side.
void paintProgramIcon(QPainter &painter, int side);
QIcon programIcon();
