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

// What the settings file holds, or would hold after a write.
struct StoredSettings
{
    QString browserPath;
    QStringList recentPaths;
};

// Writes the settings file. When it cannot be written, the user is told why, once a run,
// and the command that asked goes on.
bool writeSettingsFile(Workspace &workspace, const StoredSettings &settings)
{
    const QString path = settingsFilePath(workspace);
    // A folder that cannot be made is reported by the write, as missing.
    QDir().mkpath(workspace.SettingsDirectory);
    QString reason;
    if (writeFileSafely(path, settingsFileBytes(settings.browserPath, settings.recentPaths),
                        &reason, *workspace.systemCalls))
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

// A recent path as the list keeps it. A relative path (the program writes none) is taken from
// the current folder, as opening it would, and made absolute, so that it cannot pass for an
// option where it is handed on, as to the browser.
QString recentEntry(const QString &path)
{
    return path.isEmpty() ? path : QDir::current().absoluteFilePath(path);
}

// What the file holds now; what this window holds when there is no file to read, or nothing in
// it.
StoredSettings storedSettings(const Workspace &workspace)
{
    const std::optional<QStringList> values =
        readSettingsFile(settingsFilePath(workspace), 1 + Workspace::RecentListLength);
    if (!values || values->isEmpty())
        return {workspace.BrowserProgramPath, nonEmpty(workspace.RecentList)};
    StoredSettings stored{values->first(), {}};
    for (qsizetype i = 1; i < values->size(); ++i)
        stored.recentPaths << recentEntry(values->at(i));
    return stored;
}

void showRecentFiles(Workspace &workspace)
{
    const std::array<QString, Workspace::RecentListLength> &recent = workspace.RecentList;
    const bool anyPath = !workspace.PendingRecent.isEmpty() ||
                         std::any_of(recent.begin(), recent.end(),
                                     [](const QString &path) { return !path.isEmpty(); });
    workspace.menu.showRecentFiles(recent, anyPath);
}

// Writes the file's values with this window's changes over them, and takes what was written
// as its own, the other windows' openings and browser included. A write that fails changes
// nothing in memory, so the menu stays as it was and the changes wait for the next write.
bool mergeIntoSettingsFile(Workspace &workspace, bool withOpenings)
{
    const StoredSettings stored = storedSettings(workspace);
    StoredSettings next;
    const bool ownBrowser =
        workspace.browserChanged && !holdsLineBreak(workspace.BrowserProgramPath);
    next.browserPath = ownBrowser ? workspace.BrowserProgramPath : stored.browserPath;
    next.recentPaths = mergedRecentPaths(stored.recentPaths,
                                         withOpenings ? workspace.PendingRecent : QStringList());
    if (!writeSettingsFile(workspace, next))
        return false;

    if (withOpenings)
        workspace.PendingRecent.clear();
    if (!workspace.browserChanged && next.browserPath != workspace.BrowserProgramPath) {
        workspace.BrowserProgramPath = next.browserPath;
        workspace.menu.showBrowserSet(!next.browserPath.isEmpty());
    }
    workspace.browserChanged = false;
    // The list in memory becomes the one written, as reading the file back gives it, and the
    // menu shows it, since each item opens the entry of its index.
    std::array<QString, Workspace::RecentListLength> &recent = workspace.RecentList;
    for (std::size_t i = 0; i < recent.size(); ++i)
        recent[i] =
            i < std::size_t(next.recentPaths.size()) ? next.recentPaths[qsizetype(i)] : QString();
    showRecentFiles(workspace);
    return true;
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
    // An entry the file has no line for keeps its value.
    for (int i = 0; i + 1 < int(values->size()); ++i)
        recent[i] = recentEntry(values->at(i + 1));
    workspace.menu.showBrowserSet(!workspace.BrowserProgramPath.isEmpty());
    showRecentFiles(workspace);
}

bool WriteSettings(Workspace &workspace)
{
    return mergeIntoSettingsFile(workspace, true);
}

bool WriteSettingsPlain(Workspace &workspace)
{
    return mergeIntoSettingsFile(workspace, false);
}

void RememberRecent(Workspace &workspace, const QString &path)
{
    // Kept until a write takes it, so an opening made while the file cannot be written still
    // reaches it once it can.
    workspace.PendingRecent.removeAll(path);
    workspace.PendingRecent << path;
    while (workspace.PendingRecent.size() > MaxWrittenRecent)
        workspace.PendingRecent.removeFirst();
    if (WriteSettings(workspace))
        ReadSettings(workspace);
}
