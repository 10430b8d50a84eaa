#pragma once

class QString;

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

// What Open, open-from-list and the files named at start do once they know the file: reads
// path into the active slot, names it in the title and puts it at the top of the recent list.
// A file that cannot be read is reported and leaves the slot as it was (false).
bool OpenPath(Workspace &workspace, const QString &path);

// The shared file dialog's filters, "caption|pattern|...".
extern const char OpenFilter[];
extern const char SaveAsFilter[];
