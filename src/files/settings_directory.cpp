/*
 * Picks the system directory when its path contains the Windows directory's, and the Windows
 * directory otherwise.
 */
#include "files/settings_directory.h"

#include <QDir>

namespace {

// The path with a directory separator at its end.
QString withTrailingSeparator(QString path)
{
    const QChar separator = QDir::separator();
    if (!path.endsWith(separator) && !path.endsWith(u'/'))
        path += separator;
    return path;
}

} // namespace

QString SettingsDirectoryFor(QString windowsDirectory, QString systemDirectory)
{
    // Both get their separator before the comparison: /win/ is not found in /windows/system/,
    // though /win would be.
    windowsDirectory = withTrailingSeparator(windowsDirectory);
    systemDirectory = withTrailingSeparator(systemDirectory);
    return systemDirectory.contains(windowsDirectory) ? systemDirectory : windowsDirectory;
}
