#include "text/content_hash.h"

#include <QtEndian>
#include <cstring>

namespace {

constexpr quint64 Prime1 = 0x9E3779B185EBCA87ull;
constexpr quint64 Prime2 = 0xC2B2AE3D27D4EB4Full;
constexpr quint64 Prime3 = 0x165667B19E3779F9ull;

quint64 rotl(quint64 x, int r)
{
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
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    quint64 a = Prime1 + Prime2, b = Prime2, c = 0, d = 0 - Prime1;
    qsizetype i = 0;
    for (; i + 32 <= size; i += 32) {
        a = round(a, word(p + i));
        b = round(b, word(p + i + 8));
        c = round(c, word(p + i + 16));
        d = round(d, word(p + i + 24));
    }
    quint64 h = rotl(a, 1) + rotl(b, 7) + rotl(c, 12) + rotl(d, 18) + quint64(size);
    for (; i + 8 <= size; i += 8)
        h = rotl(h ^ round(0, word(p + i)), 27) * Prime1 + Prime3;
    for (; i < size; ++i)
        h = rotl(h ^ (p[i] * Prime3), 11) * Prime1;
    return avalanche(h);
}

quint64 contentHash(QStringView text)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    return contentHash(QByteArrayView(reinterpret_cast<const char *>(text.utf16()),
                                      text.size() * qsizetype(sizeof(char16_t))));
#else
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return contentHash(bytes);
#endif
}
