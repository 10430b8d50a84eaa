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
// further down); the list in memory becomes the first ten paths written. A file that cannot
// be written is left alone, without a message.
void WriteSettings(Workspace &workspace);
// Rewrites the settings file with the browser path and the recent list as they are.
void WriteSettingsPlain(Workspace &workspace);
