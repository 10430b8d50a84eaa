#pragma once

// Where the three tabs of a strip picture lie, both as drawn and as a mouse press picks them.

// The tabs' captions, by slot: what the tabs show and what they are called for a screen reader,
// and the names of the slots' text boxes.
inline constexpr const char *TabCaptions[3] = {"First", "Second", "Third"};

// What each tab covers as drawn, in pixels from the strip's left edge, by slot.
struct TabExtent
{
    int left;
    int right;
};
inline constexpr TabExtent DrawnTabs[3] = {{20, 118}, {128, 228}, {230, 340}};

// A press at x twips from the strip's left edge picks "First" up to and including 1845,
// "Second" up to and including 3450 and "Third" below 5115; the slot number, or 0 for none.
constexpr int tabAt(int x)
{
    if (x <= 1845)
        return 1;
    if (x <= 3450)
        return 2;
    if (x < 5115)
        return 3;
    return 0;
}
