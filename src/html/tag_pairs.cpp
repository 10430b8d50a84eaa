/*
 * Keeps a page's tag pairs and mistakes current by storing, for each chunk, the state at its start
 * and what it did to the stack of open elements. textChanged() moves chunk starts and flags chunks
 * as dirty; settle() then reads the dirty ones in page order, each handing its end state to the
 * next, and finally places the unclosed marks. Queries run a chunk again with a watcher listening
 * to the rules, and find partners farther off from the stored depths. Reading shares one scratch
 * buffer, so a view of the text may not outlast the next read.
 */
#include "html/tag_pairs.h"

#include <QSet>
#include <algorithm>

namespace {

constexpr qsizetype LookAhead = HtmlLexerLookAhead;

} // namespace

// What a query wants to see of a chunk read again: its tags as well as the rules' findings.
class TagPairs::Watcher : public PairEvents
{
public:
    // Called before the rules hear of the tag, so a watcher knows the name's place when opened()
    // or closed() reports it.
    virtual void tag(qsizetype at, qsizetype length, bool endTag)
    {
        Q_UNUSED(at)
        Q_UNUSED(length)
        Q_UNUSED(endTag)
    }
};

// Reads a chunk from where the lexer and the rules stand at its start, a stretch at a time:
// the rest of a line, or a step of a long one.
class TagPairs::Run final : public TagReader, public PairEvents
{
public:
    // Only a recording run collects marks and tells the place listener, so a query repeats
    // neither. minPopped_ starts one above the depth at the chunk's start: with 3 elements open it
    // is 4, meaning none of them was popped.
    Run(const TagPairs &pairs, const Chunk &chunk, Watcher *watcher, bool recording)
        : text_(pairs.text_), sizes_(pairs.sizes_), scratch_(pairs.scratch_), watcher_(watcher),
          recording_(recording), placeRead_(recording ? &pairs.placeRead_ : nullptr),
          chunkStart_(chunk.start), pos_(chunk.start), lex_(chunk.lex), scan_(chunk.scan),
          lineStart_(chunk.lineStart), rules_(chunk.point),
          minPopped_(chunk.point.elements.depth() + 1)
    {
    }

    qsizetype pos() const { return pos_; }
    bool lineStart() const { return lineStart_; }
    HtmlLineState lex() const { return lex_; }
    TagScanState scan() const { return scan_; }
    qint32 minPopped() const { return minPopped_; }
    std::vector<Event> &events() { return events_; }
    PairingRules &rules() { return rules_; }

    // Reads on from pos(), stopping at stopAt where the lexer can; the characters read.
    qsizetype step(qsizetype stopAt)
    {
        const qsizetype length = text_.length();
        const qsizetype lineEnd = text_.lineEnd(pos_);
        qsizetype read = 0;
        if (pos_ < lineEnd) {
            qsizetype until = lineEnd - pos_ > sizes_.step ? pos_ + sizes_.step : lineEnd;
            if (stopAt > pos_ && stopAt < until)
                until = stopAt;
            // Unless it reaches the line's end, the view goes past the stop by the lexer's look
            // ahead, so that lexing in stretches goes as it would over the whole line.
            qsizetype viewEnd = until == lineEnd ? lineEnd : std::min(lineEnd, until + LookAhead);
            HtmlLinePlace place;
            for (;;) {
                view_ = text_.view(pos_, viewEnd - pos_, scratch_);
                place = lexHtmlLineFrom(view_, {0, lex_}, until - pos_, spans_);
                read += view_.size();
                // A construct that runs to the end of what was read is read again, further.
                if (viewEnd == lineEnd || place.at + LookAhead <= view_.size())
                    break;
                // Growing fourfold bounds the rereading: views of 5000, 20000 and 80000 characters
                // add up to 105000. All of it counts in read, and so against settle()'s budget.
                viewEnd = std::min(lineEnd, pos_ + 4 * (viewEnd - pos_));
            }
            // tagName() adds viewStart_ to offsets in the view, so it is set before readTags()
            // calls back. lex_ moves on only afterwards, as the spans belong to the state in which
            // the view began.
            viewStart_ = pos_;
            readTags(view_, spans_, lex_, scan_, *this);
            pos_ += place.at;
            lex_ = place.state;
            lineStart_ = false;
            if (pos_ < lineEnd || pos_ == length)
                tellPlace();
        }
        // Steps over the line break, which counts as one character; an empty line comes straight
        // here. lex_ carries over to the next line, while scan_ starts afresh.
        if (pos_ == lineEnd && lineEnd < length) {
            pos_ = lineEnd + 1;
            scan_ = {};
            lineStart_ = true;
            ++read;
            tellPlace();
        }
        return read;
    }

