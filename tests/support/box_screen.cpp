/*
 * Grabs a box's painted pixels and counts those near a colour within the area between two caret
 * positions, so that a test can check what is really drawn.
 */
#include "box_screen.h"

#include "editor/editor_box.h"

#include <QScreen>
#include <QWindow>

QImage boxScreen(EditorBox &box)
{
    // grabWindow measures from the box's corner, so the viewport's offset inside it is needed.
    const QPoint origin = box.viewport()->mapTo(&box, QPoint());
    return box.windowHandle()
        ->screen()
        ->grabWindow(box.winId(), origin.x(), origin.y(), box.viewport()->width(),
                     box.viewport()->height())
        .toImage();
}

QRect textArea(const EditorBox &box, qsizetype from, qsizetype to)
{
    const QRect left = box.caretRectAt(from), right = box.caretRectAt(to);
    return QRect(QPoint(left.center().x(), left.top()), QPoint(right.center().x(), right.bottom()));
}

int pixelsOf(const QImage &image, const QRect &area, QRgb colour)
{
    int count = 0;
    // Clipped to the image, as pixel() must not be asked for a point outside it.
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= 6 &&
                std::abs(qGreen(p) - qGreen(colour)) <= 6 &&
                std::abs(qBlue(p) - qBlue(colour)) <= 6)
                ++count;
        }
    }
    return count;
}
