#include "text/line_endings.h"

#include <QStringView>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Bit pairs, one pair a character, of the eight characters at p that equal c.
unsigned matches(__m128i chunk, char16_t c)
{
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chunk, _mm_set1_epi16(short(c)))));
}

__m128i load8(const QChar *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}
#endif

// Eight characters a step where the processor can: a page is walked once for all three kinds.
LineEndingCounts countLineEndings(QStringView text)
{
    const QChar *data = text.data();
    const qsizetype size = text.size();
    qsizetype lf = 0, cr = 0, crLf = 0;
    qsizetype i = 0;
    bool afterCr = false;
#if defined(__SSE2__)
    for (; size - i >= 8; i += 8) {
        const __m128i chunk = load8(data + i);
        const unsigned lfs = matches(chunk, u'\n');
        const unsigned crs = matches(chunk, u'\r');
        if ((lfs | crs) == 0) {
            afterCr = false;
            continue;
        }
        lf += std::popcount(lfs) / 2;
        cr += std::popcount(crs) / 2;
        // A CR one character before each LF, the one before the chunk included.
        crLf += std::popcount(((crs << 2) | (afterCr ? 3u : 0u)) & lfs) / 2;
        afterCr = (crs >> 14) != 0;
    }
#endif
    for (; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'\n') {
            ++lf;
            crLf += afterCr;
        }
        cr += c == u'\r';
        afterCr = c == u'\r';
    }
    return {crLf, lf - crLf, cr - crLf};
}

// Indexes every LF of text, which holds no other line break.
void indexLineFeeds(QStringView text, LineIndex &breaks)
{
    const QChar *data = text.data();
    const qsizetype size = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; size - i >= 8; i += 8) {
        for (unsigned lfs = matches(load8(data + i), u'\n'); lfs != 0;
             lfs &= lfs - 1, lfs &= lfs - 1)
            breaks.append(i + std::countr_zero(lfs) / 2, LineEnding::Lf);
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == u'\n')
            breaks.append(i, LineEnding::Lf);
    }
}

} // namespace

LineEnding mainLineEnding(const LineEndingCounts &counts)
{
    if (counts.lf > counts.crLf && counts.lf >= counts.cr)
        return LineEnding::Lf;
    if (counts.cr > counts.crLf && counts.cr > counts.lf)
        return LineEnding::Cr;
    return LineEnding::CrLf;
}

SplitLineEndings splitLineEndings(QString &text)
{
    const LineEndingCounts counts = countLineEndings(text);
    SplitLineEndings split;
    split.mainEnding = mainLineEnding(counts);
    const bool crBreaks = split.mainEnding == LineEnding::Cr;
    split.breaks.reserve(counts.lf + counts.crLf + (crBreaks ? counts.cr : 0));
    if (counts.crLf == 0 && (counts.cr == 0 || !crBreaks)) {
        // Nothing to take out: only the line feeds to index.
        indexLineFeeds(text, split.breaks);
        return split;
    }
    // Each break becomes one "\n", moved down over the CRs taken out before it; eight
    // characters with no CR or LF are moved in one step.
    QChar *data = text.data();
    const qsizetype size = text.size();
    qsizetype out = 0;
    qsizetype i = 0;
    // The character at i, and the one after it of a CR LF, as what they stand for.
    const auto step = [&] {
        const QChar c = data[i++];
        LineEnding ending = LineEnding::Lf;
        if (c == u'\r') {
            if (i < size && data[i] == u'\n') {
                ending = LineEnding::CrLf;
                ++i;
            } else if (crBreaks) {
                ending = LineEnding::Cr;
            } else {
                data[out++] = c;
                return;
            }
        } else if (c != u'\n') {
            data[out++] = c;
            return;
        }
        split.breaks.append(out, ending);
        data[out++] = u'\n';
    };
#if defined(__SSE2__)
    while (size - i >= 8) {
        const __m128i chunk = load8(data + i);
        if ((matches(chunk, u'\n') | matches(chunk, u'\r')) == 0) {
            // Everything up to i has been read, so the chunk may land over it.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(data + out), chunk);
            out += 8;
            i += 8;
            continue;
        }
        for (const qsizetype end = i + 8; i < end;)
            step();
    }
#endif
    while (i < size)
        step();
    text.truncate(out);
    return split;
}

qsizetype countBreakBytes(QByteArrayView bytes)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype count = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; size - i >= 16; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr));
        count += std::popcount(unsigned(_mm_movemask_epi8(hits)));
    }
#endif
    for (; i < size; ++i)
        count += data[i] == '\n' || data[i] == '\r';
    return count;
}
