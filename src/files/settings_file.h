#pragma once

#include "files/settings_lines.h"

#include <QString>

// The settings file on disk and the File menu items it feeds.

class Workspace;

QString settingsFilePath(const Workspace &workspace);

// Loads the browser path and the recent-file list from the settings file and updates the menu
// items that show them. A file that cannot be read changes nothing.
void ReadSettings(Workspace &workspace);
// Rewrites the settings file with PendingRecent at the top of the recent list (and no longer
// further down); the list in memory becomes the first ten paths written. A file that cannot
// be written is left alone, without a message.
void WriteSettings(Workspace &workspace);
// Rewrites the settings file with the browser path and the recent list as they are.
void WriteSettingsPlain(Workspace &workspace);
