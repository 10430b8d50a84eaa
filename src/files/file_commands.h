#pragma once

class Workspace;
struct DocumentSlot;

// The File menu's document commands. Each acts on the active slot, except that SaveAs is also
// run on another slot by Exit; they return nothing the menu needs, and SaveAs and SaveActive
// tell whether the text was written.
void NewDocument(Workspace &workspace);
void OpenDocument(Workspace &workspace);
bool SaveActive(Workspace &workspace);
bool SaveAs(Workspace &workspace, DocumentSlot &slot);
// Opens entry index of the recent-file list into the active slot.
void OpenRecent(Workspace &workspace, int index);
// Reads slot's file again into it, the way Open reads a file, and marks it saved; a file that
// cannot be read is reported and the slot is left as it was. The recent list is not touched:
// the slot holds the same file as before.
bool ReloadDocument(Workspace &workspace, DocumentSlot &slot);
// Asks about each slot in turn and ends the program, or returns after a Cancel with the exit
// flag set to Cancel.
void ExitProgram(Workspace &workspace);

// The shared file dialog's filters, "caption|pattern|...".
extern const char OpenFilter[];
extern const char SaveAsFilter[];
