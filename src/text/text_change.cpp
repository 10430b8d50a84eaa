/*
 * Keeps a log of text changes short and replays such a log over a document. appendChange folds a
 * new change into the last entry where the two touch, taking line endings along with the
 * characters. applyChanges feeds the entries in order to one PieceList, so each position counts in
 * the text the entries before it left. The list only splits, drops and inserts pieces that point
 * into the original or the added characters; build then copies text and line breaks in a single
 * pass.
 */
#include "text/text_change.h"

#include <optional>

void appendChange(std::vector<TextChange> &changes, qint64 position, qint64 removed,
                  QStringView inserted, QByteArrayView endings)
{
    if (removed == 0 && inserted.isEmpty())
        return;
    if (!changes.empty()) {
        TextChange &last = changes.back();
        const qint64 lastEnd = last.position + last.inserted.size();
        // Typing on at the end of the last change.
        if (removed == 0 && position == lastEnd) {
            last.inserted += inserted;
            last.endings += endings;
            return;
        }
        if (inserted.isEmpty()) {
            // Backspace over what the last change inserted, and maybe on before it.
            if (position + removed == lastEnd) {
                // own is the part of the removal that falls on the last change's insertion; the
                // rest was there before it. With "ab" inserted at 10, backspacing 3 from 9 gives
                // own = 2, and the entry becomes position 9, removed 1, nothing inserted.
                const qint64 own = std::min<qint64>(removed, last.inserted.size());
                const QStringView gone = QStringView(last.inserted).last(qsizetype(own));
                // Count the line breaks while gone still views last.inserted, before the chop
                // below. The minimum covers an entry with fewer endings than line breaks.
                last.endings.chop(std::min(gone.count(u'\n'), last.endings.size()));
                last.inserted.chop(qsizetype(own));
                last.position -= removed - own;
                last.removed += removed - own;
                // An insertion taken back entirely leaves no change at all, so the entry goes.
                if (last.removed == 0 && last.inserted.isEmpty())
                    changes.pop_back();
                return;
            }
            // Delete on after it.
            if (position == lastEnd) {
                // The characters after the insertion follow directly on those the entry already
                // removed, so a longer removed covers them at the same position.
                last.removed += removed;
                return;
            }
        }
    }
    changes.push_back({position, removed, inserted.toString(), endings.toByteArray()});
}

namespace {

// The text being built: pieces of the original text or of the added characters, in order.
struct Piece
{
    bool added = false;
    qsizetype start = 0;
    qsizetype length = 0;
};

class PieceList
{
public:
    PieceList(qsizetype length, LineEnding newEnding) : length_(length), newEnding_(newEnding)
    {
        if (length > 0)
            pieces_.push_back({false, 0, length});
    }

    bool replace(const TextChange &change)
    {
        const qint64 position = change.position;
        const qint64 removed = change.removed;
        // Comparing with length_ - position keeps a huge removed from overflowing a sum. The test
        // precedes any split, so a refused change leaves the pieces as they were.
        if (position < 0 || removed < 0 || position > length_ || removed > length_ - position)
            return false;
        const std::size_t at = splitAt(qsizetype(position));
        if (removed > 0) {
            // This split lies behind at, so at stays valid. Removing 2 at 4 from 10 characters
            // gives pieces of 4, 2 and 4, and the middle one is erased.
            const std::size_t end = splitAt(qsizetype(position + removed));
            pieces_.erase(pieces_.begin() + qsizetype(at), pieces_.begin() + qsizetype(end));
            length_ -= qsizetype(removed);
        }
        if (!change.inserted.isEmpty()) {
            // The piece and addBreaks both take added_.size() as the start of the insert, so both
            // come before the append.
            pieces_.insert(pieces_.begin() + qsizetype(at),
                           Piece{true, added_.size(), change.inserted.size()});
            addBreaks(change);
            added_ += change.inserted;
            length_ += change.inserted.size();
        }
        // Whatever now lies at index at begins at position.
        cacheIndex_ = at;
        cacheStart_ = qsizetype(position);
        return true;
    }

