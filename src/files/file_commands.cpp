#include "files/file_commands.h"

#include "core/workspace.h"
#include "editor/editor_box.h"
#include "files/overwrite_check.h"
#include "files/save_question.h"
#include "files/settings_file.h"
#include "files/slot_file.h"
#include "platform/platform.h"

// Pages are named .htm or .html: the HTML filter shows both.
const char OpenFilter[] =
    "HTML Files (*.htm;*.html)|*.htm;*.html|Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
const char SaveAsFilter[] = "HTML File (*.htm)|*.htm|All Files (*.*)|*.*";

namespace {

// Shows the shared file dialog and remembers what the user chose in it.
std::optional<QString> askFileName(Workspace &workspace, FileDialogRequest::Kind kind)
{
    const bool open = kind == FileDialogRequest::Kind::Open;
    FileDialogRequest request;
    request.kind = kind;
    request.fileName = workspace.fileDialog.fileName;
    request.filter = QString::fromLatin1(open ? OpenFilter : SaveAsFilter);
    request.filterIndex = workspace.fileDialog.filterIndex;
    request.defaultExtension = QStringLiteral("htm");
    request.flags = open ? FileDialogFlags::FileMustExist | FileDialogFlags::HideReadOnly
                         : FileDialogFlags::OverwritePrompt;
    const std::optional<FileDialogResult> result =
        workspace.platform.fileDialog(&workspace.window, request);
    if (!result)
        return std::nullopt;
    workspace.fileDialog.fileName = result->path;
    workspace.fileDialog.filterIndex = result->filterIndex;
    return result->path;
}

} // namespace

bool OpenPath(Workspace &workspace, const QString &path)
{
    DocumentSlot &slot = *workspace.ActiveSlot;
    // Read before anything of the slot changes, so that a file that cannot be read leaves
    // the slot's text, path and state as they were.
    if (!loadSlotFromFile(workspace, slot, path))
        return false;
    slot.filePath = path;
    workspace.ShowTitle(path);
    workspace.markSaved(slot);
    RememberRecent(workspace, path);
    return true;
}

void NewDocument(Workspace &workspace)
{
    DocumentSlot &slot = *workspace.ActiveSlot;
    if (AskSaveChanges(workspace, slot, SaveCaller::New) == SaveVerdict::Stop)
        return;
    workspace.ShowTitle(QString());
    slot.textBox->loadText(QString());
    slot.filePath.clear();
    slot.format = DocumentFormat();
    slot.stamp = FileStamp();
    slot.stampHash = 0;
    slot.textIsFilesText = false;
    workspace.markSaved(slot);
}

void OpenDocument(Workspace &workspace)
{
    if (AskSaveChanges(workspace, *workspace.ActiveSlot, SaveCaller::Open) == SaveVerdict::Stop)
        return;
    const std::optional<QString> path = askFileName(workspace, FileDialogRequest::Kind::Open);
    if (path)
        OpenPath(workspace, *path);
}

bool SaveActive(Workspace &workspace)
{
    DocumentSlot &slot = *workspace.ActiveSlot;
    if (slot.filePath.isEmpty())
        return SaveAs(workspace, slot);
    if (!mayWriteOver(workspace, slot, slot.filePath) ||
        !writeSlotToFile(workspace, slot, slot.filePath))
        return false;
    workspace.markSaved(slot);
    return true;
}

bool SaveAs(Workspace &workspace, DocumentSlot &slot)
{
    workspace.fileDialog.fileName = slot.filePath;
    const std::optional<QString> path = askFileName(workspace, FileDialogRequest::Kind::Save);
    if (!path)
        return false;
    // The slot takes the new name only once its text is in that file.
    if (!mayWriteOver(workspace, slot, *path) || !writeSlotToFile(workspace, slot, *path))
        return false;
    slot.filePath = *path;
    workspace.markSaved(slot);
    if (&slot == workspace.ActiveSlot)
        workspace.ShowTitle(*path);
    RememberRecent(workspace, *path);
    return true;
}

void OpenRecent(Workspace &workspace, int index)
{
    if (index < 0 || index >= int(workspace.RecentList.size()) ||
        workspace.RecentList[index].isEmpty())
        return;
    // Taken before the question: a Save As answered there reorders the list, and the entry
    // chosen is the file the user asked for.
    const QString path = workspace.RecentList[index];
    if (AskSaveChanges(workspace, *workspace.ActiveSlot, SaveCaller::OpenRecent) ==
        SaveVerdict::Stop)
        return;
    workspace.fileDialog.fileName = path;
    OpenPath(workspace, path);
}

bool ReloadDocument(Workspace &workspace, DocumentSlot &slot)
{
    if (!loadSlotFromFile(workspace, slot, slot.filePath))
        return false;
    if (&slot == workspace.ActiveSlot)
        workspace.ShowTitle(slot.filePath);
    workspace.markSaved(slot);
    return true;
}

void ExitProgram(Workspace &workspace)
{
    for (DocumentSlot &slot : workspace.documentSlots) {
        if (AskSaveChanges(workspace, slot, SaveCaller::Exit) == SaveVerdict::Stop)
            return;
        WriteSettings(workspace);
    }
    if (workspace.programEnding)
        workspace.programEnding();
    workspace.platform.endProgram();
}
