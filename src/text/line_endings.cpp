#include "text/line_endings.h"

#include <QStringView>
#include <algorithm>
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

#if defined(__SSE2__)
// The sum of the eight counters of counts.
qsizetype sum16(__m128i counts)
{
    const __m128i pairs = _mm_madd_epi16(counts, _mm_set1_epi16(1));
    const __m128i halves = _mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, 0x4E));
    const __m128i whole = _mm_add_epi32(halves, _mm_shuffle_epi32(halves, 0xB1));
    return _mm_cvtsi128_si32(whole);
}
#endif

// Eight characters a step where the processor can, each kind counted in a counter of its own
// for every place of the eight: a page is walked once for all three kinds.
LineEndingCounts countLineEndings(QStringView text)
{
    const QChar *data = text.data();
    const qsizetype size = text.size();
    qsizetype lf = 0, cr = 0, crLf = 0;
    qsizetype i = 0;
    bool afterCr = false;
#if defined(__SSE2__)
    const __m128i lfWanted = _mm_set1_epi16(u'\n');
    const __m128i crWanted = _mm_set1_epi16(u'\r');
    __m128i lastCrs = _mm_setzero_si128();
    while (size - i >= 8) {
        // A counter of 16 bits, signed, goes up by at most one a step: it holds this many.
        const qsizetype end = i + std::min<qsizetype>((size - i) & ~qsizetype(7), 8 * 16384);
        __m128i lfs = _mm_setzero_si128(), crs = _mm_setzero_si128(), pairs = lfs;
        for (; i < end; i += 8) {
            const __m128i chunk = load8(data + i);
            const __m128i isLf = _mm_cmpeq_epi16(chunk, lfWanted);
            const __m128i isCr = _mm_cmpeq_epi16(chunk, crWanted);
            // A CR one character before, the last of the chunk before included.
            const __m128i crBefore =
                _mm_or_si128(_mm_slli_si128(isCr, 2), _mm_srli_si128(lastCrs, 14));
            lfs = _mm_sub_epi16(lfs, isLf);
            crs = _mm_sub_epi16(crs, isCr);
            pairs = _mm_sub_epi16(pairs, _mm_and_si128(crBefore, isLf));
            lastCrs = isCr;
        }
        lf += sum16(lfs);
        cr += sum16(crs);
        crLf += sum16(pairs);
    }
    afterCr = (_mm_movemask_epi8(lastCrs) >> 14) != 0;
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
        const unsigned breaks = matches(chunk, u'\n') | matches(chunk, u'\r');
        if (breaks == 0) {
            // Everything up to i has been read, so the chunk may land over it.
            if (out != i)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(data + out), chunk);
            out += 8;
            i += 8;
            continue;
        }
        // Moved down one by one, as what is stored may be what is still to be read.
        for (const qsizetype before = i + std::countr_zero(breaks) / 2; i < before;)
            data[out++] = data[i++];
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
    while (size - i >= 16) {
        // Sixteen counters of a byte each, which go up by at most one a step.
        const qsizetype end = i + std::min<qsizetype>((size - i) & ~qsizetype(15), 16 * 255);
        __m128i counts = _mm_setzero_si128();
        for (; i < end; i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
            counts = _mm_sub_epi8(
                counts, _mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr)));
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        count += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    }
#endif
    for (; i < size; ++i)
        count += data[i] == '\n' || data[i] == '\r';
    return count;
}
