#pragma once

#include <QtGlobal>
#include <algorithm>

// When a slot's unsaved edits are to be recorded: once typing has paused for PauseMs, and
// while it goes on no later than LongestWaitMs after the oldest edit not yet recorded, so a
// crash loses at most that much typing and the disk sees at most one record that often.
class RecordSchedule
{
public:
    static constexpr qint64 PauseMs = 1500;
    static constexpr qint64 LongestWaitMs = 1800;

    void edited(qint64 now)
    {
        if (!pending_)
            oldest_ = now;
        pending_ = true;
        last_ = now;
    }
    // A record is wanted at once (its base went away, or a retry).
    void wantNow(qint64 now)
    {
        pending_ = true;
        oldest_ = last_ = now - PauseMs;
    }
    // A retry of a record that failed, after delay.
    void retryAfter(qint64 now, qint64 delay)
    {
        pending_ = true;
        oldest_ = now + delay - LongestWaitMs;
        last_ = now + delay - PauseMs;
    }
    void recorded() { pending_ = false; }

    bool pending() const { return pending_; }
    qint64 dueAt() const { return std::min(last_ + PauseMs, oldest_ + LongestWaitMs); }
    bool due(qint64 now) const { return pending_ && now >= dueAt(); }
    // Whether typing has paused: a moment for work that may take a while, such as copying
    // the whole text.
    bool paused(qint64 now) const { return now - last_ >= PauseMs; }

private:
    bool pending_ = false;
    qint64 oldest_ = 0;
    qint64 last_ = 0;
};
