#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The settings file on disk and the File menu items it feeds.

class Workspace;

QString settingsFilePath(const Workspace &workspace);

// The values of the first maxValues lines of the settings file at path; nothing when it is no
// regular file or cannot be read.
std::optional<QStringList> readSettingsFile(const QString &path, int maxValues);

// Loads the browser path and the recent-file list from the settings file and hands them to the
// menu that shows them. A file that cannot be read changes nothing.
void ReadSettings(Workspace &workspace);
// Several windows may share the settings file, so each write reads it first and keeps what
// it holds, putting over it only what this window changed: the paths in PendingRecent go to
// the top of the file's recent list (and no longer further down), and the browser path is
// written when it was set here. The list, the browser path and the menu in memory then show
// what was written. When the file cannot be written it is left as it was, and so is
// everything in memory; the user is told why, once a run, and false returned.
bool WriteSettings(Workspace &workspace);
// As WriteSettings, but PendingRecent waits for the next WriteSettings.
bool WriteSettingsPlain(Workspace &workspace);
// After Open, open-from-list and Save As: path joins PendingRecent and goes to the top of the
// list through WriteSettings and ReadSettings. When the file cannot be written, the list
// stays as it was before, and the path waits in PendingRecent for a write that works.
void RememberRecent(Workspace &workspace, const QString &path);

// The message for a settings file that cannot be written.
QString settingsFailureText(const QString &path, const QString &reason);
