#pragma once

#include <QString>

// The user's state directory for the program: $XDG_STATE_HOME/quillmark, or
// ~/.local/state/quillmark when that is unset or not absolute. Backup copies and recovery
// records go there. Qt 6.4 has no standard location for it.
QString userStateDirectory();