    // Reads to stopAt, or past it where no stretch ends there.
    void runTo(qsizetype stopAt)
    {
        while (pos_ < stopAt) {
            const qsizetype before = pos_;
            step(stopAt);
            if (pos_ == before)
                break;
        }
    }

    void finish() { rules_.finish(*this); }

    void tagName(qsizetype at, qsizetype length, bool endTag) override
    {
        const qsizetype position = viewStart_ + at;
        if (watcher_)
            watcher_->tag(position, length, endTag);
        const QStringView name = view_.sliced(at, length);
        if (endTag)
            rules_.endTag(name, position, *this);
        else
            rules_.startTag(name, position, *this);
    }
    void tagEnd(bool selfClosing) override { rules_.tagEnd(selfClosing, *this); }

    void opened(qint32 depth, qsizetype startTag) override
    {
        if (watcher_)
            watcher_->opened(depth, startTag);
    }
    void closed(qint32 depth, qsizetype startTag, qsizetype endTag) override
    {
        // Counts on the rules reporting crossed() before closed() for the same end tag: the first
        // close after a crossing supplies the depth that the newest event still lacks.
        if (crossing_) {
            events_.back().closedDepth = depth;
            crossing_ = false;
        }
        if (watcher_)
            watcher_->closed(depth, startTag, endTag);
    }
    void popped(qint32 depth) override
    {
        // With 5 elements open at the chunk's start and a lowest popped depth of 4, those at
        // depths 1 to 3 are still on the stack.
        minPopped_ = std::min(minPopped_, depth);
        if (watcher_)
            watcher_->popped(depth);
    }
    void unopened(qsizetype endTag) override
    {
        if (recording_)
            events_.push_back({offset(endTag), TagMarkKind::Unopened});
        if (watcher_)
            watcher_->unopened(endTag);
    }
    void crossed(qsizetype endTag, qint32 openDepth, qsizetype openTag) override
    {
        // openTag is negative for an element opened before this chunk; marksIn() then finds its
        // start tag through openDepth.
        if (recording_) {
            events_.push_back({offset(endTag), TagMarkKind::Crossed, 0, openDepth,
                               openTag < 0 ? -1 : offset(openTag)});
            crossing_ = true;
        }
        if (watcher_)
            watcher_->crossed(endTag, openDepth, openTag);
    }
    void unclosed(qint32 depth, qsizetype startTag) override
    {
        // Not recorded as an event: what stays unclosed shows only at the page's end, where
        // finishUnclosed() places those marks.
        if (watcher_)
            watcher_->unclosed(depth, startTag);
    }

private:
    // Counted from the chunk's start, so events need no change when an edit moves their whole
    // chunk.
    qint32 offset(qsizetype position) const { return qint32(position - chunkStart_); }
    void tellPlace() const
    {
        if (placeRead_ && *placeRead_)
            (*placeRead_)(pos_, lex_, lineStart_);
    }

    const PageText &text_;
    const Sizes sizes_;
    QString &scratch_;
    Watcher *watcher_;
    bool recording_;
    const PlaceRead *placeRead_;
    qsizetype chunkStart_;
    qsizetype pos_;
    HtmlLineState lex_;
    TagScanState scan_;
    bool lineStart_;
    PairingRules rules_;
    qint32 minPopped_;
    std::vector<Event> events_;
    bool crossing_ = false;
    QList<HtmlSpan> spans_;
    QStringView view_;
    qsizetype viewStart_ = 0;
};

TagPairs::TagPairs(const PageText &text, Sizes sizes) : text_(text), sizes_(sizes)
{
    textReplaced();
}

// Leaves one dirty chunk spanning the page and an end chunk without text, which holds the state
// reached at the page's end. Other methods rely on the end chunk being there, since chunk k ends
// where chunk k + 1 starts.
void TagPairs::textReplaced()
{
    chunks_.clear();
    chunks_.emplace_back();
    Chunk end;
    end.start = text_.length();
    end.dirty = false;
    chunks_.push_back(end);
    firstDirty_ = 0;
    finishPending_ = true;
}

