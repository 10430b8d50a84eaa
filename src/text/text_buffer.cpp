#include "text/text_buffer.h"

#include <algorithm>
#include <cstring>

namespace {

// The least room made for edits when the gap is full: growing moves every character after
// the gap, so the gap grows with the text and that move happens rarely.
constexpr qsizetype MinimumGap = 4096;

void moveCharacters(QChar *to, const QChar *from, qsizetype count)
{
    // An empty view may have no data at all, which memmove must not be given.
    if (count > 0)
        std::memmove(static_cast<void *>(to), from, std::size_t(count) * sizeof(QChar));
}

} // namespace

void TextBuffer::setText(QString text, LineEnding ending)
{
    LineIndex breaks;
    const QStringView view(text);
    breaks.reserve(view.count(u'\n'));
    for (qsizetype i = view.indexOf(u'\n'); i >= 0; i = view.indexOf(u'\n', i + 1))
        breaks.append(i, ending);
    adopt(std::move(text), std::move(breaks), ending);
}

void TextBuffer::adopt(QString text, LineIndex breaks, LineEnding newLineEnding)
{
    const qsizetype length = text.size();
    storage_ = std::move(text);
    // Writing would otherwise copy a text that is still shared with the caller.
    storage_.detach();
    storage_.resize(storage_.capacity());
    gapStart_ = length;
    gapEnd_ = storage_.size();
    breaks_ = std::move(breaks);
    newLineEnding_ = newLineEnding;
}

QString TextBuffer::text(qsizetype from, qsizetype count) const
{
    QString out(count, Qt::Uninitialized);
    const QChar *data = storage_.constData();
    const qsizetype before = std::clamp(gapStart_ - from, qsizetype(0), count);
    moveCharacters(out.data(), data + from, before);
    moveCharacters(out.data() + before, data + gapEnd_ + (from + before - gapStart_),
                   count - before);
    return out;
}

QStringView TextBuffer::view(qsizetype from, qsizetype count, QString &scratch) const
{
    if (from + count <= gapStart_)
        return QStringView(storage_).sliced(from, count);
    if (from >= gapStart_)
        return QStringView(storage_).sliced(from + gapLength(), count);
    scratch = text(from, count);
    return scratch;
}

QStringView TextBuffer::whole()
{
    const qsizetype size = length();
    if (gapStart_ != 0 && gapStart_ != size)
        moveGap(gapStart_ <= size - gapStart_ ? 0 : size);
    const qsizetype from = gapStart_ == 0 ? gapEnd_ : 0;
    return QStringView(storage_).sliced(from, size);
}

void TextBuffer::moveGap(qsizetype position)
{
    QChar *data = storage_.data();
    if (position < gapStart_)
        moveCharacters(data + position + gapLength(), data + position, gapStart_ - position);
    else if (position > gapStart_)
        moveCharacters(data + gapStart_, data + gapEnd_, position - gapStart_);
    gapEnd_ += position - gapStart_;
    gapStart_ = position;
}

void TextBuffer::makeRoom(qsizetype count)
{
    if (gapLength() >= count)
        return;
    const qsizetype oldSize = storage_.size();
    const qsizetype extra = std::max({count - gapLength(), length() / 16, MinimumGap});
    // A QString that is not shared grows with realloc, which remaps the pages of a large
    // block instead of copying them; only the characters after the gap move.
    storage_.resize(oldSize + extra);
    QChar *data = storage_.data();
    const qsizetype after = oldSize - gapEnd_;
    moveCharacters(data + gapEnd_ + extra, data + gapEnd_, after);
    gapEnd_ += extra;
}

TextBuffer::Removed TextBuffer::replace(qsizetype from, qsizetype count, QStringView text,
                                        QByteArrayView endings)
{
    Removed removed;
    removed.text = this->text(from, count);
    const qsizetype before = length();
    breaks_.replace(from, count, text, before, endings, newLineEnding_, &removed.endings);
    moveGap(from);
    gapEnd_ += count;
    makeRoom(text.size());
    moveCharacters(storage_.data() + gapStart_, text.data(), text.size());
    gapStart_ += text.size();
    return removed;
}
