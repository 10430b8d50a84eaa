#pragma once

#include "text/text_buffer.h"

#include <QByteArray>
#include <QString>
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

    // Replaces count characters at from by text in buffer and records it.
    void replace(TextBuffer &buffer, qsizetype from, qsizetype count, QStringView text, Kind kind);

    bool canUndo() const { return undone_ < qsizetype(steps_.size()); }
    bool canRedo() const { return undone_ > 0; }
    // How many steps an undo can go back.
    qsizetype undoableSteps() const { return qsizetype(steps_.size()) - undone_; }
    // What an undo or a redo changed: at from, removed characters replaced by added ones;
    // from is -1 when there was nothing to undo or redo.
    struct Change
    {
        qsizetype from = -1;
        qsizetype removed = 0;
        qsizetype added = 0;

        bool done() const { return from >= 0; }
        // Where the caret goes: after the text put back.
        qsizetype caret() const { return from + added; }
    };
    Change undo(TextBuffer &buffer);
    Change redo(TextBuffer &buffer);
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
    };

    bool joins(const Step &last, qsizetype from, qsizetype count, QStringView text,
               Kind kind) const;

    // Oldest first; the last `undone_` steps are undone and wait for a redo.
    std::vector<Step> steps_;
    qsizetype undone_ = 0;
    bool open_ = false;
};