// Leaves the end chunk out of the search, so the page's end falls in the chunk before it. With
// starts 0, 16000 and 33000, position 16000 gives chunk 1 and 15999 gives chunk 0.
std::size_t TagPairs::chunkAt(qsizetype position) const
{
    const auto after =
        std::upper_bound(chunks_.begin(), chunks_.end() - 1, position,
                         [](qsizetype at, const Chunk &chunk) { return at < chunk.start; });
    return std::size_t(std::max<std::ptrdiff_t>(0, after - chunks_.begin() - 1));
}

// The text itself must have changed already, as the end chunk takes its start from text_.length().
void TagPairs::textChanged(qsizetype from, qsizetype removed, qsizetype added)
{
    const qsizetype removedEnd = from + removed;
    const qsizetype delta = added - removed;
    // A chunk's start holds where the text before it is as it was: at a line's start, or far
    // enough before the edit for the lexer's look ahead.
    // The edit's chunk is the last whose start lay at or before it; one that lay after it
    // only moves with the text, and stays to be compared with when reading reaches it. A
    // chunk start that no longer holds is dropped.
    std::size_t k = 0;
    std::size_t kept = 1;
    for (std::size_t i = 1; i + 1 < chunks_.size(); ++i) {
        Chunk &chunk = chunks_[i];
        const qsizetype b = chunk.start;
        // With 10 characters removed at 100, a start at 105 is dropped and one at 110 moves. A
        // start in mid-line at 100 or shortly before is dropped too, because the lexer may have
        // looked at the changed text when it stopped there.
        if ((b > from && b < removedEnd) ||
            (!chunk.lineStart && b > from - LookAhead && b <= from)) {
            // The chunk before takes in its text, and must be read again.
            chunks_[kept - 1].dirty = true;
            firstDirty_ = std::min(firstDirty_, kept - 1);
            continue;
        }
        if (b > from)
            chunk.start += delta;
        else
            k = kept;
        if (kept != i)
            chunks_[kept] = std::move(chunk);
        ++kept;
    }
    if (kept != chunks_.size() - 1)
        chunks_[kept] = std::move(chunks_.back());
    chunks_.resize(kept + 1);
    endChunk().start = text_.length();

    Chunk &chunk = chunks_[k];
    chunk.dirty = true;
    // With the chunk at 1000 and 10 characters at 1200 replaced by 3, an event at offset 205 goes
    // and one at 250 becomes 243.
    const qsizetype at = from - chunk.start;
    std::erase_if(chunk.events, [&](const Event &e) { return e.at >= at && e.at < at + removed; });
    for (Event &e : chunk.events) {
        if (e.at >= at + removed)
            e.at += qint32(delta);
    }
    firstDirty_ = std::min(firstDirty_, k);
    finishPending_ = true;
}

