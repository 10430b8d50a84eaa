#include "editor/html_colouring.h"

#include "editor/swatch_room.h"
#include "html/colour_swatches.h"
#include "html/html_styles.h"
#include "text/text_buffer.h"

#include <QColor>
#include <QFont>
#include <QTimerEvent>
#include <algorithm>

namespace {

// What a piece may read on demand, as the state cache counts it: about 370 lines of a page
// of ordinary lines, some 30 µs. A page down needs a screen of them.
constexpr qsizetype DemandBudget = 32 * 1024;
// A line this far below the first line not known is out of reach on demand ...
constexpr qsizetype DemandLines = 1024;
// ... unless this few lines are to be checked above it, as after most edits: those are
// checked with the smaller budget (an edit whose change runs on down the page stops there).
constexpr qsizetype FarLines = 16;
constexpr qsizetype FarBudget = 2 * 1024;
// What a slice in the background reads: about 6,000 lines of a page of ordinary lines, well
// under a millisecond.
constexpr qsizetype SliceBudget = 512 * 1024;
// A guessed state is lexed from the first line of its block of this many lines, from the state
// of text there (or the real one, where known); a line longer than a piece is not lexed, and
// taken to end in text.
constexpr qsizetype GuessedBlockLines = 64;
// Places along a long line are this far apart at least ...
constexpr qsizetype PlaceStep = 1024;
// ... and a piece beyond them is guessed from the last multiple of this before it.
constexpr qsizetype GuessedStep = 1024;
// Text read this far short of the end of a stretch is lexed as in the whole line.
constexpr qsizetype LookAhead = HtmlLexerLookAhead;
// A colour value is read this far past the end of a piece it starts in: the longest value
// and what ends it.
constexpr qsizetype ValueLookAhead = 32;
constexpr std::size_t KeptLongLines = 4;
constexpr std::size_t KeptGuesses = 8;
constexpr std::size_t KeptRanges = 8;

// Whether the first attribute value of the lexed text comes before any attribute's name or any
// tag, or the text begins in a name: the name a value belongs to may be before the text.
bool valueBeforeItsName(QStringView text, const QList<HtmlSpan> &spans)
{
    for (const HtmlSpan &span : spans) {
        switch (span.kind) {
        case HtmlSpanKind::AttributeName:
            // One that begins the text may be the end of a longer name.
            return span.start == 0;
        case HtmlSpanKind::AttributeValue:
            return true;
        case HtmlSpanKind::ElementName:
            if (text.sliced(span.start, span.length).contains(u'<'))
                return false;
            break;
        default:
            break;
        }
    }
    return false;
}

quint64 stampOf(HtmlLineState state, bool guessedLine, bool guessedPlace, quint32 id)
{
    return quint64(state.mode) | quint64(state.element) << 8 | quint64(guessedLine) << 16 |
           quint64(guessedPlace) << 17 | quint64(id) << 32;
}

} // namespace

HtmlColouring::HtmlColouring(ColouredView &box)
    : QObject(&box.viewObject()), box_(&box), buffer_(box.buffer()),
      states_([this](qsizetype line) { return lineText(line, lineScratch_); },
              [this](qsizetype line) { return lineLength(line); }, box.buffer().lineCount())
{
    takeColours(box.background());
    box.viewObject().installEventFilter(this);
    box.setLineFormatter(this);
}

void HtmlColouring::takeColours(quint32 background)
{
    for (int kind = 0; kind < HtmlSpanKindCount; ++kind) {
        const HtmlStyle style = htmlStyle(HtmlSpanKind(kind), background);
        QTextCharFormat &format = kinds_[std::size_t(kind)];
        format.setForeground(QColor::fromRgb(style.rgb));
        if (style.bold)
            format.setFontWeight(QFont::Bold);
        if (style.italic)
            format.setFontItalic(true);
    }
}

