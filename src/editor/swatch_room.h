#pragma once

#include <QTextCharFormat>
#include <QTextFormat>

class QColor;
class QFont;
class QPainter;
class QPointF;
class QTextLayout;

// A colour swatch is drawn in room the layout leaves after the character before a colour
// value, as letter spacing of that character: the caret and the selection step over it as
// over the character, and the text stays as it is.

// The property of such a character's format: the swatch's colour, 0xRRGGBB.
inline constexpr int SwatchColourProperty = QTextFormat::UserProperty + 0x5357;

// The format that makes the room, for text drawn in font.
QTextCharFormat swatchRoomFormat(quint32 rgb, const QFont &font);

// Draws the swatches in the rooms of layout, drawn at origin, each in a frame of frame's
// colour so that one of the background's colour is seen too.
void paintSwatches(QPainter &painter, const QTextLayout &layout, QPointF origin,
                   const QColor &frame);