// Reads chunk k and decides where it ends, which may split it or swallow chunks after it. The
// state at its start must already hold, as it does for the first dirty chunk, since the clean ones
// before it have handed their end states on. The result includes ChunkCost, so even an empty chunk
// uses up budget.
qsizetype TagPairs::runChunk(std::size_t k)
{
    Run run(*this, chunks_[k], nullptr, true);
    const qsizetype start = chunks_[k].start;
    const qsizetype target = start + sizes_.chunk;
    const qsizetype smallest = sizes_.chunk / 4;
    qsizetype read = ChunkCost;
    bool split = false;
    for (;;) {
        const qsizetype next = chunks_[k + 1].start;
        while (run.pos() < next) {
            // With a chunk size of 16384, a stretch of 40000 is cut at the first stop at or past
            // 16384. One of 18000 stays whole, as the 1616 or fewer characters left are below the
            // least size of 4096.
            if (run.pos() >= target && next - run.pos() >= smallest) {
                split = true;
                break;
            }
            const qsizetype before = run.pos();
            read += run.step(next);
            if (run.pos() == before)
                break;
        }
        if (split)
            break;
        const bool last = k + 2 == chunks_.size();
        if (run.pos() > next && !last) { // a chunk start the text no longer stops at
            chunks_.erase(chunks_.begin() + std::ptrdiff_t(k) + 1);
            continue;
        }
        // A chunk grown small takes in the next one, unless reading can stop there.
        if (!last && run.pos() - start < smallest) {
            const Chunk &after = chunks_[k + 1];
            // Stopping saves work only if the next chunk is clean and starts in exactly the state
            // reached, for then it need not be read. An empty chunk is merged regardless.
            if (run.pos() == start || after.dirty || after.lex != run.lex() ||
                after.scan != run.scan() || !(after.point == run.rules().keep())) {
                chunks_.erase(chunks_.begin() + std::ptrdiff_t(k) + 1);
                continue;
            }
        }
        break;
    }

    Chunk &chunk = chunks_[k];
    chunk.dirty = false;
    chunk.minPopped = run.minPopped();
    chunk.events = std::move(run.events());
    chunk.survivors.clear();
    const OpenElements &open = run.rules().elements();
    // One slot for each depth from minPopped up: with minPopped 4 and height 6 there are three. A
    // -1 holds the place of an element without a known start tag, so that index and depth stay in
    // step.
    for (qint32 depth = chunk.minPopped; depth <= open.height(); ++depth) {
        const qsizetype tag = open.startTagAt(depth);
        chunk.survivors.push_back(tag < 0 ? -1 : qint32(tag - start));
    }
    chunk.survivors.shrink_to_fit();
    chunk.events.shrink_to_fit();

    Chunk reached;
    reached.start = run.pos();
    reached.lex = run.lex();
    reached.scan = run.scan();
    reached.lineStart = run.lineStart();
    reached.point = run.rules().keep();
    if (split) {
        // The new chunk is dirty by default, so settle() goes on with it. Inserting may move the
        // chunks, so the reference chunk must not be used afterwards.
        chunks_.insert(chunks_.begin() + std::ptrdiff_t(k) + 1, std::move(reached));
    } else {
        Chunk &after = chunks_[k + 1];
        after.lineStart = reached.lineStart;
        // An end state equal to the stored one stops the reading here, as the text below would
        // give the same results again. Otherwise the next chunk takes the new state and becomes
        // dirty, except the end chunk, which has no text to read.
        const bool same = !after.dirty && after.lex == reached.lex && after.scan == reached.scan &&
                          after.point == reached.point;
        if (!same) {
            after.lex = reached.lex;
            after.scan = reached.scan;
            after.point = std::move(reached.point);
            after.dirty = k + 2 < chunks_.size();
        }
    }
    firstDirty_ = k + 1;
    while (firstDirty_ < chunks_.size() && !chunks_[firstDirty_].dirty)
        ++firstDirty_;
    finishPending_ = true;
    return read;
}

bool TagPairs::settle(qsizetype budget)
{
    while (firstDirty_ < chunks_.size()) {
        // Checked only between chunks, so a positive budget reads at least one whole dirty chunk
        // and may be overrun.
        if (budget <= 0)
            return false;
        budget -= runChunk(firstDirty_);
    }
    if (finishPending_)
        finishUnclosed();
    return true;
}

// The elements open at the page's end that want an end tag: each start tag is found from the
// chunks' figures, going up the page once.
void TagPairs::finishUnclosed()
{
    // Earlier unclosed marks go first, or chunks that were not read again would gather duplicates.
    for (Chunk &chunk : chunks_)
        std::erase_if(chunk.events, [](const Event &e) { return e.kind == TagMarkKind::Unclosed; });
    std::size_t i = chunks_.size() >= 2 ? chunks_.size() - 2 : 0;
    for (OpenNode node = endChunk().point.elements; !node.isNull(); node = node.parent()) {
        const qint32 depth = node.depth();
        // An element open at the page's end was opened in the last chunk that popped down to its
        // depth. With minPopped 1, 3 and 4, depth 3 leads to the second chunk and depth 2 to the
        // first. Depth falls from node to node, so i only goes back.
        while (i > 0 && chunks_[i].minPopped > depth)
            --i;
        const OpenElement &open = node.element();
        if (open.state != OpenElement::State::Open || endMayBeLeftOut(open.kind))
            continue;
        Chunk &chunk = chunks_[i];
        const qint32 index = depth - chunk.minPopped;
        if (index < 0 || std::size_t(index) >= chunk.survivors.size() ||
            chunk.survivors[std::size_t(index)] < 0)
            continue;
        const Event event{chunk.survivors[std::size_t(index)], TagMarkKind::Unclosed};
        // Events stay in order of place, since marksIn() returns them as they lie.
        const auto before = std::upper_bound(chunk.events.begin(), chunk.events.end(), event.at,
                                             [](qint32 at, const Event &e) { return at < e.at; });
        chunk.events.insert(before, event);
    }
    finishPending_ = false;
}

