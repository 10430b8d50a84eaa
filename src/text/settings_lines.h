#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// The lines of the settings file "quillmrk.ini": one value a line between double quotes, the
// browser program path first, then the recent-file paths, newest first. Plain functions over
// bytes and text, so they need no window.

// The value of one line: the text between its first and last double quote; empty when the
// line holds fewer than two.
QStringView settingsValue(QStringView line);
// The values of the first maxLines lines of a settings file.
QStringList settingsValues(QByteArrayView bytes, int maxLines);
// A settings file with browserPath on its first line and then one line for each recent path.
// A value holding a line feed would split its line, so it is never written: the browser line
// is left empty and such a recent path is left out. A lone CR ends no line and stays, so a
// value read from the file is written back as it was.
QByteArray settingsFileBytes(const QString &browserPath, const QStringList &recentPaths);

// Paths written after the browser line: the ten the list holds and the one opened last.
constexpr int MaxWrittenRecent = 11;

// Whether a value holds a CR or a line feed. Such a value may be kept as the file held it,
// but one this window brings is never written, so that no writer puts a line break into a
// path.
bool holdsLineBreak(QStringView value);

// The recent paths a window writes when several windows share the file: the paths the file
// holds now, under this window's openings that the file does not hold yet (oldest first, so
// the newest ends on top). Each path is written once, at its highest place, and no more than
// MaxWrittenRecent; empty entries and openings holding a line break are left out.
QStringList mergedRecentPaths(const QStringList &fileRecent, const QStringList &openings);
