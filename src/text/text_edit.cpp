#include "text/text_edit.h"

#include <optional>

void appendEdit(std::vector<TextEdit> &edits, qint64 position, qint64 removed, QStringView inserted)
{
    if (removed == 0 && inserted.isEmpty())
        return;
    if (!edits.empty()) {
        TextEdit &last = edits.back();
        const qint64 lastEnd = last.position + last.inserted.size();
        // Typing on at the end of the last edit.
        if (removed == 0 && position == lastEnd) {
            last.inserted += inserted;
            return;
        }
        if (inserted.isEmpty()) {
            // Backspace over what the last edit inserted, and maybe on before it.
            if (position + removed == lastEnd) {
                const qint64 own = std::min<qint64>(removed, last.inserted.size());
                last.inserted.chop(qsizetype(own));
                last.position -= removed - own;
                last.removed += removed - own;
                if (last.removed == 0 && last.inserted.isEmpty())
                    edits.pop_back();
                return;
            }
            // Delete on after it.
            if (position == lastEnd) {
                last.removed += removed;
                return;
            }
        }
    }
    edits.push_back({position, removed, inserted.toString()});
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
    explicit PieceList(qsizetype length) : length_(length)
    {
        if (length > 0)
            pieces_.push_back({false, 0, length});
    }

    bool replace(qint64 position, qint64 removed, const QString &inserted)
    {
        if (position < 0 || removed < 0 || position > length_ || removed > length_ - position)
            return false;
        const std::size_t at = splitAt(qsizetype(position));
        if (removed > 0) {
            const std::size_t end = splitAt(qsizetype(position + removed));
            pieces_.erase(pieces_.begin() + qsizetype(at), pieces_.begin() + qsizetype(end));
            length_ -= qsizetype(removed);
        }
        if (!inserted.isEmpty()) {
            pieces_.insert(pieces_.begin() + qsizetype(at),
                           Piece{true, added_.size(), inserted.size()});
            added_ += inserted;
            length_ += inserted.size();
        }
        // Whatever now lies at index at begins at position.
        cacheIndex_ = at;
        cacheStart_ = qsizetype(position);
        return true;
    }

    QString build(const QString &original) const
    {
        QString text;
        text.reserve(length_);
        for (const Piece &piece : pieces_)
            text += QStringView(piece.added ? added_ : original).sliced(piece.start, piece.length);
        return text;
    }

private:
    // Makes position the start of a piece; the index of that piece (the count of pieces at
    // the end of the text).
    std::size_t splitAt(qsizetype position)
    {
        // From the piece the last edit left off at, so that nearby edits pass few pieces.
        std::size_t i = cacheIndex_;
        qsizetype start = cacheStart_;
        if (i > pieces_.size() || start > position) {
            i = 0;
            start = 0;
        }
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
        const Piece tail{piece.added, piece.start + head, piece.length - head};
        piece.length = head;
        pieces_.insert(pieces_.begin() + qsizetype(i) + 1, tail);
        cacheIndex_ = i + 1;
        cacheStart_ = position;
        return i + 1;
    }

    std::vector<Piece> pieces_;
    QString added_;
    qsizetype length_ = 0;
    std::size_t cacheIndex_ = 0;
    qsizetype cacheStart_ = 0;
};

} // namespace

std::optional<QString> applyEdits(const QString &text, const std::vector<TextEdit> &edits)
{
    if (edits.empty())
        return text;
    PieceList pieces(text.size());
    for (const TextEdit &edit : edits) {
        if (!pieces.replace(edit.position, edit.removed, edit.inserted))
            return std::nullopt;
    }
    return pieces.build(text);
}
