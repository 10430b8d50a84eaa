#pragma once

class CommandMap;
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
    // Every key press in the main window empties the undo text before the box sees it.
    void ForgetUndoText();

private:
    Workspace &workspace_;
};

void installEditCommands(EditCommands &edit, CommandMap &commands);
