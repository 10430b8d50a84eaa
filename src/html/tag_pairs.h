#pragma once

#include "html/html_lexer.h"
#include "html/html_tags.h"
#include "html/page_text.h"
#include "html/pairing_rules.h"
#include "html/tag_marks.h"

#include <QList>
#include <functional>
#include <optional>
#include <vector>

// The tag pairs and the marks on a page, kept up to date as it is edited, for a view that
// shows the pair at the caret and the marks on the rows on screen.
//
// The page is read in chunks of some thousand characters, each with where the lexer and the
// pairing rules stand at its start, what marks fall in it, how low it closed the open
// elements and which start tags in it stay open past its end. An edit only marks its chunk
// for reading again; settle() reads chunks in bounded slices, and stops going on down the page
// where the rules stand at a chunk's start as they stood before. A pair far off is found from
// the chunks' figures, reading at most two chunks.
class TagPairs
{
public:
    struct Sizes
    {
        qsizetype chunk = 16 * 1024; // characters a chunk holds, about
        qsizetype step = 4 * 1024;   // a long line is read in stretches of this many
    };

    explicit TagPairs(const PageText &text) : TagPairs(text, Sizes()) {}
    TagPairs(const PageText &text, Sizes sizes);

    // After count characters at from were replaced by added ones. Reads no text.
    void textChanged(qsizetype from, qsizetype removed, qsizetype added);
    // A new page.
    void textReplaced();

    // Told, as settling reads the page as it is now, of each place where the lexer stands
    // between stretches: at the start of every line after the first, along a long line, and
    // at the page's end.
    // Lexing on from any of them goes as in the whole line, so another reader of the page
    // can take them rather than lex it again.
    using PlaceRead = std::function<void(qsizetype position, HtmlLineState state, bool lineStart)>;
    void setPlaceRead(PlaceRead placeRead) { placeRead_ = std::move(placeRead); }

    bool settled() const { return firstDirty_ >= chunks_.size() && !finishPending_; }
    // Reads about budget characters at most (a chunk at least); whether everything is settled.
    bool settle(qsizetype budget);
    static constexpr qsizetype ChunkCost = 256; // in characters, a chunk's bookkeeping

    // With position in a tag's name (or at its end), that tag and its partner; nothing
    // elsewhere, and nothing until settled.
    std::optional<TagPair> pairAt(qsizetype position);
    // The marks on names that overlap [from, to), in page order. Until settled, those found
    // before the last edits, moved with the text.
    QList<TagMark> marksIn(qsizetype from, qsizetype to);

    // Bytes held, about.
    qsizetype memoryUse() const;
    qsizetype chunkCount() const { return qsizetype(chunks_.size()) - 1; }

private:
    struct Event
    {
        qint32 at = 0; // the tag's name, from the chunk's start
        TagMarkKind kind = TagMarkKind::Unclosed;
        // For Crossed: the depth of the element the end tag closed, and of the element still
        // open, whose start tag is at openAt in this chunk or (-1) in one before.
        qint32 closedDepth = 0;
        qint32 openDepth = 0;
        qint32 openAt = -1;
    };
    struct Chunk
    {
        qsizetype start = 0;
        HtmlLineState lex;
        TagScanState scan;
        bool lineStart = true;
        bool dirty = true;
        PairingPoint point;
        // The lowest depth whose element was closed in the chunk (or that was empty at its
        // start): an element deeper than that stays open throughout.
        qint32 minPopped = 1;
        std::vector<Event> events;
        // The start tags, from the chunk's start, of the elements at depths minPopped and
        // above at its end.
        std::vector<qint32> survivors;
    };
    class Run;
    class Watcher;

    Chunk &endChunk() { return chunks_.back(); }
    std::size_t chunkAt(qsizetype position) const;
    qsizetype runChunk(std::size_t k);
    void finishUnclosed();
    // The start tag of the element at depth at the start of chunk k.
    qsizetype startTagOf(std::size_t k, qint32 depth) const;
    QString nameAt(qsizetype position) const;
    // Whether a tag's name may hold position, from the text just before it alone.
    bool mayBeInName(qsizetype position) const;
    std::optional<TagPair> pairIn(std::size_t k, qsizetype position);

    const PageText &text_;
    Sizes sizes_;
    std::vector<Chunk> chunks_; // in page order; the last stands at the page's end
    PlaceRead placeRead_;
    std::size_t firstDirty_ = 0;
    bool finishPending_ = true;
    mutable QString scratch_;
};