bool HtmlColouring::eventFilter(QObject *watched, QEvent *event)
{
    if (box_ && watched == &box_->viewObject() && event->type() == QEvent::PaletteChange) {
        takeColours(box_->background());
        // Every piece is laid out again in the new colours.
        box_->setLineFormatter(this);
    }
    return QObject::eventFilter(watched, event);
}

HtmlColouring::~HtmlColouring()
{
    if (box_)
        box_->setLineFormatter(nullptr);
}

void HtmlColouring::detached()
{
    box_ = nullptr;
    settler_.stop();
}

QStringView HtmlColouring::lineText(qsizetype line, QString &scratch) const
{
    const qsizetype start = buffer_.lineStart(line);
    return buffer_.view(start, buffer_.lineEnd(line) - start, scratch);
}

qsizetype HtmlColouring::lineLength(qsizetype line) const
{
    return buffer_.lineEnd(line) - buffer_.lineStart(line);
}

qsizetype HtmlColouring::textChanged(qsizetype from, qsizetype removed, qsizetype added)
{
    // The lines of the change: from's line, which the new text now makes into inserted + 1.
    const qsizetype first = buffer_.lineOf(from);
    const qsizetype inserted = buffer_.lineOf(from + added) - first;
    const qsizetype removedBreaks = inserted - (buffer_.lineCount() - states_.lineCount());
    states_.replaceLines(first, removedBreaks + 1, inserted + 1);
    // A guess follows from the text of its block: an edit within a line changes that line's
    // block; one that adds or takes lines moves every block below.
    if (inserted == 0 && removedBreaks == 0)
        std::erase_if(guesses_, [first](const GuessedBlock &b) {
            return b.first <= first && first < b.first + GuessedBlockLines;
        });
    else
        guesses_.clear();
    reachLimit_ = std::numeric_limits<qsizetype>::max();

    const qsizetype removedEnd = from + removed;
    const qsizetype delta = added - removed;
    for (auto at = longLines_.begin(); at != longLines_.end();) {
        LongLine &line = *at;
        if (removedEnd < line.start) {
            line.start += delta;
            line.end += delta;
        } else if (from > line.end) {
            // After the line and its line break.
        } else if (from >= line.start && removedEnd <= line.end && inserted == 0) {
            // Within the line: the places before the change hold.
            const qsizetype kept = from - line.start - LookAhead;
            std::erase_if(line.places,
                          [kept](const HtmlLinePlace &place) { return place.at > kept; });
            if (line.places.empty())
                line.places.push_back({0, line.state});
            line.reading = 0;
            line.end += delta;
            line.complete = false;
            line.id = nextId_++;
        } else {
            at = longLines_.erase(at);
            continue;
        }
        ++at;
    }
    const auto moved = [&](qsizetype at) {
        return at >= removedEnd ? at + delta : at > from ? from + added : at;
    };
    for (Range &range : wanted_) {
        range.from = moved(range.from);
        range.to = moved(range.to);
    }
    // The lexer's look ahead reaches back from the change, within its line.
    return std::max(buffer_.lineStart(first), from - LookAhead);
}

void HtmlColouring::textReplaced()
{
    states_.reset(buffer_.lineCount());
    guesses_.clear();
    longLines_.clear();
    wanted_.clear();
    settler_.stop();
    reachLimit_ = std::numeric_limits<qsizetype>::max();
}

std::pair<HtmlLineState, bool> HtmlColouring::lineState(qsizetype line)
{
    const qsizetype firstUnknown = states_.firstUnchecked();
    if (line < firstUnknown)
        return {states_.stateAt(line), false};
    if (line < reachLimit_) {
        qsizetype budget = line - firstUnknown <= DemandLines       ? DemandBudget
                           : states_.linesToCheck(line) <= FarLines ? FarBudget
                                                                    : 0;
        if (budget > 0) {
            if (const std::optional<HtmlLineState> state = states_.stateWithin(line, budget))
                return {*state, false};
            reachLimit_ = states_.firstUnchecked();
        }
    }
    return {guessedState(line), true};
}