qsizetype TagPairs::startTagOf(std::size_t k, qint32 depth) const
{
    std::size_t i = std::min(k, chunks_.size() - 1);
    while (i > 0) {
        --i;
        const Chunk &chunk = chunks_[i];
        // A chunk that popped nothing this low left the element as it was, so its start tag lies
        // farther up the page.
        if (chunk.minPopped > depth)
            continue;
        const qint32 index = depth - chunk.minPopped;
        if (std::size_t(index) >= chunk.survivors.size() || chunk.survivors[std::size_t(index)] < 0)
            return -1;
        return chunk.start + chunk.survivors[std::size_t(index)];
    }
    return -1;
}

QString TagPairs::nameAt(qsizetype position) const
{
    const qsizetype length = text_.length();
    // Lets callers pass on a -1 from startTagOf() and get an empty name.
    if (position < 0 || position >= length)
        return {};
    // Views of 64, 256, 1024 and more characters are tried until the name ends inside one or the
    // page ends. A name of exactly 64 needs the second, as the first cannot show that it stops.
    for (qsizetype count = 64;; count *= 4) {
        const qsizetype available = std::min(count, length - position);
        const QStringView view = text_.view(position, available, scratch_);
        const qsizetype n = tagNameLength(view);
        if (n < view.size() || available == length - position)
            return view.first(n).toString();
    }
}

// Runs chunk k to find the tag, and its partner if that is in the same chunk. Otherwise an end tag
// finds its start tag in the survivors of earlier chunks, and a start tag needs a run of the chunk
// that closes it.
std::optional<TagPair> TagPairs::pairIn(std::size_t k, qsizetype position)
{
    // The tag whose name holds position, and what becomes of it within the chunk.
    class Finder : public Watcher
    {
    public:
        explicit Finder(qsizetype position) : position_(position) {}

        void tag(qsizetype at, qsizetype length, bool endTag) override
        {
            // Both ends count: a name of 3 characters at 10 matches positions 10 to 13.
            if (found || at > position_ || position_ > at + length)
                return;
            found = true;
            nameAt = at;
            nameLength = length;
            isEnd = endTag;
        }
        void opened(qint32 depth, qsizetype startTag) override
        {
            if (found && !isEnd && startTag == nameAt) {
                elementDepth = depth;
                open = true;
            }
        }
        void closed(qint32 depth, qsizetype startTag, qsizetype endTag) override
        {
            if (!found)
                return;
            // Later elements can reach the same depth, so only the first close counts. A negative
            // endTag means the element closed without an end tag, which leaves the start tag
            // without a partner.
            if (!isEnd && open && depth == elementDepth) {
                open = false;
                partner = endTag;
            } else if (isEnd && endTag == nameAt) {
                elementDepth = depth;
                partner = startTag;
            }
        }

        bool found = false;
        qsizetype nameAt = -1;
        qsizetype nameLength = 0;
        bool isEnd = false;
        qint32 elementDepth = 0;
        bool open = false; // a start tag whose element is open at the chunk's end
        qsizetype partner = -1;

    private:
        qsizetype position_;
    };
    // The end tag that closes the element at depth first, in a chunk.
    class Follower : public Watcher
    {
    public:
        explicit Follower(qint32 depth) : depth_(depth) {}
        void closed(qint32 depth, qsizetype, qsizetype endTag) override
        {
            if (!done && depth == depth_) {
                done = true;
                closing = endTag;
            }
        }
        bool done = false;
        qsizetype closing = -1;

    private:
        qint32 depth_;
    };

    Finder finder(position);
    {
        // This run is over before nameAt() is called, which may overwrite the scratch buffer that
        // the run's view uses.
        Run run(*this, chunks_[k], &finder, false);
        run.runTo(chunks_[k + 1].start);
    }
    if (!finder.found)
        return std::nullopt;
    TagPair pair;
    qsizetype partner = finder.partner;
    if (finder.isEnd) {
        pair.closeStart = finder.nameAt;
        pair.closeLength = finder.nameLength;
        // The element was opened before this chunk, so depth leads to its start tag; depth 0 means
        // the end tag closed nothing.
        if (partner < 0 && finder.elementDepth > 0)
            partner = startTagOf(k, finder.elementDepth);
        if (partner >= 0) {
            pair.openStart = partner;
            pair.openLength = nameAt(partner).size();
        }
        return pair;
    }
    pair.openStart = finder.nameAt;
    pair.openLength = finder.nameLength;
    if (finder.open) {
        const qint32 depth = finder.elementDepth;
        for (std::size_t j = k + 1; j + 1 < chunks_.size(); ++j) {
            const Chunk &chunk = chunks_[j];
            // A crossing end tag can close an element that lies under others still open without
            // popping it, so minPopped alone could miss the chunk.
            const bool closes =
                chunk.minPopped <= depth ||
                std::any_of(chunk.events.begin(), chunk.events.end(), [depth](const Event &e) {
                    return e.kind == TagMarkKind::Crossed && e.closedDepth == depth;
                });
            if (!closes)
                continue;
            Follower follower(depth);
            Run run(*this, chunk, &follower, false);
            run.runTo(chunks_[j + 1].start);
            partner = follower.closing;
            break;
        }
    }
    if (partner >= 0) {
        pair.closeStart = partner;
        pair.closeLength = nameAt(partner).size();
    }
    return pair;
}

