/*
 * Goes through the interrupted saves found in a folder, asks about them one at a time, and puts
 * the kept copy back where the user agrees.
 */
#include "files/cut_off_save_offer.h"

#include "core/workspace.h"
#include "files/slot_file.h"
#include "files/write_backup.h"
#include "platform/platform.h"

#include <QDir>

QString cutOffSaveQuestion(const QString &page, const QString &copy)
{
    // Native separators are for reading only; putBackupBack gets the paths as they were found.
    return QStringLiteral("Quillmark stopped while it was saving the file ") +
           QDir::toNativeSeparators(page) +
           QStringLiteral(", which may now be damaged.\r\rThe file as it was before that save is "
                          "kept in ") +
           QDir::toNativeSeparators(copy) +
           QStringLiteral(".\r\rDo you want to put that text back into the file?");
}

void OfferCutOffSaves(Workspace &workspace, const QString &folder)
{
    for (const LeftBackup &left : findCutOffWrites(folder)) {
        // Any answer but Yes moves on without touching this file.
        if (workspace.platform.messageBox(
                &workspace.window, cutOffSaveQuestion(left.file, left.copy), MessageTitle,
                MessageStyle::YesNo | MessageStyle::IconExclamation) != MessageAnswer::Yes)
            continue;
        QString reason;
        // A failure is told with its reason and does not end the loop, so the remaining files are
        // still asked about.
        if (!putBackupBack(left, &reason))
            workspace.platform.messageBox(&workspace.window, saveFailureText(left.file, reason),
                                          MessageTitle,
                                          MessageStyle::Ok | MessageStyle::IconExclamation);
    }
}
