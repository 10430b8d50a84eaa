/*
 * Makes room in laid-out text for small colour squares and paints them there. swatchRoomFormat()
 * puts the room into a format's letter spacing and the colour into SwatchColourProperty;
 * paintSwatches() finds the ranges by that property and works the square's size back from the
 * spacing, so both must reckon with the same Gap.
 */
#include "editor/swatch_room.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace {

// The blank on each side of a swatch in its room.
constexpr qreal Gap = 2;

} // namespace

QTextCharFormat swatchRoomFormat(quint32 rgb, const QFont &font)
{
    // A square about as high as a capital, and its blanks.
    const qreal side = std::round(QFontMetricsF(font).capHeight());
    QTextCharFormat format;
    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    // A capital 9.6 high gives a side of 10 and a spacing of 14, from which painting gets 10
    // again.
    format.setFontLetterSpacing(side + 2 * Gap);
    format.setProperty(SwatchColourProperty, rgb & 0xFFFFFF);
    return format;
}

void paintSwatches(QPainter &painter, const QTextLayout &layout, QPointF origin,
                   const QColor &frame)
{
    const QList<QTextLayout::FormatRange> formats = layout.formats();
    for (const QTextLayout::FormatRange &range : formats) {
        if (!range.format.hasProperty(SwatchColourProperty))
            continue;
        // The room ends where the value begins.
        const int value = range.start + range.length;
        const QTextLine line = layout.lineForTextPosition(value);
        if (!line.isValid())
            continue;
        const qreal room = range.format.fontLetterSpacing();
        const qreal side = room - 2 * Gap;
        if (side < 2)
            continue;
        // With a side of 10 and the value at x 50, the square spans 38 to 48, and it stands on the
        // baseline as a capital does.
        const qreal right = origin.x() + line.cursorToX(value) - Gap;
        const qreal baseline = origin.y() + line.y() + line.ascent();
        const QRectF square(right - side, baseline - side, side, side);
        painter.fillRect(square,
                         QColor::fromRgb(range.format.property(SwatchColourProperty).toUInt()));
        painter.save();
        painter.setPen(QPen(frame, 1));
        painter.setBrush(Qt::NoBrush);
        // A pen one wide is centred on its path, so half a pixel inwards keeps the frame within
        // the square.
        painter.drawRect(square.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.restore();
    }
}
