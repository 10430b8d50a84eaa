/*
 * Keeps the line breaks of a text in step with its edits by way of a gap buffer. An edit finds its
 * place by binary search, moves the gap there, swallows the breaks of removed characters by
 * widening the gap, and writes the new breaks into it. An entry changes between the two ways of
 * measuring only when the gap crosses it, so the text length handed in has to be the one the
 * stored distances were measured against.
 */
#include "text/line_index.h"

#include <QStringView>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

LineIndex::LineIndex(LineIndex &&other) noexcept
    : breaks_(std::exchange(other.breaks_, nullptr)), capacity_(std::exchange(other.capacity_, 0)),
      gapStart_(std::exchange(other.gapStart_, 0)), gapEnd_(std::exchange(other.gapEnd_, 0))
{
}

LineIndex &LineIndex::operator=(LineIndex &&other) noexcept
{
    if (this != &other) {
        std::free(breaks_);
        // Taking the block and zeroing the three counts leaves other as an empty index, whose
        // destructor then frees a null pointer.
        breaks_ = std::exchange(other.breaks_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
        gapStart_ = std::exchange(other.gapStart_, 0);
        gapEnd_ = std::exchange(other.gapEnd_, 0);
    }
    return *this;
}

LineIndex::~LineIndex()
{
    std::free(breaks_);
}

void LineIndex::clear()
{
    std::free(breaks_);
    breaks_ = nullptr;
    capacity_ = gapStart_ = gapEnd_ = 0;
}

void LineIndex::reserve(qsizetype count)
{
    if (gapEnd_ - gapStart_ < count)
        grow(count - (gapEnd_ - gapStart_));
}

void LineIndex::grow(qsizetype atLeast)
{
    // realloc, not a new array and a copy: a large block grows in place or by remapping its
    // pages, so the index of a large page never exists twice.
    const qsizetype extra = std::max({atLeast, capacity_ / 4, qsizetype(64)});
    const qsizetype capacity = capacity_ + extra;
    auto *grown =
        static_cast<Break *>(std::realloc(breaks_, std::size_t(capacity) * sizeof(Break)));
    // breaks_ still points to the old block here, so a failed allocation leaves the index as it
    // was.
    if (!grown)
        throw std::bad_alloc();
    const qsizetype after = capacity_ - gapEnd_;
    // The entries after the gap must end at the new capacity. With capacity 64, gapEnd_ 60 and 64
    // more, four entries go from 60 to 124.
    std::memmove(grown + capacity - after, grown + gapEnd_, std::size_t(after) * sizeof(Break));
    breaks_ = grown;
    gapEnd_ = capacity - after;
    capacity_ = capacity;
}

qsizetype LineIndex::countBefore(qsizetype position, qsizetype textLength) const
{
    // Before the gap the positions rise; after it the distances from the end fall.
    const Break *before = std::partition_point(
        breaks_, breaks_ + gapStart_, [position](const Break &b) { return b.at < position; });
    if (before < breaks_ + gapStart_)
        return before - breaks_;
    // With 100 characters and position 40 the distance is 60: an entry of 70 (position 30) counts,
    // one of 60 does not.
    const qsizetype distance = textLength - position;
    const Break *after =
        std::partition_point(breaks_ + gapEnd_, breaks_ + capacity_,
                             [distance](const Break &b) { return b.at > distance; });
    return gapStart_ + (after - (breaks_ + gapEnd_));
}

void LineIndex::moveGap(qsizetype index, qsizetype textLength)
{
    // An entry at 30 of 100 characters becomes 70, and the same subtraction turns it back in the
    // loop below.
    while (gapStart_ > index) {
        Break b = breaks_[--gapStart_];
        b.at = std::int32_t(textLength - b.at);
        breaks_[--gapEnd_] = b;
    }
    while (gapStart_ < index) {
        Break b = breaks_[gapEnd_++];
        b.at = std::int32_t(textLength - b.at);
        breaks_[gapStart_++] = b;
    }
}

void LineIndex::replace(qsizetype from, qsizetype removed, QStringView added, qsizetype textLength,
                        QByteArrayView addedEndings, LineEnding newEnding,
                        QByteArray *removedEndings)
{
    moveGap(countBefore(from, textLength), textLength);
    // The breaks of the removed characters sit right after the gap; the later ones keep their
    // distance from the end.
    const qsizetype removedEnd = textLength - (from + removed);
    // Removing 10 characters at 40 of 100 gives removedEnd 50: the break at 49 (distance 51) goes,
    // the one at 50 stays.
    while (gapEnd_ < capacity_ && breaks_[gapEnd_].at > removedEnd) {
        if (removedEndings)
            removedEndings->append(char(breaks_[gapEnd_].ending));
        ++gapEnd_;
    }
    qsizetype next = 0;
    for (qsizetype i = added.indexOf(u'\n'); i >= 0; i = added.indexOf(u'\n', i + 1)) {
        const LineEnding ending =
            next < addedEndings.size() ? LineEnding(addedEndings[next]) : newEnding;
        ++next;
        append(from + i, ending);
    }
}
