#pragma once

class Workspace;

// "&Automatic Updater": offers each date of the active slot's text in turn, selected, for
// replacement by today's date; Yes replaces it, No goes on to the next, Cancel stops. When no
// (further) date is left it offers to put today's date in place of the selection instead.
void AutomaticUpdater(Workspace &workspace);
