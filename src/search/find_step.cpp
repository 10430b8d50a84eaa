#include "search/find_step.h"

#include <QChar>
#include <QVarLengthArray>
#include <algorithm>
#include <utility>
#include <vector>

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

// The first index at or after from whose unit is one of units; text.size() when there is none.
qsizetype scanForAny(QStringView text, qsizetype from, const Units &units)
{
    const qsizetype n = text.size();
    if (units.size() == 1) {
        const qsizetype at = text.indexOf(QChar(units[0]), from);
        return at < 0 ? n : at;
    }
    const char16_t *data = text.utf16();
    qsizetype i = from;
    if (units.size() == 2 || units.size() == 3) {
        const char16_t a = units[0], b = units[1], c = units[units.size() - 1];
        // A whole block is tested without a branch, which the compiler turns into vector code.
        constexpr qsizetype Block = 32;
        for (; i + Block <= n; i += Block) {
            bool hit = false;
            for (qsizetype j = 0; j < Block; ++j) {
                const char16_t u = data[i + j];
                hit |= (u == a) | (u == b) | (u == c);
            }
            if (hit)
                break;
        }
    }
    for (; i < n; ++i) {
        if (std::find(units.begin(), units.end(), data[i]) != units.end())
            return i;
    }
    return n;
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
