/*
 * Moves a window off a rectangle by trying four places beside it and keeping the nearest that fits
 * the screen.
 */
#include "platform/clear_placement.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// frame moved along one axis as little as it takes to lie within screen on that axis.
int clampedStart(int start, int length, int screenStart, int screenLength)
{
    // The max keeps the upper bound from falling below the lower, which std::clamp requires; a
    // frame longer than the screen starts at its edge.
    return std::clamp(start, screenStart,
                      std::max(screenStart, screenStart + screenLength - length));
}

} // namespace

QPoint placeClearOf(const QRect &frame, const QRect &keepClear, const QRect &screen, int gap)
{
    const QRect kept = keepClear.adjusted(-gap, -gap, gap, gap);
    // The ungrown rectangle is tested for emptiness, since the gap could make an empty one look
    // real.
    if (keepClear.isEmpty() || !frame.intersects(kept))
        return frame.topLeft();
    const int alongX = clampedStart(frame.left(), frame.width(), screen.left(), screen.width());
    const int alongY = clampedStart(frame.top(), frame.height(), screen.top(), screen.height());
    // QRect::bottom() and right() are the last pixel inside, hence the + 1.
    const std::array<QPoint, 4> sides = {
        QPoint(alongX, kept.bottom() + 1),           // below
        QPoint(alongX, kept.top() - frame.height()), // above
        QPoint(kept.right() + 1, alongY),            // right
        QPoint(kept.left() - frame.width(), alongY), // left
    };
    QPoint best = frame.topLeft();
    int bestDistance = std::numeric_limits<int>::max();
    for (const QPoint &side : sides) {
        const QRect placed(side, frame.size());
        if (!screen.contains(placed) || placed.intersects(kept))
            continue;
        const int distance = (side - frame.topLeft()).manhattanLength();
        // On a tie the earlier side stays, so below wins over above.
        if (distance < bestDistance) {
            best = side;
            bestDistance = distance;
        }
    }
    return best;
}
