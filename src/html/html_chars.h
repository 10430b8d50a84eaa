#pragma once

#include <QStringView>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The characters HTML's lexer tells apart, and the search it spends most of its time in.
namespace HtmlChars {

// The first a or b in s[from, n), or n. Eight characters a step where the processor can: the
// scans for the next '<', quote or '>' take most of the lexer's time, and most of them are short,
// too short for a call into the library's search to pay.
inline qsizetype findEither(const char16_t *s, qsizetype from, qsizetype n, char16_t a, char16_t b)
{
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi16(short(a));
    const __m128i wantB = _mm_set1_epi16(short(b));
    for (; n - from >= 8; from += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + from));
        const __m128i hits =
            _mm_or_si128(_mm_cmpeq_epi16(chunk, wantA), _mm_cmpeq_epi16(chunk, wantB));
        if (const int mask = _mm_movemask_epi8(hits); mask != 0)
            return from + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    for (; from < n; ++from) {
        if (s[from] == a || s[from] == b)
            return from;
    }
    return n;
}

inline bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r' || c == u'\f';
}

inline bool isAsciiLetter(char16_t c)
{
    const unsigned lower = c | 0x20u;
    return lower >= u'a' && lower <= u'z';
}

inline bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

inline bool isHexDigit(char16_t c)
{
    const unsigned lower = c | 0x20u;
    return isAsciiDigit(c) || (lower >= u'a' && lower <= u'f');
}

inline char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Names are matched in ASCII letter case only, as HTML does: a Kelvin sign is no "k".
inline bool equalsLowered(QStringView text, QStringView lower)
{
    if (text.size() != lower.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (asciiLower(text[i].unicode()) != lower[i].unicode())
            return false;
    }
    return true;
}

} // namespace HtmlChars
