#pragma once

class EditorBox;
class Platform;
class QWidget;

// "&Automatic Updater": offers each date of the box's text in turn, selected, for
// replacement by today's date; Yes replaces it, No goes on to the next, Cancel stops. When no
// (further) date is left it offers to put today's date in place of the selection instead.
// The questions are owned by owner.
void AutomaticUpdater(EditorBox &box, Platform &platform, QWidget &owner);
