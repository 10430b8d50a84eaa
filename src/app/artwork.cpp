/*
 * Draws the tab bar's bands, the strip of three tabs and the program icon with plain QPainter
 * calls. paintTabStrip lays the ground first, then has paintTab draw the back tabs and last the
 * front one, which so overlaps its neighbours. The strip's right end and the bar use the same
 * paintBands, so their bands line up. paintTab leaves its pen, brush and font set, and
 * paintTabStrip undoes that with save and restore.
 */
#include "app/artwork.h"

#include "app/tab_geometry.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor DarkGrey(102, 102, 102);
const QColor BandGrey(204, 204, 204);
const QColor LightGrey(229, 229, 229);
const QColor LabelBlue(0, 0, 192);

constexpr int BandsTop = 4;
constexpr int TabBottom = 27;
constexpr int Slant = 9;

// The rows fill the height of 34 without a gap: 4 white, 5 thin ones at y 4 to 8, then 25 of dark
// grey from y 9 to 33.
void paintBands(QPainter &painter, int left, int width)
{
    painter.fillRect(left, 0, width, 4, Qt::white);
    painter.fillRect(left, 4, width, 1, Qt::black);
    painter.fillRect(left, 5, width, 1, LightGrey);
    painter.fillRect(left, 6, width, 1, Qt::black);
    painter.fillRect(left, 7, width, 1, BandGrey);
    painter.fillRect(left, 8, width, 1, Qt::black);
    painter.fillRect(left, 9, width, 25, DarkGrey);
}

// slot counts from 1 and is used unchecked, as slot - 1, to index both tables.
void paintTab(QPainter &painter, int slot, bool front)
{
    const TabExtent extent = DrawnTabs[slot - 1];
    const int top = front ? 0 : BandsTop;
    // right is the tab's last pixel, so its edge lies at right + 1. An extent of 10 to 109 gives a
    // top edge from 10 to 110 and, 9 in on both sides, a bottom edge from 19 to 101.
    const QPolygonF face({QPointF(extent.left, top), QPointF(extent.right + 1, top),
                          QPointF(extent.right + 1 - Slant, TabBottom),
                          QPointF(extent.left + Slant, TabBottom)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(front ? QColor(Qt::white) : LightGrey);
    painter.drawPolygon(face);

    // The outline: sides and bottom; a back tab is also closed at the top.
    QPainterPath outline;
    // The order 0, 3, 2, 1 leaves out just the top edge, so the front tab stays open to the white
    // above it.
    outline.moveTo(face[0]);
    outline.lineTo(face[3]);
    outline.lineTo(face[2]);
    outline.lineTo(face[1]);
    if (!front)
        outline.closeSubpath();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawPath(outline);

    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(front ? LabelBlue : QColor(Qt::black));
    // The label's box starts at the same y for front and back tabs, so a caption does not jump
    // when its tab comes forward.
    painter.drawText(
        QRectF(extent.left, BandsTop + 1, extent.right - extent.left, TabBottom - BandsTop),
        Qt::AlignCenter, QString::fromLatin1(TabCaptions[slot - 1]));
}

} // namespace

void paintTabBarBands(QPainter &painter, int width)
{
    paintBands(painter, 0, std::min(width, 720));
}

void paintTabStrip(QPainter &painter, int front)
{
    painter.save();
    painter.fillRect(0, 0, 341, 4, Qt::white);
    painter.fillRect(0, 4, 341, 30, DarkGrey);
    paintBands(painter, 341, 360 - 341);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int slot = 1; slot <= 3; ++slot) {
        if (slot != front)
            paintTab(painter, slot, false);
    }
    paintTab(painter, front, true);
    painter.restore();
}

void paintProgramIcon(QPainter &painter, int side)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // All that follows is drawn on a grid of 32 x 32. The divisor 32.0 keeps the fraction: side 16
    // gives 0.5, where whole numbers would give 0.
    painter.scale(side / 32.0, side / 32.0);
    // The page, with a shadow on its right and bottom.
    painter.fillRect(QRectF(7, 6, 22, 25), QColor(96, 96, 96));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(5.5, 4.5, 22, 25));
    // Ruled lines.
    painter.setPen(QPen(QColor(128, 160, 255), 0.8));
    for (int y = 12; y <= 27; y += 3)
        painter.drawLine(QPointF(7, y), QPointF(26, y));
    // The spiral binding along the top edge.
    painter.setPen(QPen(QColor(64, 64, 64), 1.2));
    // The page's white brush is still set and would fill the rings.
    painter.setBrush(Qt::NoBrush);
    for (int x = 8; x <= 25; x += 4)
        painter.drawEllipse(QRectF(x - 1.2, 2, 2.4, 5));
    // Large blue lettering.
    QFont font(QStringLiteral("Serif"));
    font.setPixelSize(19);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 208));
    painter.drawText(QRectF(5, 8, 23, 21), Qt::AlignCenter, QStringLiteral("Q"));
    painter.restore();
}

QIcon programIcon()
{
    QIcon icon;
    for (const int side : {16, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(side, side);
        // A new pixmap's content is undefined, and the drawing leaves its margins unpainted.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paintProgramIcon(painter, side);
        // The painter must let go of the pixmap before the icon takes it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
