/*
 * Turns settings values into quoted lines and back, and merges recent paths. settingsValues cuts
 * the bytes at line feeds and unquotes each line through settingsValue; settingsFileBytes does the
 * reverse through appendLine. mergedRecentPaths works on lists alone.
 */
#include "text/settings_lines.h"

#include <QSet>

namespace {

void appendLine(QByteArray &bytes, const QString &value)
{
    bytes += '"';
    bytes += value.toUtf8();
    bytes += "\"\r\n";
}

} // namespace

bool holdsLineBreak(QStringView value)
{
    return value.contains(u'\n') || value.contains(u'\r');
}

QStringView settingsValue(QStringView line)
{
    const qsizetype first = line.indexOf(u'"');
    const qsizetype last = line.lastIndexOf(u'"');
    // Both are -1 without a quote, equal with one. Inner quotes need no escape: "a"b" has them at
    // 0 and 4, giving the three characters from 1.
    if (first < 0 || last == first)
        return {};
    return line.sliced(first + 1, last - first - 1);
}

QStringList settingsValues(QByteArrayView bytes, int maxLines)
{
    QStringList values;
    qsizetype begin = 0;
    while (values.size() < maxLines && begin < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', begin);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = bytes.sliced(begin, end - begin);
        if (line.endsWith('\r'))
            line.chop(1);
        // Copied while the temporary QString the view points into still lives; a line without
        // quotes adds an empty value, so later ones keep their place.
        values << settingsValue(QString::fromUtf8(line)).toString();
        begin = next;
    }
    return values;
}

QByteArray settingsFileBytes(const QString &browserPath, const QStringList &recentPaths)
{
    QByteArray bytes;
    // Written even when empty, or the first recent path would be read as the browser.
    appendLine(bytes, browserPath.contains(u'\n') ? QString() : browserPath);
    for (const QString &path : recentPaths) {
        if (!path.isEmpty() && !path.contains(u'\n'))
            appendLine(bytes, path);
    }
    return bytes;
}

QStringList mergedRecentPaths(const QStringList &fileRecent, const QStringList &openings)
{
    QStringList merged;
    QSet<QString> seen;
    const auto add = [&](const QString &path) {
        if (merged.size() < MaxWrittenRecent && !path.isEmpty() && !seen.contains(path)) {
            seen.insert(path);
            merged << path;
        }
    };
    // Newest first, since add() keeps the first of equal paths and stops at the limit.
    for (auto opening = openings.crbegin(); opening != openings.crend(); ++opening) {
        if (!holdsLineBreak(*opening))
            add(*opening);
    }
    for (const QString &path : fileRecent)
        add(path);
    return merged;
}
