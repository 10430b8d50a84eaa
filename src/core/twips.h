#pragma once

#include <QtMath>

// Layouts are given in twips; 15 twips are one device-independent pixel, so a layout keeps its
// size on high-resolution screens.
constexpr int TwipsPerPixel = 15;

constexpr int px(int twips)
{
    const int half = TwipsPerPixel / 2;
    return twips >= 0 ? (twips + half) / TwipsPerPixel : -((half - twips) / TwipsPerPixel);
}

inline int twipsFromPixels(qreal pixels)
{
    return qRound(pixels * TwipsPerPixel);
}
