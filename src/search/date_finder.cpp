#include "search/date_finder.h"

#include <QtGlobal>

namespace {

bool isLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// Where the scan back from a date stops: a space, a tab, a line break or the end of a tag,
// so a date never takes in the end of the line, the tag or the space before it.
bool isStop(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\r':
    case u'>':
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<DateRange> DateFinder::next()
{
    if (phase_ == Phase::Slash) {
        if (auto date = nextSlashDate())
            return date;
        phase_ = Phase::Comma;
        searchFrom_ = 0;
        scanned_ = 0;
        lastStop_ = -1;
    }
    if (phase_ == Phase::Comma) {
        if (auto date = nextCommaDate())
            return date;
        phase_ = Phase::Done;
    }
    return std::nullopt;
}

std::optional<DateRange> DateFinder::nextSlashDate()
{
    qsizetype separator = text_.indexOf(u'/', searchFrom_);
    while (separator >= 0) {
        const qsizetype end = text_.indexOf(u'/', separator + 1);
        if (end < 0)
            break;
        // One or two characters between the slashes, the last of them a digit.
        const qsizetype gap = end - separator;
        if (!isDigitAt(end - 1) || gap < 2 || gap > 3) {
            separator = end;
            continue;
        }
        const qsizetype start = dateStart(separator);
        const qsizetype last = digitsEnd(end);
        searchFrom_ = last + 1;
        return DateRange{start, last + 1 - start};
    }
    searchFrom_ = text_.size();
    return std::nullopt;
}

std::optional<DateRange> DateFinder::nextCommaDate()
{
    for (qsizetype comma = text_.indexOf(u',', searchFrom_); comma >= 0;
         comma = text_.indexOf(u',', comma + 1)) {
        // A digit before the comma, the year's first digit two places after it, and a month
        // word (or its abbreviating full stop) four places before it.
        if (!isDigitAt(comma - 1) || !isDigitAt(comma + 2) || comma < 4)
            continue;
        const QChar month = text_[comma - 4];
        if (!isLetter(month) && month != u'.')
            continue;
        const qsizetype start = dateStart(comma - 4);
        const qsizetype last = digitsEnd(comma + 2);
        searchFrom_ = last + 1;
        return DateRange{start, last + 1 - start};
    }
    searchFrom_ = text_.size();
    return std::nullopt;
}

qsizetype DateFinder::dateStart(qsizetype from)
{
    // The dates of one kind come in increasing order, so the scan back ends where the previous
    // one began at the latest, and no part of the text is scanned twice.
    Q_ASSERT(from >= scanned_);
    qsizetype stop = lastStop_;
    for (qsizetype i = from - 1; i >= scanned_; --i) {
        if (isStop(text_[i])) {
            stop = i;
            break;
        }
    }
    scanned_ = from;
    lastStop_ = stop;
    return stop + 1;
}

qsizetype DateFinder::digitsEnd(qsizetype at) const
{
    while (isDigitAt(at + 1))
        ++at;
    return at;
}

bool DateFinder::isDigitAt(qsizetype i) const
{
    if (i < 0 || i >= text_.size())
        return false;
    const char16_t u = text_[i].unicode();
    return u >= u'0' && u <= u'9';
}
