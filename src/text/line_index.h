#pragma once

#include "text/document_format.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>

// Where the line breaks of a text lie, and which line ending each one stands for. The entries
// are kept in an array with a gap at the place of the last edit: entries before the gap hold
// their position from the start of the text, entries after it their distance from the end, so
// an edit only touches the entries between the gap and the edit, not every later line.
class LineIndex
{
public:
    struct Break
    {
        std::int32_t at;     // position, or distance from the end after the gap
        std::uint8_t ending; // a LineEnding
    };

    LineIndex() = default;
    LineIndex(const LineIndex &) = delete;
    LineIndex &operator=(const LineIndex &) = delete;
    LineIndex(LineIndex &&other) noexcept;
    LineIndex &operator=(LineIndex &&other) noexcept;
    ~LineIndex();

    // Room for count breaks, so that appending them allocates once.
    void reserve(qsizetype count);
    // Adds a break after every other one; only while the text is being built, before any edit.
    void append(qsizetype position, LineEnding ending)
    {
        if (gapStart_ == gapEnd_)
            grow(1);
        breaks_[gapStart_++] = {std::int32_t(position), std::uint8_t(ending)};
    }

    qsizetype count() const { return capacity_ - (gapEnd_ - gapStart_); }
    // Position of break i in a text of textLength characters.
    qsizetype position(qsizetype i, qsizetype textLength) const
    {
        return i < gapStart_ ? breaks_[i].at : textLength - breaks_[i + (gapEnd_ - gapStart_)].at;
    }
    LineEnding ending(qsizetype i) const
    {
        return LineEnding(breaks_[i < gapStart_ ? i : i + (gapEnd_ - gapStart_)].ending);
    }
    // How many breaks lie before position: the line position is on. O(log n).
    qsizetype countBefore(qsizetype position, qsizetype textLength) const;

    // The text changed at from: removed characters taken out, then added ones put in, and
    // textLength is its length before the change. The breaks of the removed characters are
    // dropped (their endings appended to removedEndings when given), and one break for each
    // "\n" of added is put in, with the endings given (one byte each) or else newEnding.
    void replace(qsizetype from, qsizetype removed, QStringView added, qsizetype textLength,
                 QByteArrayView addedEndings, LineEnding newEnding, QByteArray *removedEndings);

    void clear();

private:
    void grow(qsizetype atLeast);
    // Moves the gap so that exactly `index` breaks lie before it.
    void moveGap(qsizetype index, qsizetype textLength);

    Break *breaks_ = nullptr;
    qsizetype capacity_ = 0;
    qsizetype gapStart_ = 0;
    qsizetype gapEnd_ = 0;
};
