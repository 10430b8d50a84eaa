#pragma once

#include <QLatin1StringView>

class EditorBox;
class Workspace;

// The Edit menu's commands on the active slot's box, with the program's own undo text: what
// the last Cut or Delete removed, offered back by Undo when the box has nothing to undo.
class EditCommands
{
public:
    explicit EditCommands(Workspace &workspace) : workspace_(workspace) {}

    void Undo();
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void SelectAll();
    void TimeDate();

private:
    Workspace &workspace_;
};

// A quick code: the fragment in place of the selection, the caret after it.
void InsertQuickCode(EditorBox &box, QLatin1StringView fragment);
