#include "files/settings_file.h"

#include "core/settings_menu.h"
#include "core/workspace.h"
#include "files/document_file.h"
#include "files/file_writer.h"
#include "text/settings_lines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Eleven lines of paths fit many times over; a larger file is garbage and is not read on.
constexpr qint64 MaxSettingsBytes = 1 << 20;

void writeSettingsFile(Workspace &workspace, const QStringList &recentPaths)
{
    // Failures are silent: the command that asked goes on without its settings.
    if (!QDir().mkpath(workspace.SettingsDirectory))
        return;
    writeFileSafely(settingsFilePath(workspace),
                    settingsFileBytes(workspace.BrowserProgramPath, recentPaths), nullptr);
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
    // An entry the file has no line for keeps its value.
    for (int i = 0; i + 1 < int(values->size()); ++i)
        recent[i] = values->at(i + 1);

    const bool anyPath = !workspace.PendingRecent.isEmpty() ||
                         std::any_of(recent.begin(), recent.end(),
                                     [](const QString &path) { return !path.isEmpty(); });
    workspace.menu.showBrowserSet(!workspace.BrowserProgramPath.isEmpty());
    workspace.menu.showRecentFiles(recent, anyPath);
}

void WriteSettings(Workspace &workspace)
{
    std::array<QString, Workspace::RecentListLength> &recent = workspace.RecentList;
    for (QString &entry : recent) {
        if (entry == workspace.PendingRecent)
            entry.clear();
    }
    QStringList paths = nonEmpty(recent);
    if (!workspace.PendingRecent.isEmpty())
        paths.prepend(workspace.PendingRecent);
    writeSettingsFile(workspace, paths);
    // The list in memory becomes the one written, as reading the file back gives it. Exit and
    // Play Browser read nothing back, and a path that then stopped being the pending one (a
    // Save As of another slot during Exit) would otherwise drop out of the list.
    paths.removeIf(
        [](const QString &path) { return path.contains(u'\n') || path.contains(u'\r'); });
    for (std::size_t i = 0; i < recent.size(); ++i)
        recent[i] = i < std::size_t(paths.size()) ? paths[qsizetype(i)] : QString();
}

void WriteSettingsPlain(Workspace &workspace)
{
    writeSettingsFile(workspace, nonEmpty(workspace.RecentList));
}
