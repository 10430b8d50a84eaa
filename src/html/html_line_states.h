#pragma once

#include "html/html_lexer.h"

#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

// The lexer's state at the start of every line of a page, worked out only when asked for,
// from the nearest line above whose state is known, and then kept.
//
// An edit works nothing out: it forgets the states it may change, those below its first line,
// and keeps the old ones below the edit as they were. When a state is worked out again and
// equals the one kept, the kept ones below it hold again. So a key typed at the top of a
// large page costs the lines asked for afterwards, and at most a line more when the edit
// leaves the lines below as they were.
class HtmlLineStates
{
public:
    // The text of a line of the page as it is now, without its line break; the view need
    // stay valid only until the next call.
    using LineText = std::function<QStringView(qsizetype line)>;
    // The length of a line, so that a bounded ask reads no line it cannot afford.
    using LineLength = std::function<qsizetype(qsizetype line)>;

    HtmlLineStates(LineText lineText, qsizetype lineCount);
    HtmlLineStates(LineText lineText, LineLength lineLength, qsizetype lineCount);

    qsizetype lineCount() const { return qsizetype(states_.size()) - 1; }

    // The state at the start of line, 0 <= line <= lineCount(); at lineCount(), the state at
    // the end of the last line.
    HtmlLineState stateAt(qsizetype line);
    // The same when working it out reads at most budget characters, each line read counting
    // its length and LineCost more; otherwise nothing. Takes what it read off budget. What was
    // worked out is kept either way, so asking again goes on from there.
    std::optional<HtmlLineState> stateWithin(qsizetype line, qsizetype &budget);
    static constexpr qsizetype LineCost = 32;
    // How many lines working out the state of line reads at least: those of the stretches
    // above it still to be checked. 0 when it is known. Reads no line.
    qsizetype linesToCheck(qsizetype line) const;
    // The state at the start of line as worked out elsewhere, from the page as it is now. Kept
    // when line is the first one not known yet, as though worked out here; otherwise nothing
    // is done. So a reader that goes down the page anyway fills the states in on its way.
    void take(qsizetype line, HtmlLineState state);
    // The first line whose state is not known yet (every line above it is), or lineCount() + 1.
    qsizetype firstUnchecked() const
    {
        return unchecked_.empty() ? lineCount() + 1 : unchecked_.front().first;
    }

    // After the page's lines [first, first + removed) were replaced by inserted lines, so a
    // change within one line is (line, 1, 1). Reads no line.
    void replaceLines(qsizetype first, qsizetype removed, qsizetype inserted);

    // A new page: every state forgotten.
    void reset(qsizetype lineCount);

private:
    // Keeps the state worked out for the first line of the first unchecked range.
    void keepFirst(HtmlLineState state);

    // Lines first..last (inclusive) whose kept state at their start may be wrong: each is
    // checked against the line above it. Every other line's kept state is what the line
    // above gives from its own.
    struct Unchecked
    {
        qsizetype first;
        qsizetype last;
    };

    LineText lineText_;
    LineLength lineLength_;
    std::vector<HtmlLineState> states_; // one a line, and one for the end of the page
    std::vector<Unchecked> unchecked_;  // in order, apart from each other
};
