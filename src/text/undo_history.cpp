/*
 * Carries out edits on a TextBuffer and records enough of each to reverse it. steps_ is split by
 * undone_: undo walks back from the end and raises it, redo lowers it, and a new edit or move
 * first cuts off the undone tail. open_ tells whether the next replace may join the last step;
 * undo, redo, move and clear close it.
 */
#include "text/undo_history.h"

#include <algorithm>

bool UndoHistory::joins(const Step &last, qsizetype from, qsizetype count, QStringView text,
                        Kind kind) const
{
    // While steps wait for a redo, the last one is not in the buffer, so nothing may join it.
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
    // New line breaks take the buffer's ending as it is now, and it is recorded so that a redo
    // writes the same.
    const QByteArray insertedEndings(text.count(u'\n'), char(buffer.newLineEnding()));
    TextBuffer::Removed removed = buffer.replace(from, count, text, insertedEndings);
    if (!steps_.empty() && joins(steps_.back(), from, count, text, kind)) {
        Step &last = steps_.back();
        if (kind == Kind::Typing) {
            last.inserted += text;
            last.insertedEndings += insertedEndings;
        } else if (from + count == last.from) {
            // Backspace walks backwards: after "c" was removed at 5, removing "b" at 4 makes the
            // step "bc" from 4.
            last.removed.prepend(removed.text);
            last.removedEndings.prepend(removed.endings);
            last.from = from;
        } else {
            last.removed += removed.text;
            last.removedEndings += removed.endings;
        }
        return;
    }
    forgetRedo();
    steps_.push_back(Step{from, std::move(removed.text), std::move(removed.endings),
                          text.toString(), insertedEndings, kind});
    open_ = kind != Kind::Separate;
}

void UndoHistory::forgetRedo()
{
    steps_.resize(steps_.size() - std::size_t(undone_));
    undone_ = 0;
}

UndoHistory::Changes UndoHistory::move(TextBuffer &buffer, qsizetype from, qsizetype count,
                                       qsizetype to, const Follow &follow)
{
    if (count <= 0 || (to >= from && to <= from + count))
        return {};
    Changes changes;
    // The target shifts left by count when it lies behind the moved text: moving 3 characters from
    // 2 to 10 inserts them at 7.
    changes.parts = {{from, count, 0}, {to > from ? to - count : to, 0, count}};
    const qsizetype at = changes.parts.back().from;
    TextBuffer::Removed moved = buffer.replace(from, count, u"");
    if (follow)
        follow(changes.parts.front());
    buffer.replace(at, 0, moved.text, moved.endings);
    if (follow)
        follow(changes.parts.back());
    forgetRedo();
    // This step copies the moved text because the next one takes it over. The pair is stored as
    // removal, then insertion, so undo takes the insertion out first.
    steps_.push_back(
        Step{from, moved.text, moved.endings, QString(), QByteArray(), Kind::Separate, false});
    steps_.push_back(Step{at, QString(), QByteArray(), std::move(moved.text),
                          std::move(moved.endings), Kind::Separate, true});
    open_ = false;
    return changes;
}

qsizetype UndoHistory::undoableSteps() const
{
    // Entries from done on are already undone. A move's insertion is passed over, so its two
    // entries count as one step.
    const auto done = steps_.begin() + (qsizetype(steps_.size()) - undone_);
    return std::count_if(steps_.begin(), done, [](const Step &step) { return !step.withPrevious; });
}

UndoHistory::Changes UndoHistory::undo(TextBuffer &buffer, const Follow &follow)
{
    Changes changes;
    open_ = false;
    // A step's edits are undone last first.
    while (canUndo()) {
        // With 3 steps and none undone, the raised count picks index 2.
        const Step &step = steps_[steps_.size() - std::size_t(++undone_)];
        buffer.replace(step.from, step.inserted.size(), step.removed, step.removedEndings);
        changes.parts.append({step.from, step.inserted.size(), step.removed.size()});
        if (follow)
            follow(changes.parts.back());
        if (!step.withPrevious)
            break;
    }
    return changes;
}

UndoHistory::Changes UndoHistory::redo(TextBuffer &buffer, const Follow &follow)
{
    Changes changes;
    open_ = false;
    while (canRedo()) {
        // The count is lowered after its use: with 3 steps and 2 undone this is index 1, the
        // oldest undone one.
        const Step &step = steps_[steps_.size() - std::size_t(undone_--)];
        buffer.replace(step.from, step.removed.size(), step.inserted, step.insertedEndings);
        changes.parts.append({step.from, step.removed.size(), step.inserted.size()});
        if (follow)
            follow(changes.parts.back());
        // Go on only if the next undone entry belongs to this step. canRedo comes first, since
        // with nothing undone the index would be past the end.
        if (!canRedo() || !steps_[steps_.size() - std::size_t(undone_)].withPrevious)
            break;
    }
    return changes;
}

void UndoHistory::clear()
{
    steps_.clear();
    undone_ = 0;
    open_ = false;
}