bool TagPairs::mayBeInName(qsizetype position) const
{
    // A name runs from just after its "<" or "</" to a blank, "/" or ">": so a name that holds
    // position begins after a "<" within the run of such characters that ends at position, or
    // just after a "</" before that run.
    constexpr qsizetype Reach = 256;
    const qsizetype from = std::max<qsizetype>(0, position - Reach);
    const QStringView before = text_.view(from, position - from, scratch_);
    qsizetype run = before.size();
    // After "<" and "di" the walk back meets "<" and answers yes. With "/" between them it stops
    // at the "/", and the last check finds the "<" before it. After a blank and "di" the answer is
    // no.
    while (run > 0 && isTagNameChar(before[run - 1])) {
        if (before[run - 1] == u'<')
            return true;
        --run;
    }
    if (run == 0)
        return from > 0; // a run longer than looked at: read to know
    return run >= 2 && before[run - 1] == u'/' && before[run - 2] == u'<';
}

std::optional<TagPair> TagPairs::pairAt(qsizetype position)
{
    // Until settled, start states and survivors may be out of date. A yes from mayBeInName() only
    // makes the chunk worth reading; pairIn() decides.
    if (!settled() || position < 0 || position > text_.length() || !mayBeInName(position))
        return std::nullopt;
    const std::size_t k = chunkAt(position);
    if (std::optional<TagPair> pair = pairIn(k, position))
        return pair;
    // A name may end where the next chunk starts.
    if (k > 0 && chunks_[k].start == position)
        return pairIn(k - 1, position);
    return std::nullopt;
}

QList<TagMark> TagPairs::marksIn(qsizetype from, qsizetype to)
{
    QList<TagMark> marks;
    const qsizetype length = text_.length();
    for (std::size_t k = chunkAt(from); k + 1 < chunks_.size() && chunks_[k].start < to; ++k) {
        const Chunk &chunk = chunks_[k];
        for (const Event &event : chunk.events) {
            const qsizetype at = chunk.start + event.at;
            // Until settled, an event may lie past the page's end or on text that is no longer a
            // name; both are skipped.
            if (at < 0 || at >= length || at >= to)
                continue;
            const QString name = nameAt(at);
            if (name.isEmpty() || at + name.size() <= from)
                continue;
            QString other;
            if (event.kind == TagMarkKind::Crossed) {
                const qsizetype open =
                    event.openAt >= 0 ? chunk.start + event.openAt : startTagOf(k, event.openDepth);
                other = nameAt(open);
            }
            marks.append({at, name.size(), event.kind, tagMarkText(event.kind, name, other)});
        }
    }
    return marks;
}

qsizetype TagPairs::memoryUse() const
{
    qsizetype bytes = qsizetype(sizeof(*this) + chunks_.capacity() * sizeof(Chunk));
    QSet<const void *> nodes;
    for (const Chunk &chunk : chunks_) {
        bytes += qsizetype(chunk.events.capacity() * sizeof(Event) +
                           chunk.survivors.capacity() * sizeof(qint32));
        // Chunks can share the nodes of open elements, so each node counts once. The parents of a
        // node already seen were counted with it, which lets the walk stop there.
        for (OpenNode node = chunk.point.elements; !node.isNull(); node = node.parent()) {
            if (nodes.contains(node.identity()))
                break;
            nodes.insert(node.identity());
        }
    }
    return bytes + nodes.size() * qsizetype(OpenNode::nodeSize());
}
