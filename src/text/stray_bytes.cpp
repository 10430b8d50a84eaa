#include "text/stray_bytes.h"

namespace {

constexpr char16_t StandInBase = 0xDC00;

bool isContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF)
{
    return byte >= low && byte <= high;
}

// One step through UTF-8 at bytes[i]: the length of the valid sequence there (1 for ASCII), or
// the negated count of bytes that begin a sequence and are stray (a lead byte and the valid
// continuation bytes after it, up to where the sequence breaks). *code gets the code point of
// a valid sequence.
int step(QByteArrayView bytes, qsizetype i, char32_t *code)
{
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
        *code = lead;
        return 1;
    }
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing beyond U+10FFFF
    } else {
        // A continuation byte without a lead, or a byte that begins no valid sequence, is stray by
        // itself.
        return -1;
    }
    // Keeps the payload bits of the lead: for C3 A9 the mask is 1F, leaving 3, and the loop makes
    // (3 << 6) | 29 = E9 in hex.
    char32_t value = lead & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) {
        // E2 82 41 breaks at k = 2 and returns -2, so the 41 is read afresh as a character of its
        // own.
        if (i + k >= bytes.size() || !isContinuation(static_cast<unsigned char>(bytes[i + k]),
                                                     k == 1 ? low : 0x80, k == 1 ? high : 0xBF))
            return -k;
        value = (value << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    }
    *code = value;
    return length;
}

} // namespace

bool isUtf8WithStrayBytes(QByteArrayView bytes)
{
    qsizetype sequences = 0, strays = 0;
    char32_t code = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const int n = step(bytes, i, &code);
        if (n > 1)
            ++sequences;
        else if (n < 0)
            strays -= n;
        i += n < 0 ? -n : n;
    }
    // Plain ASCII adds to neither count and gives false.
    return sequences > 0 && sequences >= strays;
}

QString decodeUtf8KeepingStrayBytes(QByteArrayView bytes)
{
    // One UTF-16 unit a byte is enough: a stray byte makes one unit, and a sequence of four bytes
    // makes two.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    char32_t code = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const int n = step(bytes, i, &code);
        if (n < 0) {
            for (int k = 0; k < -n; ++k)
                *out++ = char16_t(StandInBase + static_cast<unsigned char>(bytes[i + k]));
            // n is negative here, so this moves forward over the stray bytes.
            i -= n;
            continue;
        }
        if (code >= 0x10000) {
            *out++ = QChar::highSurrogate(code);
            *out++ = QChar::lowSurrogate(code);
        } else {
            *out++ = char16_t(code);
        }
        i += n;
    }
    text.truncate(out - reinterpret_cast<char16_t *>(text.data()));
    return text;
}
