/*
 * Guards a save against overwriting what another program wrote. mayWriteOver compares the file's
 * present stamp with the one the slot keeps, and only a real difference leads to one of the two
 * questions and a Yes/No box.
 */
#include "files/overwrite_check.h"

#include "core/workspace.h"
#include "files/disk_stamp.h"
#include "platform/platform.h"

#include <QFileInfo>

QString changedOnDiskQuestion(const QString &path)
{
    return QStringLiteral("The file ") + path +
           QStringLiteral(" has been changed by another program since it was opened.\r\r"
                          "Save your text over it?");
}

QString removedOnDiskQuestion(const QString &path)
{
    return QStringLiteral("The file ") + path +
           QStringLiteral(" has been removed by another program since it was opened.\r\r"
                          "Save your text there again?");
}

bool mayWriteOver(Workspace &workspace, DocumentSlot &slot, const QString &path)
{
    // Nothing to compare with: the slot has no file, knew of none on the disk, or is being saved
    // under another path.
    if (!slot.stamp.exists || slot.filePath.isEmpty() ||
        QFileInfo(path).absoluteFilePath() != QFileInfo(slot.filePath).absoluteFilePath())
        return true;
    const FileStamp now = stampOfFile(path);
    if (stillTheSame(path, now, slot.stamp, slot.stampHash)) {
        slot.stamp = now;
        return true;
    }
    // Runs before the question and whatever the answer; the hook may be unset.
    if (workspace.fileChangedOnDisk)
        workspace.fileChangedOnDisk(slot);
    // No is the default: Enter alone never writes over what another program wrote.
    return workspace.platform.messageBox(
               &workspace.window,
               now.exists ? changedOnDiskQuestion(path) : removedOnDiskQuestion(path), MessageTitle,
               MessageStyle::YesNo | MessageStyle::IconExclamation |
                   MessageStyle::DefaultButton2) == MessageAnswer::Yes;
}
