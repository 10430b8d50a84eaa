#pragma once

#include <QString>

// The directory of the settings file, ending in a separator: the system directory, unless it
// does not lie inside the Windows directory (a shared installation), then the Windows
// directory. Both are given as the platform reports them, with or without a final separator.
QString SettingsDirectoryFor(QString windowsDirectory, QString systemDirectory);