HtmlLineState HtmlColouring::guessedState(qsizetype line)
{
    const qsizetype first = line - line % GuessedBlockLines;
    // The block's first state is the real one where that is known, else that of text.
    const HtmlLineState start =
        first < states_.firstUnchecked() ? states_.stateAt(first) : HtmlLineState{};
    auto block = std::find_if(guesses_.begin(), guesses_.end(),
                              [first](const GuessedBlock &b) { return b.first == first; });
    if (block == guesses_.end() || block->states.front() != start) {
        if (block == guesses_.end()) {
            if (guesses_.size() >= KeptGuesses)
                guesses_.erase(guesses_.begin());
            block = guesses_.insert(guesses_.end(), GuessedBlock{first, {}});
        }
        block->states.assign(1, start);
        const qsizetype last = std::min(first + GuessedBlockLines, states_.lineCount());
        for (qsizetype k = first; k + 1 < last; ++k) {
            const HtmlLineState above = block->states.back();
            block->states.push_back(lineLength(k) > LineLayouts::WholeLineLength
                                        ? HtmlLineState{}
                                        : htmlLineEndState(lineText(k, pieceScratch_), above));
        }
    }
    return block->states[std::size_t(line - first)];
}

HtmlColouring::LongLine HtmlColouring::newLongLine(qsizetype line, HtmlLineState state)
{
    LongLine kept;
    kept.start = buffer_.lineStart(line);
    kept.end = buffer_.lineEnd(line);
    kept.state = state;
    kept.places.push_back({0, state});
    kept.id = nextId_++;
    return kept;
}

HtmlColouring::LongLine &HtmlColouring::longLine(qsizetype line, HtmlLineState state)
{
    const qsizetype start = buffer_.lineStart(line);
    auto at = std::find_if(longLines_.begin(), longLines_.end(),
                           [start](const LongLine &l) { return l.start == start; });
    if (at == longLines_.end()) {
        if (longLines_.size() >= KeptLongLines)
            longLines_.pop_back();
        at = longLines_.insert(longLines_.end(), newLongLine(line, state));
    } else if (at->state != state) {
        at->state = state;
        at->places.assign(1, {0, state});
        at->reading = 0;
        at->complete = false;
        at->id = nextId_++;
    }
    std::rotate(longLines_.begin(), at, at + 1);
    return longLines_.front();
}

bool HtmlColouring::extendPlaces(LongLine &line, qsizetype offset, qsizetype &budget, bool overrun)
{
    const qsizetype length = line.end - line.start;
    while (!line.complete && line.places.back().at < offset) {
        const HtmlLinePlace from = line.places.back();
        const qsizetype until = std::min(length, from.at + PlaceStep);
        // The lexer may stop a little past until (after a run of dashes or a reference), and
        // what it read is sure only up to LookAhead short of the end.
        qsizetype end = std::min(length, std::max(until + 2 * LookAhead, from.at + line.reading));
        HtmlLinePlace next;
        for (;;) {
            // The few constructs the lexer cannot stop inside (a tag's name, a reference's
            // digits) are read again, further, when they run to the end of what was read. How
            // far is kept, so a step too long for one slice is read whole by a later one.
            const qsizetype count = end - from.at;
            if (count > budget && !overrun) {
                line.reading = count;
                return false;
            }
            overrun = false;
            budget -= std::min(budget, count);
            next = htmlLinePlaceFrom(buffer_.view(line.start + from.at, count, pieceScratch_),
                                     {0, from.state}, until - from.at);
            next.at += from.at;
            if (end == length || next.at + LookAhead <= end)
                break;
            end = std::min(length, from.at + 4 * count);
        }
        line.reading = 0;
        line.places.push_back(next);
        line.complete = next.at >= length;
    }
    return true;
}

