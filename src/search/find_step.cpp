#include "search/find_step.h"

#include <QChar>
#include <QVarLengthArray>
#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

char16_t lowerBmp(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    return char16_t(QChar::toLower(char32_t(c)));
}

// Unit i of text as it stands after lowering the text one character at a time. A surrogate
// pair is lowered as one character; lowering never leaves a plane, so both units keep their
// places. A lone surrogate has no case.
char16_t loweredUnitAt(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    if (!QChar::isSurrogate(c))
        return lowerBmp(c);
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::highSurrogate(
            QChar::toLower(QChar::surrogateToUcs4(c, text[i + 1].unicode())));
    if (QChar::isLowSurrogate(c) && i > 0 && text[i - 1].isHighSurrogate())
        return QChar::lowSurrogate(
            QChar::toLower(QChar::surrogateToUcs4(text[i - 1].unicode(), c)));
    return c;
}

using Units = QVarLengthArray<char16_t, 64>;

// Every character outside the surrogate range whose lower case is lowered: the characters a
// text unit must be for its lowered form to equal lowered. Unicode has at most three (Θ θ ϴ).
Units unitsLoweringTo(char16_t lowered)
{
    // (lower case, character) for every such character that lowering changes, built once.
    static const std::vector<std::pair<char16_t, char16_t>> changed = [] {
        std::vector<std::pair<char16_t, char16_t>> pairs;
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            const char32_t lower = QChar::toLower(c);
            if (lower != c && lower < 0x10000)
                pairs.emplace_back(char16_t(lower), char16_t(c));
        }
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    }();
    Units units;
    if (lowerBmp(lowered) == lowered)
        units.append(lowered);
    auto it = std::lower_bound(changed.begin(), changed.end(), std::pair(lowered, char16_t(0)));
    for (; it != changed.end() && it->first == lowered; ++it)
        units.append(it->second);
    return units;
}

// The first index at or after from whose unit is a, b or c; n when there is none.
qsizetype scanForOneOf3(const char16_t *data, qsizetype i, qsizetype n, char16_t a, char16_t b,
                        char16_t c)
{
#if defined(__SSE2__)
    // Eight units at a time, as Qt's own search for one character does.
    const __m128i wantA = _mm_set1_epi16(short(a));
    const __m128i wantB = _mm_set1_epi16(short(b));
    const __m128i wantC = _mm_set1_epi16(short(c));
    for (; i + 8 <= n; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i equal =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, wantA), _mm_cmpeq_epi16(units, wantB)),
                         _mm_cmpeq_epi16(units, wantC));
        if (const int mask = _mm_movemask_epi8(equal))
            return i + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    for (; i < n; ++i) {
        const char16_t u = data[i];
        if (u == a || u == b || u == c)
            return i;
    }
    return n;
}

// The first index at or after from whose unit is one of units; text.size() when there is none.
qsizetype scanForAny(QStringView text, qsizetype from, const Units &units)
{
    const qsizetype n = text.size();
    const char16_t *data = text.utf16();
    switch (units.size()) {
    case 0:
        return n;
    case 1: {
        const qsizetype at = text.indexOf(QChar(units[0]), from);
        return at < 0 ? n : at;
    }
    case 2:
        return scanForOneOf3(data, from, n, units[0], units[1], units[1]);
    case 3:
        return scanForOneOf3(data, from, n, units[0], units[1], units[2]);
    default:
        for (qsizetype i = from; i < n; ++i) {
            if (std::find(units.begin(), units.end(), data[i]) != units.end())
                return i;
        }
        return n;
    }
}

// Knuth-Morris-Pratt over the (lowered) units, so a step stays linear whatever the text; while
// nothing is matched it skips ahead to the next unit that can begin a match.
template <bool Lowered>
std::optional<qsizetype> search(QStringView text, QStringView needle, qsizetype from)
{
    const qsizetype n = text.size();
    const qsizetype m = needle.size();
    auto unitAt = [](QStringView s, qsizetype i) {
        if constexpr (Lowered)
            return loweredUnitAt(s, i);
        else
            return s[i].unicode();
    };

    Units pattern(m);
    for (qsizetype i = 0; i < m; ++i)
        pattern[i] = unitAt(needle, i);
    QVarLengthArray<qsizetype, 64> fallback(m);
    fallback[0] = 0;
    for (qsizetype i = 1, k = 0; i < m; ++i) {
        while (k > 0 && pattern[i] != pattern[k])
            k = fallback[k - 1];
        if (pattern[i] == pattern[k])
            ++k;
        fallback[i] = k;
    }

    const char16_t first = pattern[0];
    Units starters;
    if (!Lowered)
        starters.append(first);
    else if (!QChar::isSurrogate(first))
        starters = unitsLoweringTo(first);
    auto nextStart = [&](qsizetype i) {
        if (!Lowered || !QChar::isSurrogate(first))
            return scanForAny(text, i, starters);
        while (i < n && loweredUnitAt(text, i) != first)
            ++i;
        return i;
    };

    qsizetype matched = 0;
    for (qsizetype i = from; i < n;) {
        if (matched == 0) {
            i = nextStart(i);
            if (i >= n)
                break;
            matched = 1;
        } else {
            const char16_t unit = unitAt(text, i);
            while (matched > 0 && unit != pattern[matched])
                matched = fallback[matched - 1];
            if (unit == pattern[matched])
                ++matched;
        }
        ++i;
        if (matched == m)
            return i - m;
    }
    return std::nullopt;
}

} // namespace

std::optional<qsizetype> findText(QStringView text, QStringView needle, qsizetype from,
                                  bool matchCase)
{
    from = std::max<qsizetype>(from, 0);
    if (from >= text.size())
        return std::nullopt;
    if (needle.isEmpty())
        return from;
    if (needle.size() > text.size() - from)
        return std::nullopt;
    return matchCase ? search<false>(text, needle, from) : search<true>(text, needle, from);
}
