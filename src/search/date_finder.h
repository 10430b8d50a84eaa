#pragma once

#include <QStringView>
#include <optional>

// A run of text that looks like a date: start offset and length.
struct DateRange
{
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const DateRange &, const DateRange &) = default;
};

// Yields the dates of a text one at a time, in the order they are offered to the user: every
// slash date (1/16/97) first, then every comma date (January 16, 1997). The text must outlive
// the finder and stay unchanged while it is used. A whole pass is linear in the text.
class DateFinder
{
public:
    explicit DateFinder(QStringView text) : text_(text) {}

    // The next date after the one given last, or nothing once both kinds are exhausted.
    std::optional<DateRange> next();

private:
    std::optional<DateRange> nextSlashDate();
    std::optional<DateRange> nextCommaDate();
    // Where a date whose backward scan begins at index from starts.
    qsizetype dateStart(qsizetype from);
    // The last digit of the run of digits after index at, or at itself when none follows.
    qsizetype digitsEnd(qsizetype at) const;
    bool isDigitAt(qsizetype i) const;

    enum class Phase { Slash, Comma, Done };

    QStringView text_;
    Phase phase_ = Phase::Slash;
    qsizetype searchFrom_ = 0;
    // What the scans back have learnt: lastStop_ is the last stop character before scanned_.
    qsizetype scanned_ = 0;
    qsizetype lastStop_ = -1;
};
