// The settings file: any bytes read as at most eleven values (the browser path and ten recent
// files), never a crash, and what is read is written and read back unchanged.
//
// Input: the bytes of a settings file.
//
// Properties:
// - reading gives one value for each of the first eleven lines, never more, and each value is
//   the line's text between its first and last double quote (compared with a reading built on
//   a plain split at line feeds);
// - no value holds a line feed;
// - the file written from those values (browser path first, then the recent paths) reads back
//   as the same values, less the empty recent paths, which are never written; each written
//   line ends with CR LF;
// - merging the recent paths under an opening (the browser value, as it comes) keeps every
//   path once, the opening on top when it can be stored, and drops a path the file held only
//   when eleven are written above it.
#include "fuzz_support.h"
#include "text/settings_lines.h"

#include <QSet>

namespace {

// As ReadSettings reads: the browser path and RecentList's ten entries.
constexpr int ValuesRead = 11;

QStringList referenceValues(QByteArrayView bytes, int maxLines)
{
    QList<QByteArray> lines = bytes.toByteArray().split('\n');
    // The piece after the last line feed is a line only when it holds something.
    if (lines.last().isEmpty())
        lines.removeLast();
    QStringList values;
    for (QByteArray line : lines.mid(0, maxLines)) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = QString::fromUtf8(line);
        const qsizetype first = text.indexOf(u'"');
        const qsizetype last = text.lastIndexOf(u'"');
        values << (first >= 0 && last > first ? text.mid(first + 1, last - first - 1) : QString());
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes = FuzzInput(data, size).rest();
    const QStringList values = settingsValues(bytes, ValuesRead);
    FUZZ_CHECK(values.size() <= ValuesRead);
    FUZZ_CHECK(values == referenceValues(bytes, ValuesRead));
    for (const QString &value : values)
        FUZZ_CHECK(!value.contains(u'\n'));

    const QString browser = values.value(0);
    const QStringList recent = values.mid(1);
    QStringList expected = {browser};
    for (const QString &path : recent) {
        if (!path.isEmpty())
            expected << path;
    }
    const QByteArray written = settingsFileBytes(browser, recent);
    FUZZ_CHECK(written.endsWith("\r\n"));
    FUZZ_CHECK(written.count("\r\n") == expected.size());
    FUZZ_CHECK(settingsValues(written, ValuesRead + 1) == expected);

    const QStringList merged = mergedRecentPaths(recent, {browser});
    FUZZ_CHECK(merged.size() <= MaxWrittenRecent);
    FUZZ_CHECK(QSet<QString>(merged.begin(), merged.end()).size() == merged.size());
    const bool onTop = !browser.isEmpty() && !holdsLineBreak(browser);
    if (onTop)
        FUZZ_CHECK(merged.first() == browser);
    for (const QString &path : merged)
        FUZZ_CHECK(!path.isEmpty() && (recent.contains(path) || (onTop && path == browser)));
    for (const QString &path : recent)
        FUZZ_CHECK(path.isEmpty() || merged.contains(path) || merged.size() == MaxWrittenRecent);
    return 0;
}
