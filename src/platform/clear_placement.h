#pragma once

#include <QPoint>
#include <QRect>

// Where a window whose frame would lie at frame goes so that it leaves keepClear uncovered,
// with gap pixels between the two, all in screen coordinates: where it is when it covers
// nothing, else the nearest place beside keepClear (below, above, right or left, moved along
// that side as little as the screen needs) that lies wholly on screen. When there is none the
// window stays where it is.
QPoint placeClearOf(const QRect &frame, const QRect &keepClear, const QRect &screen, int gap);
