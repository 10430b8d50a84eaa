// The find step: the position found is the first match at or after the start, compared with a
// plain search over texts lowered one character at a time.
//
// Input: a flags byte (bit 0: match case; bit 1: the needle is a piece of the text; bit 2:
// that piece upper-cased, bit 3: lower-cased, one unit at a time), the start as a signed
// 16-bit number, the needle's length in units, the offset of the piece (16 bits), then the
// text as UTF-16 units, lone surrogates included. Without bit 1 the needle is the first units
// of that text and the text the rest.
//
// Properties: findText gives exactly what the reference gives: nothing when the start lies
// outside the text, the start itself for an empty needle, else the first position at or after
// the start where the needle's units equal the text's, both lowered (QChar::toLower of each
// character, a surrogate pair as one) unless case matters. So a result is a real match at or
// after the start, and none is missed.
#include "fuzz_support.h"
#include "search/find_step.h"

#include <algorithm>

namespace {

// Each character lowered on its own; lowering never leaves a plane, so units keep their places.
QString loweredByCharacter(QStringView text)
{
    QString lowered(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t lower = QChar::toLower(QChar::surrogateToUcs4(c, text[i + 1]));
            FUZZ_CHECK(QChar::requiresSurrogates(lower));
            lowered[i] = QChar(QChar::highSurrogate(lower));
            lowered[++i] = QChar(QChar::lowSurrogate(lower));
        } else {
            lowered[i] = QChar(char16_t(QChar::toLower(char32_t(c.unicode()))));
        }
    }
    return lowered;
}

std::optional<qsizetype> referenceFind(QStringView text, QStringView needle, qsizetype from,
                                       bool matchCase)
{
    from = std::max<qsizetype>(from, 0);
    if (from >= text.size())
        return std::nullopt;
    if (needle.isEmpty())
        return from;
    const QString foldedText = matchCase ? text.toString() : loweredByCharacter(text);
    const QString foldedNeedle = matchCase ? needle.toString() : loweredByCharacter(needle);
    for (qsizetype at = from; at + needle.size() <= text.size(); ++at) {
        if (QStringView(foldedText).sliced(at, needle.size()) == foldedNeedle)
            return at;
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t flags = input.byte();
    const qsizetype from = std::int16_t(input.word());
    const qsizetype needleLength = input.byte();
    const qsizetype pieceAt = input.word();
    const bool matchCase = flags & 1;
    QString text = input.restAsUtf16();

    QString needle;
    if (flags & 2) {
        needle = text.mid(std::min(pieceAt, text.size()), needleLength);
        for (QChar &c : needle) {
            if (flags & 4)
                c = c.toUpper();
            else if (flags & 8)
                c = c.toLower();
        }
    } else {
        needle = text.first(std::min(needleLength, text.size()));
        text.remove(0, needle.size());
    }

    const std::optional<qsizetype> found = findText(text, needle, from, matchCase);
    FUZZ_CHECK(found == referenceFind(text, needle, from, matchCase));
    if (found)
        FUZZ_CHECK(*found >= from && *found + needle.size() <= text.size());
    return 0;
}
