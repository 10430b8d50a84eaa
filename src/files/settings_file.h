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
// Rewrites the settings file with PendingRecent at the top of the recent list (and no longer
// further down); the list in memory becomes the first ten paths written. When the file cannot
// be written it is left as it was, and so is the list in memory; the user is told why, once a
// run, and false returned.
bool WriteSettings(Workspace &workspace);
// Rewrites the settings file with the browser path and the recent list as they are; false, as
// WriteSettings, when it cannot be written.
bool WriteSettingsPlain(Workspace &workspace);
// After Open, open-from-list and Save As: path becomes PendingRecent and goes to the top of
// the list through WriteSettings and ReadSettings. When the file cannot be written, the
// pending path and the list stay as they were before.
void RememberRecent(Workspace &workspace, const QString &path);

// The message for a settings file that cannot be written.
QString settingsFailureText(const QString &path, const QString &reason);