    DecodedDocument build(const QString &original, const LineIndex &originalBreaks) const
    {
        DecodedDocument document;
        document.text.reserve(length_);
        document.breaks.reserve(originalBreaks.count() + addedBreaks_.count());
        for (const Piece &piece : pieces_) {
            const QString &from = piece.added ? added_ : original;
            const LineIndex &breaks = piece.added ? addedBreaks_ : originalBreaks;
            // first and end bound the breaks within the piece. The shift carries them to their new
            // place and must be taken before the text is appended: a piece starting at 6 and
            // landing at 4 has shift -2, so a break at 7 moves to 5.
            const qsizetype first = breaks.countBefore(piece.start, from.size());
            const qsizetype end = breaks.countBefore(piece.start + piece.length, from.size());
            const qsizetype shift = document.text.size() - piece.start;
            for (qsizetype i = first; i < end; ++i)
                document.breaks.append(breaks.position(i, from.size()) + shift, breaks.ending(i));
            document.text += QStringView(from).sliced(piece.start, piece.length);
        }
        return document;
    }

private:
    // The line breaks of an insert, at their places in the added characters.
    void addBreaks(const TextChange &change)
    {
        qsizetype next = 0;
        for (qsizetype i = change.inserted.indexOf(u'\n'); i >= 0;
             i = change.inserted.indexOf(u'\n', i + 1), ++next) {
            const LineEnding ending =
                next < change.endings.size() ? LineEnding(change.endings[next]) : newEnding_;
            addedBreaks_.append(added_.size() + i, ending);
        }
    }

    // Makes position the start of a piece; the index of that piece (the count of pieces at
    // the end of the text).
    std::size_t splitAt(qsizetype position)
    {
        // From the piece the last change left off at, so that nearby changes pass few pieces.
        std::size_t i = cacheIndex_;
        qsizetype start = cacheStart_;
        // The walk only goes forward, so a position before the cached piece starts again at the
        // front.
        if (i > pieces_.size() || start > position) {
            i = 0;
            start = 0;
        }
        // With <=, a position on a boundary belongs to the piece that starts there, so no empty
        // piece is split off.
        while (i < pieces_.size() && start + pieces_[i].length <= position) {
            start += pieces_[i].length;
            ++i;
        }
        cacheIndex_ = i;
        cacheStart_ = start;
        if (i == pieces_.size() || start == position)
            return i;
        Piece &piece = pieces_[i];
        const qsizetype head = position - start;
        // Copy the tail before the head is shortened and before the insert, which may move the
        // vector and leave the reference dangling. Start 6, length 4, head 1 gives (6, 1) and (7,
        // 3).
        const Piece tail{piece.added, piece.start + head, piece.length - head};
        piece.length = head;
        pieces_.insert(pieces_.begin() + qsizetype(i) + 1, tail);
        cacheIndex_ = i + 1;
        cacheStart_ = position;
        return i + 1;
    }

    std::vector<Piece> pieces_;
    // Only ever appended to, even when inserted text is removed again, so the starts held by
    // pieces stay valid.
    QString added_;
    LineIndex addedBreaks_;
    qsizetype length_ = 0;
    LineEnding newEnding_;
    // Index and text position of one and the same piece; they must change together.
    std::size_t cacheIndex_ = 0;
    qsizetype cacheStart_ = 0;
};

} // namespace

std::optional<DecodedDocument>
applyChanges(DecodedDocument document, const std::vector<TextChange> &changes, LineEnding newEnding)
{
    if (changes.empty())
        return document;
    PieceList pieces(document.text.size(), newEnding);
    for (const TextChange &change : changes) {
        if (!pieces.replace(change))
            return std::nullopt;
    }
    DecodedDocument changed = pieces.build(document.text, document.breaks);
    changed.format = document.format;
    return changed;
}
