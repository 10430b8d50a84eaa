#include "html/html_line_states.h"

#include <algorithm>
#include <limits>

HtmlLineStates::HtmlLineStates(LineText lineText, qsizetype lineCount)
    : HtmlLineStates(std::move(lineText), {}, lineCount)
{
}

HtmlLineStates::HtmlLineStates(LineText lineText, LineLength lineLength, qsizetype lineCount)
    : lineText_(std::move(lineText)), lineLength_(std::move(lineLength))
{
    reset(lineCount);
}

void HtmlLineStates::reset(qsizetype lineCount)
{
    Q_ASSERT(lineCount >= 0);
    states_.assign(std::size_t(lineCount) + 1, HtmlLineState{});
    unchecked_.clear();
    if (lineCount > 0)
        unchecked_.push_back({1, lineCount});
}

HtmlLineState HtmlLineStates::stateAt(qsizetype line)
{
    qsizetype budget = std::numeric_limits<qsizetype>::max();
    return *stateWithin(line, budget);
}

std::optional<HtmlLineState> HtmlLineStates::stateWithin(qsizetype line, qsizetype &budget)
{
    Q_ASSERT(line >= 0 && line <= lineCount());
    // Every line above the first unchecked one is right, so the line above it gives its state.
    while (!unchecked_.empty() && unchecked_.front().first <= line) {
        const qsizetype k = unchecked_.front().first;
        // Without the lengths, the text tells its own, read once.
        QStringView text;
        if (!lineLength_)
            text = lineText_(k - 1);
        const qsizetype cost = (lineLength_ ? lineLength_(k - 1) : text.size()) + LineCost;
        if (cost > budget)
            return std::nullopt;
        budget -= cost;
        if (lineLength_)
            text = lineText_(k - 1);
        keepFirst(htmlLineEndState(text, states_[k - 1]));
    }
    return states_[std::size_t(line)];
}

void HtmlLineStates::take(qsizetype line, HtmlLineState state)
{
    if (!unchecked_.empty() && unchecked_.front().first == line)
        keepFirst(state);
}

void HtmlLineStates::keepFirst(HtmlLineState state)
{
    Unchecked &range = unchecked_.front();
    const qsizetype k = range.first;
    const bool changed = state != states_[std::size_t(k)];
    states_[std::size_t(k)] = state;
    if (k < range.last) {
        range.first = k + 1;
    } else if (changed && k < lineCount()) {
        // A new state: the line below must be checked against it.
        if (unchecked_.size() > 1 && unchecked_[1].first == k + 1)
            unchecked_.erase(unchecked_.begin());
        else
            range.first = range.last = k + 1;
    } else {
        unchecked_.erase(unchecked_.begin());
    }
}

qsizetype HtmlLineStates::linesToCheck(qsizetype line) const
{
    qsizetype lines = 0;
    for (const Unchecked &range : unchecked_) {
        if (range.first > line)
            break;
        lines += std::min(range.last, line) - range.first + 1;
    }
    return lines;
}

void HtmlLineStates::replaceLines(qsizetype first, qsizetype removed, qsizetype inserted)
{
    Q_ASSERT(first >= 0 && removed >= 0 && inserted >= 0 && first + removed <= lineCount());
    if (removed == 0 && inserted == 0)
        return;
    const qsizetype end = first + removed;
    const qsizetype shift = inserted - removed;

    // The state at the start of the first line below the edit is kept, as the guess to check
    // the new one against; the states between are worked out anew.
    const auto after = states_.begin() + std::ptrdiff_t(first) + 1;
    if (inserted == 0) {
        states_.erase(after, after + std::ptrdiff_t(removed));
    } else if (removed == 0) {
        const HtmlLineState kept = states_[std::size_t(first)];
        states_.insert(after, std::size_t(inserted), kept);
    } else {
        states_.erase(after, after + std::ptrdiff_t(removed - 1));
        const HtmlLineState kept = states_[std::size_t(first) + 1];
        states_.insert(states_.begin() + std::ptrdiff_t(first) + 1, std::size_t(inserted - 1),
                       kept);
    }

    // Above the edit nothing changes; the new lines and the first line below them are
    // unchecked; the ranges below move with their lines.
    std::vector<Unchecked> next;
    next.reserve(unchecked_.size() + 1);
    const auto add = [&next](qsizetype from, qsizetype to) {
        if (from > to)
            return;
        if (!next.empty() && next.back().last + 1 >= from)
            next.back().last = std::max(next.back().last, to);
        else
            next.push_back({from, to});
    };
    for (const Unchecked &range : unchecked_)
        add(range.first, std::min(range.last, first));
    add(first + 1, std::min(first + std::max<qsizetype>(inserted, 1), lineCount()));
    for (const Unchecked &range : unchecked_)
        add(std::max(range.first, end + 1) + shift, range.last + shift);
    unchecked_ = std::move(next);
}
