#include "files/settings_file.h"

#include "app/menu_bar.h"
#include "app/workspace.h"
#include "files/document_file.h"
#include "files/file_writer.h"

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

QStringList nonEmpty(const std::array<QString, 10> &list)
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

void ReadSettings(Workspace &workspace)
{
    const QString path = settingsFilePath(workspace);
    // Opening a pipe or a device would block.
    if (!QFileInfo(path).isFile())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.read(MaxSettingsBytes);
    file.close();

    std::array<QString, 10> &recent = workspace.RecentList;
    const QStringList values = settingsValues(bytes, 1 + int(recent.size()));
    if (!values.isEmpty())
        workspace.BrowserProgramPath = values[0];
    workspace.menu.setPlayBrowserEnabled(!workspace.BrowserProgramPath.isEmpty());

    bool anyPath = !workspace.PendingRecent.isEmpty();
    for (int i = 0; i < int(recent.size()); ++i) {
        // An entry the file has no line for keeps its value.
        if (i + 1 < values.size())
            recent[i] = values[i + 1];
        anyPath = anyPath || !recent[i].isEmpty();
        // The last entry has no item. Item i always opens entry i, so an empty entry (a line
        // the program never writes) hides its item rather than shifting the others up.
        if (i < MenuBar::RecentItems) {
            if (!recent[i].isEmpty())
                workspace.menu.setRecentItemCaption(i, recentCaption(i, recent[i]));
            workspace.menu.setRecentItemVisible(i, !recent[i].isEmpty());
        }
    }
    workspace.menu.setRecentSeparatorVisible(anyPath);
}

void WriteSettings(Workspace &workspace)
{
    std::array<QString, 10> &recent = workspace.RecentList;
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
