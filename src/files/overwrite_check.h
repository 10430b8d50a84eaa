#pragma once

#include <QString>

class Workspace;
struct DocumentSlot;

// "The file <path> has been changed by another program since it was opened." and the
// question whether to save over it, "\r" line breaks.
QString changedOnDiskQuestion(const QString &path);
// The same question for a file that another program removed (or moved away).
QString removedOnDiskQuestion(const QString &path);

// Before slot's text is written to path. When path is the slot's own file and another program
// has changed, replaced or removed that file since the slot last read or wrote it, the user
// is asked whether to write anyway; false when the answer is No, and nothing is written. A
// file touched with the same bytes is no change: the slot takes its new stamp, and no one
// is asked.
bool mayWriteOver(Workspace &workspace, DocumentSlot &slot, const QString &path);
