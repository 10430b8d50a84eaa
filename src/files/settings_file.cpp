#include "files/settings_file.h"

#include "core/settings_menu.h"
#include "core/workspace.h"
#include "files/file_writer.h"
#include "platform/platform.h"
#include "text/settings_lines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Eleven lines of paths fit many times over; a larger file is garbage and is not read on.
constexpr qint64 MaxSettingsBytes = 1 << 20;

// Writes the settings file. When it cannot be written, the user is told why, once a run,
// and the command that asked goes on.
bool writeSettingsFile(Workspace &workspace, const QStringList &recentPaths)
{
    const QString path = settingsFilePath(workspace);
    // A folder that cannot be made is reported by the write, as missing.
    QDir().mkpath(workspace.SettingsDirectory);
    QString reason;
    if (writeFileSafely(path, settingsFileBytes(workspace.BrowserProgramPath, recentPaths), &reason,
                        *workspace.systemCalls))
        return true;
    if (!workspace.settingsFailureShown) {
        workspace.settingsFailureShown = true;
        workspace.platform.messageBox(&workspace.window, settingsFailureText(path, reason),
                                      MessageTitle,
                                      MessageStyle::Ok | MessageStyle::IconExclamation);
    }
    return false;
}

QStringList nonEmpty(std::span<const QString> list)
{
    QStringList paths;
    for (const QString &path : list) {
        if (!path.isEmpty())
            paths << path;
    }
    return paths;
}

} // namespace

QString settingsFilePath(const Workspace &workspace)
{
    return workspace.SettingsDirectory + QStringLiteral("quillmrk.ini");
}

QString settingsFailureText(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot save the settings file ") + path + QStringLiteral(".\r\r") +
           reason +
           QStringLiteral("\r\rThe browser and the recent files are not remembered while it "
                          "cannot be saved. You are told this once a run.");
}

std::optional<QStringList> readSettingsFile(const QString &path, int maxValues)
{
    // Opening a pipe or a device would block.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return settingsValues(file.read(MaxSettingsBytes), maxValues);
}

void ReadSettings(Workspace &workspace)
{
    std::array<QString, Workspace::RecentListLength> &recent = workspace.RecentList;
    const std::optional<QStringList> values =
        readSettingsFile(settingsFilePath(workspace), 1 + int(recent.size()));
    if (!values)
        return;
    if (!values->isEmpty())
        workspace.BrowserProgramPath = values->first();
    // An entry the file has no line for keeps its value. A relative path (the program writes
    // none) is taken from the current folder, as opening it would, and made absolute, so that
    // it cannot pass for an option where it is handed on, as to the browser.
    for (int i = 0; i + 1 < int(values->size()); ++i) {
        const QString &path = values->at(i + 1);
        recent[i] = path.isEmpty() ? path : QDir::current().absoluteFilePath(path);
    }

    const bool anyPath = !workspace.PendingRecent.isEmpty() ||
                         std::any_of(recent.begin(), recent.end(),
                                     [](const QString &path) { return !path.isEmpty(); });
    workspace.menu.showBrowserSet(!workspace.BrowserProgramPath.isEmpty());
    workspace.menu.showRecentFiles(recent, anyPath);
}

bool WriteSettings(Workspace &workspace)
{
    std::array<QString, Workspace::RecentListLength> &recent = workspace.RecentList;
    const std::array<QString, Workspace::RecentListLength> before = recent;
    for (QString &entry : recent) {
        if (entry == workspace.PendingRecent)
            entry.clear();
    }
    QStringList paths = nonEmpty(recent);
    if (!workspace.PendingRecent.isEmpty())
        paths.prepend(workspace.PendingRecent);
    if (!writeSettingsFile(workspace, paths)) {
        recent = before;
        return false;
    }
    // The list in memory becomes the one written, as reading the file back gives it. Exit and
    // Play Browser read nothing back, and a path that then stopped being the pending one (a
    // Save As of another slot during Exit) would otherwise drop out of the list.
    paths.removeIf(
        [](const QString &path) { return path.contains(u'\n') || path.contains(u'\r'); });
    for (std::size_t i = 0; i < recent.size(); ++i)
        recent[i] = i < std::size_t(paths.size()) ? paths[qsizetype(i)] : QString();
    return true;
}

bool WriteSettingsPlain(Workspace &workspace)
{
    return writeSettingsFile(workspace, nonEmpty(workspace.RecentList));
}

void RememberRecent(Workspace &workspace, const QString &path)
{
    const QString pending = workspace.PendingRecent;
    workspace.PendingRecent = path;
    if (WriteSettings(workspace))
        ReadSettings(workspace);
    else
        workspace.PendingRecent = pending;
}
