/*
 * Joins byte pairs into UTF-16 code units, with bigEndian choosing which byte is the high one; an
 * odd byte count yields nothing.
 */
#include "text/utf16_text.h"

std::optional<QString> decodeUtf16(QByteArrayView body, bool bigEndian)
{
    if (body.size() % 2 != 0)
        return std::nullopt;
    QString text(body.size() / 2, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto *in = reinterpret_cast<const unsigned char *>(body.data());
    const int high = bigEndian ? 0 : 1;
    // Little-endian 41 00 takes in[1] as high and gives 0x0041.
    for (qsizetype i = 0; i < text.size(); ++i, in += 2)
        out[i] = char16_t(in[high] << 8 | in[1 - high]);
    return text;
}