void HtmlColouring::placeRead(qsizetype position, HtmlLineState state, bool lineStart)
{
    const qsizetype lines = states_.lineCount();
    if (lineStart) {
        const qsizetype line = states_.firstUnchecked();
        if (line < lines && buffer_.lineStart(line) == position)
            states_.take(line, state);
    }
    if (position == buffer_.length()) {
        // The reader is through: the state at the page's end (after an empty last line, what
        // that line leaves), and then every state is known. The pieces laid out from guesses
        // meanwhile (those at the end, for the scroll bar's range, as the page was loaded) are
        // checked again when next used.
        if (states_.firstUnchecked() == lines) {
            if (lineStart)
                states_.stateAt(lines);
            else
                states_.take(lines, state);
        }
        if (states_.firstUnchecked() > lines && guessedSince_ && box_) {
            guessedSince_ = false;
            box_->refreshFormats(0, position);
        }
        return;
    }
    if (lineStart)
        return;
    // Along a long line: a place further on than those kept, when they were worked out from
    // the line's own state rather than a guess. A line not kept yet is taken while there is
    // room, so that a page of one long line has its places before the first jump.
    auto line = std::find_if(longLines_.begin(), longLines_.end(), [position](const LongLine &l) {
        return l.start < position && position < l.end;
    });
    const qsizetype number = buffer_.lineOf(position);
    if (number >= states_.firstUnchecked())
        return;
    if (line == longLines_.end()) {
        if (longLines_.size() >= KeptLongLines ||
            lineLength(number) <= LineLayouts::WholeLineLength)
            return;
        line = longLines_.insert(longLines_.end(), newLongLine(number, states_.stateAt(number)));
    }
    const qsizetype at = position - line->start;
    if (line->complete || at < line->places.back().at + PlaceStep ||
        states_.stateAt(number) != line->state)
        return;
    line->places.push_back({at, state});
    line->reading = 0;
}

HtmlColouring::Start HtmlColouring::startOf(const LinePiece &piece)
{
    const qsizetype line = piece.line >= 0 ? piece.line : buffer_.lineOf(piece.start);
    const qsizetype lineStart = buffer_.lineStart(line);
    const auto [state, guessed] = lineState(line);
    if (piece.start == lineStart && piece.length == lineLength(line))
        return {{0, state}, guessed, stampOf(state, guessed, false, 0), {0, state}};

    // A piece of a long line: from the last place before it, when the places reach it
    // within what a piece may read, else from a guess.
    LongLine &places = longLine(line, state);
    const qsizetype offset = piece.start - lineStart;
    qsizetype budget = DemandBudget;
    if (offset - places.places.back().at <= DemandBudget &&
        extendPlaces(places, offset, budget, false)) {
        const auto after =
            std::upper_bound(places.places.begin(), places.places.end(), offset,
                             [](qsizetype at, const HtmlLinePlace &p) { return at < p.at; });
        const auto earlier = after - 1 == places.places.begin() ? after - 1 : after - 2;
        return {*(after - 1), guessed, stampOf(state, guessed, false, places.id), *earlier};
    }
    const HtmlLinePlace guess{offset - offset % GuessedStep, HtmlLineState{}};
    return {guess, true, stampOf(state, guessed, true, places.id), guess};
}

quint64 HtmlColouring::stamp(const LinePiece &piece)
{
    return startOf(piece).stamp;
}

