#pragma once

#include "text/text_buffer.h"

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>
#include <functional>
#include <vector>

// The edits of a text buffer, grouped as the user sees them, to be undone and redone. Each
// step records what it took out and what it put in, line endings included, so that undoing
// it gives back the text exactly as it was.
class UndoHistory
{
public:
    // How an edit joins the step before it: a typing run joins the run it continues (the
    // next character typed right after the last one), a run of Backspace or Delete presses
    // joins its own kind; anything else is a step of its own.
    enum class Kind { Typing, Erasing, Separate };

    // One change of the buffer: at from, removed characters replaced by added ones.
    struct Change
    {
        qsizetype from = 0;
        qsizetype removed = 0;
        qsizetype added = 0;
    };
    // What a step changed, in the order the buffer was changed: one change, or two for a
    // move; none when there was nothing to do.
    struct Changes
    {
        QVarLengthArray<Change, 2> parts;

        bool done() const { return !parts.isEmpty(); }
        // Where the caret goes: after the text the last change put in.
        qsizetype caret() const { return parts.back().from + parts.back().added; }
    };

    // Hears each change of a step right after the buffer changed, before the next one, so
    // that what follows the text (a view) sees each in the text it was made in.
    using Follow = std::function<void(const Change &)>;

    // Replaces count characters at from by text in buffer and records it.
    void replace(TextBuffer &buffer, qsizetype from, qsizetype count, QStringView text, Kind kind);
    // Moves count characters at from to the position to of the text as it was before the
    // move, as one step of its own; their line breaks keep their endings. Nothing is done
    // when to lies within the moved text or at either end of it.
    Changes move(TextBuffer &buffer, qsizetype from, qsizetype count, qsizetype to,
                 const Follow &follow = {});

    bool canUndo() const { return undone_ < qsizetype(steps_.size()); }
    bool canRedo() const { return undone_ > 0; }
    // How many steps an undo can go back (counts them).
    qsizetype undoableSteps() const;
    Changes undo(TextBuffer &buffer, const Follow &follow = {});
    Changes redo(TextBuffer &buffer, const Follow &follow = {});
    // Ends the current step, so the next edit starts a new one (the caret moved, say).
    void closeStep() { open_ = false; }
    void clear();

private:
    struct Step
    {
        qsizetype from = 0;
        QString removed;
        QByteArray removedEndings;
        QString inserted;
        QByteArray insertedEndings;
        Kind kind = Kind::Separate;
        // Undone and redone with the edit before it, as one step: a move's insertion.
        bool withPrevious = false;
    };

    // Drops the steps that waited for a redo.
    void forgetRedo();

    bool joins(const Step &last, qsizetype from, qsizetype count, QStringView text,
               Kind kind) const;

    // Oldest first; the last `undone_` steps are undone and wait for a redo.
    std::vector<Step> steps_;
    qsizetype undone_ = 0;
    bool open_ = false;
};
