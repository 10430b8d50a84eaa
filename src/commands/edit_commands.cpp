/*
 * Edits the active slot's box, passing text between it, the clipboard and the workspace's one undo
 * text. Cut and Delete fill that text, and Undo clears it whether it was needed or not.
 */
#include "commands/edit_commands.h"

#include "core/workspace.h"
#include "editor/editor_box.h"
#include "platform/date_text.h"
#include "platform/platform.h"

void EditCommands::Undo()
{
    EditorBox &box = workspace_.activeBox();
    // The box's own undo goes first. The kept text is the fallback, and it goes in at the present
    // selection, not where it was taken from.
    if (!box.undoOnce() && !workspace_.UndoText.isEmpty())
        box.replaceSelection(workspace_.UndoText);
    workspace_.UndoText.clear();
}

void EditCommands::Cut()
{
    EditorBox &box = workspace_.activeBox();
    // Read before the replacement, which takes the text away.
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
    const QDateTime now = platform.currentDateTime();
    const QLocale locale = platform.locale();
    workspace_.activeBox().replaceSelection(timeText(now.time(), locale) + u' ' +
                                            shortDateText(now.date(), locale));
}

void InsertQuickCode(EditorBox &box, QLatin1StringView fragment)
{
    box.replaceSelection(fragment);
}
