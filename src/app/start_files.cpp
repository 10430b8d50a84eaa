/*
 * Opens the files given at start by making each slot active in turn and loading one path into it,
 * then returns to the first slot and names the files left over.
 */
#include "app/start_files.h"

#include "app/main_window.h"
#include "files/file_commands.h"
#include "platform/platform.h"

namespace {

QString tooManyFilesText(const QStringList &left)
{
    return QStringLiteral("Quillmark holds three files at once, one in each of First, Second "
                          "and Third. These files were not opened:\r\r") +
           left.join(u'\r');
}

} // namespace

void OpenStartFiles(MainWindow &window, const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    Workspace &ws = window.workspace();
    // With five paths, opened is 3 and the last two go into the message.
    const qsizetype opened = std::min<qsizetype>(paths.size(), StartFileLimit);
    for (int number = 1; number <= opened; ++number) {
        // OpenPath is given no slot number, so the slot has to be made active beforehand.
        window.makeActive(number);
        const QString &path = paths[number - 1];
        // As after a choice in the Open dialog, the next Open starts beside the file.
        ws.fileDialog.fileName = path;
        OpenPath(ws, path);
    }
    window.makeActive(1);
    if (paths.size() > StartFileLimit)
        ws.platform.messageBox(&ws.window, tooManyFilesText(paths.sliced(StartFileLimit)),
                               MessageTitle, MessageStyle::Ok | MessageStyle::IconExclamation);
}
