// The date scanner on any text: every date offered lies in the text, where a slash or a comma
// date ends, in the order of a plain reading of the two scans, and the scan ends.
//
// Input: the text as UTF-8.
//
// Properties:
// - the finder gives exactly the dates of a plain reading of the scan (every slash date, then
//   every comma date, the start found by stepping back to the last space, tab, line break or
//   ">" before the separator), and then nothing, for good;
// - every range lies inside the text and is not empty, and begins at the start of the text or
//   just after such a stop character;
// - a slash date ends at its second slash or at the last digit of the year after it; a comma
//   date ends at the last digit of its year; either way no digit follows;
// - the scan ends: no more dates than characters.
#include "fuzz_support.h"
#include "search/date_finder.h"

#include <QList>

namespace {

bool isStop(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'>' || c == u'\u2028' ||
           c == u'\u2029';
}

struct Reading
{
    QStringView text;

    bool digitAt(qsizetype i) const
    {
        return i >= 0 && i < text.size() && text[i] >= u'0' && text[i] <= u'9';
    }
    bool letterAt(qsizetype i) const
    {
        if (i < 0 || i >= text.size())
            return false;
        const char16_t u = text[i].unicode();
        return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
    }
    qsizetype startBefore(qsizetype separator) const
    {
        for (qsizetype i = separator - 1; i >= 0; --i) {
            if (isStop(text[i]))
                return i + 1;
        }
        return 0;
    }
    qsizetype lastDigitFrom(qsizetype at) const
    {
        while (digitAt(at + 1))
            ++at;
        return at;
    }

    QList<DateRange> dates() const
    {
        QList<DateRange> found;
        const auto add = [&](qsizetype start, qsizetype last) {
            found << DateRange{start, last + 1 - start};
        };
        for (qsizetype separator = text.indexOf(u'/'); separator >= 0;) {
            const qsizetype end = text.indexOf(u'/', separator + 1);
            if (end < 0)
                break;
            const qsizetype between = end - separator - 1;
            if (!digitAt(end - 1) || between < 1 || between > 2) {
                separator = end;
                continue;
            }
            const qsizetype last = lastDigitFrom(end);
            add(startBefore(separator), last);
            separator = text.indexOf(u'/', last + 1);
        }
        for (qsizetype comma = text.indexOf(u','); comma >= 0;) {
            if (digitAt(comma - 1) && digitAt(comma + 2) &&
                (letterAt(comma - 4) || (comma >= 4 && text[comma - 4] == u'.'))) {
                const qsizetype last = lastDigitFrom(comma + 2);
                add(startBefore(comma - 4), last);
                comma = text.indexOf(u',', last + 1);
            } else {
                comma = text.indexOf(u',', comma + 1);
            }
        }
        return found;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(FuzzInput(data, size).rest());
    const Reading reading{text};

    QList<DateRange> offered;
    DateFinder finder(text);
    while (const std::optional<DateRange> date = finder.next()) {
        FUZZ_CHECK(offered.size() < text.size());
        offered << *date;

        FUZZ_CHECK(date->start >= 0 && date->length > 0);
        FUZZ_CHECK(date->start + date->length <= text.size());
        FUZZ_CHECK(date->start == 0 || isStop(text[date->start - 1]));
        const qsizetype last = date->start + date->length - 1;
        FUZZ_CHECK(!reading.digitAt(last + 1));
        const QStringView range = QStringView(text).sliced(date->start, date->length);
        const qsizetype slash = range.indexOf(u'/');
        const qsizetype comma = range.lastIndexOf(u',');
        if (text[last] == u'/') {
            // A slash date with no year digits: the second slash ends it.
            FUZZ_CHECK(slash >= 0 && slash < date->length - 1);
        } else {
            FUZZ_CHECK(reading.digitAt(last));
            FUZZ_CHECK(slash >= 0 || comma >= 0);
        }
    }
    FUZZ_CHECK(!finder.next().has_value());
    FUZZ_CHECK(offered == reading.dates());
    return 0;
}