LineFormats HtmlColouring::formats(const LinePiece &piece)
{
    const Start start = startOf(piece);
    const qsizetype line = piece.line >= 0 ? piece.line : buffer_.lineOf(piece.start);
    const qsizetype lineStart = buffer_.lineStart(line);
    const qsizetype offset = piece.start - lineStart;
    const qsizetype until = offset + piece.length;
    // One lexing for the colours and the colour values: from the last place before the piece to
    // a little past it (for a value that runs on over its end). Lexed from any place, what
    // follows lexes as in the whole line.
    const qsizetype wideUntil = std::min(lineLength(line), until + ValueLookAhead);
    const qsizetype end = std::min(lineLength(line), wideUntil + LookAhead);
    HtmlLinePlace from = start.place;
    QStringView text = buffer_.view(lineStart + from.at, end - from.at, pieceScratch_);
    lexHtmlLineFrom(text, {0, from.state}, wideUntil - from.at, spans_);

    LineFormats formats;
    guessedSince_ = guessedSince_ || start.provisional;
    formats.stamp = start.stamp;
    formats.provisional = start.provisional;
    // Text is drawn as the box draws it; the spans before and after the piece are cut off.
    const qsizetype skip = offset - from.at;
    for (const HtmlSpan &span : std::as_const(spans_)) {
        if (span.kind == HtmlSpanKind::Text)
            continue;
        const qsizetype a = std::max(span.start, skip);
        const qsizetype b = std::min(span.start + span.length, skip + piece.length);
        if (a < b)
            formats.ranges.append({int(a - skip), int(b - a), kinds_[std::size_t(span.kind)]});
    }
    // A value whose attribute was named before that place is lexed again from the place a step
    // before, for its swatch.
    if (start.earlier.at < from.at && valueBeforeItsName(text, spans_)) {
        from = start.earlier;
        text = buffer_.view(lineStart + from.at, end - from.at, pieceScratch_);
        lexHtmlLineFrom(text, {0, from.state}, wideUntil - from.at, spans_);
    }
    // Room for a swatch after the character before each colour value of the piece; a value at
    // the piece's start has none.
    const QList<ColourSwatch> swatches = colourSwatchesInSpans(text, spans_, from.state);
    if (!swatches.isEmpty()) {
        const QFont font = box_ ? box_->textFont() : QFont();
        for (const ColourSwatch &swatch : swatches) {
            const qsizetype at = swatch.start + from.at - offset;
            if (at >= 1 && at < piece.length)
                formats.ranges.append({int(at - 1), 1, swatchRoomFormat(swatch.rgb, font)});
        }
    }
    return formats;
}

void HtmlColouring::shownProvisional(qsizetype from, qsizetype to)
{
    for (const Range &range : wanted_) {
        if (range.from <= from && to <= range.to)
            return;
    }
    if (wanted_.size() >= KeptRanges)
        wanted_.erase(wanted_.begin());
    wanted_.push_back({from, to});
    if (!settler_.isActive())
        settler_.start(0, this);
}

void HtmlColouring::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != settler_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    if (!box_) {
        settler_.stop();
        return;
    }
    settleSlice();
}

void HtmlColouring::settleSlice()
{
    qsizetype budget = SliceBudget;
    // However long a line, each slice gets one step further.
    bool overrun = true;
    while (!wanted_.empty()) {
        const qsizetype length = buffer_.length();
        const Range range{std::min(wanted_.front().from, length),
                          std::min(wanted_.front().to, length)};
        const qsizetype firstLine = buffer_.lineOf(range.from);
        const qsizetype lastLine = buffer_.lineOf(range.to);
        while (states_.linesToCheck(lastLine) > 0) {
            qsizetype allowed = budget;
            if (overrun)
                allowed = std::max(budget, lineLength(states_.firstUnchecked() - 1) +
                                               HtmlLineStates::LineCost);
            overrun = false;
            const bool done = states_.stateWithin(lastLine, allowed).has_value();
            budget = std::min(budget, allowed);
            if (!done)
                return;
        }
        for (qsizetype line = firstLine; line <= lastLine; ++line) {
            const qsizetype lineStart = buffer_.lineStart(line);
            if (lineLength(line) <= LineLayouts::WholeLineLength)
                continue;
            LongLine &places = longLine(line, states_.stateAt(line));
            if (!extendPlaces(places, std::min(range.to, buffer_.lineEnd(line)) - lineStart, budget,
                              overrun))
                return;
            overrun = false;
        }
        wanted_.erase(wanted_.begin());
        reachLimit_ = std::numeric_limits<qsizetype>::max();
        if (box_)
            box_->refreshFormats(range.from, range.to);
    }
    settler_.stop();
}

void setHtmlColouring(ColouredView &box, bool on)
{
    HtmlColouring *colouring =
        box.viewObject().findChild<HtmlColouring *>(QString(), Qt::FindDirectChildrenOnly);
    if (on && !colouring)
        new HtmlColouring(box);
    else if (!on)
        delete colouring;
}
