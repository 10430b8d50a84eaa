/*
 * Decides whether a command may go on to discard a document's text, asking the user first when
 * unsaved changes call for it. The answer comes back as a verdict, and the workspace's exit flag
 * also records a cancelled exit.
 */
#include "files/save_question.h"

#include "core/workspace.h"
#include "editor/editor_box.h"
#include "files/file_commands.h"
#include "platform/platform.h"

QString saveQuestionText(const QString &filePath)
{
    return QStringLiteral("Text in the ") +
           (filePath.isEmpty() ? QStringLiteral("Untitled") : filePath) +
           QStringLiteral(" file has changed.\r\rDo you want to save the changes?");
}

SaveVerdict AskSaveChanges(Workspace &workspace, DocumentSlot &slot, SaveCaller caller)
{
    const bool unsaved = slot.changeState != ChangeState::Saved;
    // New asks even about an empty text: it also drops the slot's file name.
    const bool ask = caller == SaveCaller::New ? unsaved : unsaved && slot.textBox->length() > 0;
    if (!ask)
        return SaveVerdict::GoOn;

    const bool exiting = caller == SaveCaller::Exit || caller == SaveCaller::PlayBrowser;
    switch (workspace.platform.messageBox(
        &workspace.window, saveQuestionText(slot.filePath), MessageTitle,
        MessageStyle::YesNoCancel | MessageStyle::IconExclamation)) {
    case MessageAnswer::Yes:
        // SaveAs runs for every caller, but PlayBrowser goes on even when it fails, and the exit
        // flag then stays untouched.
        if (SaveAs(workspace, slot) || caller == SaveCaller::PlayBrowser)
            return SaveVerdict::GoOn;
        if (caller == SaveCaller::Exit)
            workspace.exitFlag = ExitFlag::Cancel;
        return SaveVerdict::Stop;
    case MessageAnswer::No:
        return SaveVerdict::GoOn;
    // Any answer but Yes or No counts as Cancel, so the text is kept.
    default:
        if (exiting)
            workspace.exitFlag = ExitFlag::Cancel;
        return SaveVerdict::Stop;
    }
}
