/*
 * Keeps edits as a list of steps and moves a boundary, undone_, through it: undo and redo write a
 * step straight to the buffer, so neither is recorded as a new edit. replace() changes the buffer
 * first, then grows the last step or drops the undone steps and adds one. A step's position fits
 * the text as it stood then, so a change made to the buffer elsewhere would leave later undos
 * pointing at the wrong place.
 */
#include "text/undo_history.h"

bool UndoHistory::joins(const Step &last, qsizetype from, qsizetype count, QStringView text,
                        Kind kind) const
{
    if (!open_ || undone_ > 0 || kind != last.kind)
        return false;
    switch (kind) {
    case Kind::Typing:
        return count == 0 && from == last.from + last.inserted.size();
    case Kind::Erasing:
        // Backspace takes what lies before the last removal, Delete what now follows it.
        return text.isEmpty() && last.inserted.isEmpty() &&
               (from + count == last.from || from == last.from);
    case Kind::Separate:
        break;
    }
    return false;
}

void UndoHistory::replace(TextBuffer &buffer, qsizetype from, qsizetype count, QStringView text,
                          Kind kind)
{
    if (count == 0 && text.isEmpty())
        return;
    // Recorded with the step, so a redo gives the same endings even when newLineEnding() has
    // changed since.
    const QByteArray insertedEndings(text.count(u'\n'), char(buffer.newLineEnding()));
    TextBuffer::Removed removed = buffer.replace(from, count, text, insertedEndings);
    if (!steps_.empty() && joins(steps_.back(), from, count, text, kind)) {
        Step &last = steps_.back();
        if (kind == Kind::Typing) {
            last.inserted += text;
            last.insertedEndings += insertedEndings;
        } else if (from + count == last.from) {
            // Backspace: with "b" taken at 5, taking "a" at 4 makes the step "ab" from 4.
            last.removed.prepend(removed.text);
            last.removedEndings.prepend(removed.endings);
            last.from = from;
        } else {
            last.removed += removed.text;
            last.removedEndings += removed.endings;
        }
        return;
    }
    // A new edit drops whatever waited for a redo.
    steps_.resize(steps_.size() - std::size_t(undone_));
    undone_ = 0;
    steps_.push_back(Step{from, std::move(removed.text), std::move(removed.endings),
                          text.toString(), insertedEndings, kind});
    open_ = kind != Kind::Separate;
}

UndoHistory::Change UndoHistory::undo(TextBuffer &buffer)
{
    if (!canUndo())
        return {};
    open_ = false;
    // With three steps and none undone, 3 - 1 = 2 is the newest.
    const Step &step = steps_[steps_.size() - std::size_t(++undone_)];
    buffer.replace(step.from, step.inserted.size(), step.removed, step.removedEndings);
    return {step.from, step.inserted.size(), step.removed.size()};
}

UndoHistory::Change UndoHistory::redo(TextBuffer &buffer)
{
    if (!canRedo())
        return {};
    // After the last redo undone_ is 0 again, and the closed step is what keeps new typing from
    // joining it.
    open_ = false;
    const Step &step = steps_[steps_.size() - std::size_t(undone_--)];
    buffer.replace(step.from, step.removed.size(), step.inserted, step.insertedEndings);
    return {step.from, step.removed.size(), step.inserted.size()};
}

void UndoHistory::clear()
{
    steps_.clear();
    undone_ = 0;
    open_ = false;
}
