#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>

class EditorBox;

// What the screen holds of a shown box's viewport now: the window's own pixels, only what has
// been painted.
QImage boxScreen(EditorBox &box);

// Where the characters from..to of one row are drawn on the box's viewport.
QRect textArea(const EditorBox &box, qsizetype from, qsizetype to);

// How many pixels of area have the colour, give or take a little (the alpha is not looked at).
int pixelsOf(const QImage &image, const QRect &area, QRgb colour);
