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
// A value holding a line break would split its line, so it is never written: the browser
// line is left empty and such a recent path is left out.
QByteArray settingsFileBytes(const QString &browserPath, const QStringList &recentPaths);
