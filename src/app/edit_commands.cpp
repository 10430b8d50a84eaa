/*
 * Carries out the editing commands on whichever box is active and keeps a single undo text in the
 * workspace. Cut and Delete fill that text, Undo uses it up, and ForgetUndoText() drops it.
 * Changes to the text itself go through the box's replaceSelection().
 */
#include "app/edit_commands.h"

#include "app/command_map.h"
#include "app/editor_box.h"
#include "app/workspace.h"
#include "platform/date_text.h"
#include "platform/platform.h"

void EditCommands::Undo()
{
    EditorBox &box = workspace_.activeBox();
    // The box's own undo comes first; the kept text replaces the selection only when the box has
    // nothing to undo. It is cleared either way, so a second Undo cannot insert it again.
    if (!box.undoOnce() && !workspace_.UndoText.isEmpty())
        box.replaceSelection(workspace_.UndoText);
    workspace_.UndoText.clear();
}

void EditCommands::Cut()
{
    EditorBox &box = workspace_.activeBox();
    // Read before the selection is removed below.
    workspace_.UndoText = box.selectedText();
    workspace_.platform.setClipboardText(workspace_.UndoText);
    box.replaceSelection(QString());
}

void EditCommands::Copy()
{
    workspace_.platform.setClipboardText(workspace_.activeBox().selectedText());
}

void EditCommands::Paste()
{
    workspace_.activeBox().replaceSelection(
        normalizeLineBreaks(workspace_.platform.clipboardText()));
}

void EditCommands::Delete()
{
    EditorBox &box = workspace_.activeBox();
    workspace_.UndoText = box.selectedText();
    box.replaceSelection(QString());
}

void EditCommands::SelectAll()
{
    EditorBox &box = workspace_.activeBox();
    box.setSelection(0, box.length());
}

void EditCommands::TimeDate()
{
    Platform &platform = workspace_.platform;
    // The clock is read once, so time and date belong together even at midnight.
    const QDateTime now = platform.currentDateTime();
    const QLocale locale = platform.locale();
    workspace_.activeBox().replaceSelection(timeText(now.time(), locale) + u' ' +
                                            shortDateText(now.date(), locale));
}

void EditCommands::ForgetUndoText()
{
    workspace_.UndoText.clear();
}

// The handlers hold a reference, so edit must outlive their use.
void installEditCommands(EditCommands &edit, CommandMap &commands)
{
    commands.bind(Command::Undo, [&edit](int) { edit.Undo(); });
    commands.bind(Command::Cut, [&edit](int) { edit.Cut(); });
    commands.bind(Command::Copy, [&edit](int) { edit.Copy(); });
    commands.bind(Command::Paste, [&edit](int) { edit.Paste(); });
    commands.bind(Command::Delete, [&edit](int) { edit.Delete(); });
    commands.bind(Command::SelectAll, [&edit](int) { edit.SelectAll(); });
    commands.bind(Command::TimeDate, [&edit](int) { edit.TimeDate(); });
}
