/*
 * Hashes bytes in blocks of 32, one 8-byte word for each of four accumulators. add() keeps a tail
 * short of a block between calls, so the cuts between parts do not matter; value() folds
 * accumulators, length and tail into a copy, so adding may go on afterwards. Changing a constant,
 * a rotation or the order of steps changes the results, and values kept from before would no
 * longer match.
 */
#include "text/content_hash.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

constexpr quint64 Prime1 = 0x9E3779B185EBCA87ull;
constexpr quint64 Prime2 = 0xC2B2AE3D27D4EB4Full;
constexpr quint64 Prime3 = 0x165667B19E3779F9ull;

quint64 rotl(quint64 x, int r)
{
    // r must lie between 1 and 63: with 0 the right shift would be by 64, which is undefined.
    return (x << r) | (x >> (64 - r));
}

quint64 word(const uchar *p)
{
    return qFromLittleEndian<quint64>(p);
}

quint64 round(quint64 acc, quint64 input)
{
    return rotl(acc + input * Prime2, 31) * Prime1;
}

quint64 avalanche(quint64 h)
{
    h ^= h >> 33;
    h *= Prime2;
    h ^= h >> 29;
    h *= Prime3;
    h ^= h >> 32;
    return h;
}

} // namespace

quint64 contentHash(QByteArrayView bytes)
{
    ContentHasher hasher;
    hasher.add(bytes);
    return hasher.value();
}

ContentHasher::ContentHasher() : a_(Prime1 + Prime2), b_(Prime2), c_(0), d_(0 - Prime1) {}

void ContentHasher::add(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    qsizetype size = bytes.size();
    // An empty view may carry a null pointer, which must not reach memcpy.
    if (size == 0)
        return;
    size_ += size;
    const auto block = [this](const uchar *at) {
        a_ = round(a_, word(at));
        b_ = round(b_, word(at + 8));
        c_ = round(c_, word(at + 16));
        d_ = round(d_, word(at + 24));
    };
    // With 20 bytes held, a part of 50 gives 12 to complete the block, 32 are hashed in place and
    // 6 are held.
    if (heldSize_ > 0) {
        const int taken = int(std::min<qsizetype>(size, 32 - heldSize_));
        std::memcpy(held_ + heldSize_, p, std::size_t(taken));
        heldSize_ += taken;
        p += taken;
        size -= taken;
        if (heldSize_ < 32)
            return;
        block(held_);
        heldSize_ = 0;
    }
    for (; size >= 32; p += 32, size -= 32)
        block(p);
    if (size > 0)
        std::memcpy(held_, p, std::size_t(size));
    heldSize_ = int(size);
}

quint64 ContentHasher::value() const
{
    quint64 h = rotl(a_, 1) + rotl(b_, 7) + rotl(c_, 12) + rotl(d_, 18) + quint64(size_);
    int i = 0;
    // A tail of 21 bytes goes in as two words, then five single bytes.
    for (; i + 8 <= heldSize_; i += 8)
        h = rotl(h ^ round(0, word(held_ + i)), 27) * Prime1 + Prime3;
    for (; i < heldSize_; ++i)
        h = rotl(h ^ (held_[i] * Prime3), 11) * Prime1;
    return avalanche(h);
}

void ContentHasher::add(QStringView text)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    add(QByteArrayView(reinterpret_cast<const char *>(text.utf16()),
                       text.size() * qsizetype(sizeof(char16_t))));
#else
    // The units are put in little-endian order first, so both branches hash the same bytes.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    add(bytes);
#endif
}

quint64 contentHash(QStringView text)
{
    ContentHasher hasher;
    hasher.add(text);
    return hasher.value();
}
