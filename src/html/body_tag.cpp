#include "html/body_tag.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr QStringView BodyOpen = u"<BODY";
constexpr QStringView HeadClose = u"</HEAD";
constexpr QStringView CommentOpen = u"<!--";

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// HTML names compare in ASCII letter case only, so no other character stands in for a letter.
bool equalsIgnoringCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i].unicode()) != asciiLower(b[i].unicode()))
            return false;
    }
    return true;
}

// The first needle in the text, letters in either case; a page is never copied or lower-cased.
// Tags begin with "<", which a page holds every few characters, so places are picked by the
// needle's first three units together before the rest is compared.
qsizetype indexOfTag(QStringView text, QStringView needle)
{
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
    const qsizetype m = needle.size();
    const auto matchesAt = [&](qsizetype at) {
        return equalsIgnoringCase(QStringView(data + at, m), needle);
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight places at a time. A letter's unit with bit 0x20 set is its lower case, and no
    // other unit gives that, so one OR makes the comparison exact for either case.
    const int k = int(std::min<qsizetype>(m, 3));
    __m128i want[3];
    __m128i fold[3];
    for (int j = 0; j < k; ++j) {
        const char16_t c = asciiLower(needle[j].unicode());
        want[j] = _mm_set1_epi16(short(c));
        fold[j] = _mm_set1_epi16(c >= u'a' && c <= u'z' ? 0x20 : 0);
    }
    for (; k > 0 && i + 8 + (k - 1) <= n; i += 8) {
        __m128i hits = _mm_set1_epi16(-1);
        for (int j = 0; j < k; ++j) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + j));
            hits = _mm_and_si128(hits, _mm_cmpeq_epi16(_mm_or_si128(units, fold[j]), want[j]));
        }
        // The mask has two bits per place; one of them is kept.
        for (unsigned mask = unsigned(_mm_movemask_epi8(hits)) & 0x5555u; mask != 0;
             mask &= mask - 1) {
            const qsizetype at = i + std::countr_zero(mask) / 2;
            if (at + m <= n && matchesAt(at))
                return at;
        }
    }
#endif
    for (; i + m <= n; ++i) {
        if (matchesAt(i))
            return i;
    }
    return -1;
}

// What may follow "<BODY" in the tag itself: "<BODYGUARD" is another element.
bool endsBodyName(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'>' || c == u'/';
}

// Where the comment whose text begins at from ends, as a browser reads it: at "-->" or "--!>"
// ("<!-->" and "<!--->" are whole already); the text's end when it is never closed.
qsizetype commentEnd(QStringView text, qsizetype from)
{
    const auto at = [&](qsizetype i) { return i < text.size() ? text[i].unicode() : u'\0'; };
    if (at(from) == u'>')
        return from + 1;
    if (at(from) == u'-' && at(from + 1) == u'>')
        return from + 2;
    for (qsizetype i = from;;) {
        const qsizetype dashes = text.indexOf(u"--", i);
        if (dashes < 0)
            return text.size();
        qsizetype end = dashes + 2;
        while (at(end) == u'-')
            ++end;
        if (at(end) == u'>')
            return end + 1;
        if (at(end) == u'!' && at(end + 1) == u'>')
            return end + 2;
        i = end;
    }
}

// The first "<BODY" (letters in either case) or "<!--" at or after from, or -1: the BODY
// search passes over the page once, as the search for a tag alone does.
qsizetype nextBodyOrComment(QStringView text, qsizetype from)
{
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
    const auto matchesAt = [&](qsizetype at) {
        return (at + BodyOpen.size() <= n &&
                equalsIgnoringCase(QStringView(data + at, BodyOpen.size()), BodyOpen)) ||
               (at + CommentOpen.size() <= n &&
                QStringView(data + at, CommentOpen.size()) == CommentOpen);
    };
    qsizetype i = from;
#if defined(__SSE2__)
    // "<bo", "<BO" or "<!-" in the first three units, eight places at a time, as above: '!'
    // and '-' have the bit that makes a letter lower case already.
    const __m128i less = _mm_set1_epi16(short(u'<'));
    const __m128i letterCase = _mm_set1_epi16(0x20);
    const __m128i b = _mm_set1_epi16(short(u'b')), bang = _mm_set1_epi16(short(u'!'));
    const __m128i o = _mm_set1_epi16(short(u'o')), dash = _mm_set1_epi16(short(u'-'));
    const auto load = [&](qsizetype at) {
        return _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at)),
                            letterCase);
    };
    for (; i + 8 + 2 <= n; i += 8) {
        const __m128i second = load(i + 1);
        const __m128i opens = _mm_and_si128(
            _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i)), less),
            _mm_or_si128(_mm_cmpeq_epi16(second, b), _mm_cmpeq_epi16(second, bang)));
        if (_mm_movemask_epi8(opens) == 0)
            continue;
        const __m128i third = load(i + 2);
        const __m128i hits = _mm_and_si128(
            opens, _mm_or_si128(_mm_cmpeq_epi16(third, o), _mm_cmpeq_epi16(third, dash)));
        for (unsigned mask = unsigned(_mm_movemask_epi8(hits)) & 0x5555u; mask != 0;
             mask &= mask - 1) {
            const qsizetype at = i + std::countr_zero(mask) / 2;
            if (matchesAt(at))
                return at;
        }
    }
#endif
    for (; i < n; ++i) {
        if (data[i] == u'<' && matchesAt(i))
            return i;
    }
    return -1;
}

// One attribute of a tag; positions in the whole text. The value excludes its quotes.
struct Attribute
{
    qsizetype nameStart = 0;
    qsizetype nameEnd = 0;
    bool hasValue = false;
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
};

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// The first attribute of the tag with the given name, read the way a browser reads attributes:
// a name, optionally "=" and a quoted or unquoted value. So a name inside another name or inside
// a value (a file name holding "#", a VLINK when LINK is asked for) is never taken for it.
std::optional<Attribute> findAttribute(QStringView text, const BodyTag &tag, QStringView name)
{
    const qsizetype end = tag.end;
    qsizetype p = tag.start + BodyOpen.size();
    // The rest of the element name ("<BODYX") is no attribute.
    while (p < end && !text[p].isSpace())
        ++p;
    const auto skipSpace = [&] {
        while (p < end && text[p].isSpace())
            ++p;
    };
    while (true) {
        skipSpace();
        if (p >= end)
            return std::nullopt;
        Attribute attribute;
        attribute.nameStart = p;
        while (p < end && !text[p].isSpace() && text[p] != u'=')
            ++p;
        attribute.nameEnd = p;
        skipSpace();
        if (p < end && text[p] == u'=') {
            ++p;
            skipSpace();
            attribute.hasValue = true;
            if (p < end && isQuote(text[p])) {
                const QChar quote = text[p++];
                attribute.valueStart = p;
                while (p < end && text[p] != quote)
                    ++p;
                attribute.valueEnd = p;
                if (p < end)
                    ++p;
            } else {
                attribute.valueStart = p;
                while (p < end && !text[p].isSpace())
                    ++p;
                attribute.valueEnd = p;
            }
        }
        const QStringView found =
            text.sliced(attribute.nameStart, attribute.nameEnd - attribute.nameStart);
        if (equalsIgnoringCase(found, name))
            return attribute;
    }
}

// The digits of a "#" value: after the "#", up to a quote, a white-space character or the end
// of the value. Nothing when the value does not begin with "#".
std::optional<std::pair<qsizetype, qsizetype>> colorDigits(QStringView text,
                                                           const Attribute &attribute)
{
    if (!attribute.hasValue || attribute.valueStart >= attribute.valueEnd ||
        text[attribute.valueStart] != u'#')
        return std::nullopt;
    const qsizetype start = attribute.valueStart + 1;
    qsizetype end = start;
    while (end < attribute.valueEnd && !isQuote(text[end]) && !text[end].isSpace())
        ++end;
    return std::pair{start, end};
}

} // namespace

std::optional<BodyTag> FindBodyTag(QStringView text)
{
    for (qsizetype from = 0;;) {
        const qsizetype at = nextBodyOrComment(text, from);
        if (at < 0)
            return std::nullopt;
        if (text[at + 1] == u'!') {
            from = commentEnd(text, at + CommentOpen.size());
            continue;
        }
        const qsizetype afterOpen = at + BodyOpen.size();
        if (afterOpen < text.size() && endsBodyName(text[afterOpen].unicode())) {
            const qsizetype end = text.indexOf(u'>', afterOpen);
            if (end < 0)
                return BodyTag{at, text.size(), false};
            return BodyTag{at, end, true};
        }
        from = at + 1;
    }
}

QStringView BodyTagText(QStringView text, const BodyTag &tag)
{
    return text.sliced(tag.start, tag.end - tag.start + (tag.closed ? 1 : 0));
}

std::optional<ColorValue> ReadBodyColor(QStringView text, QStringView name)
{
    const std::optional<BodyTag> tag = FindBodyTag(text);
    if (!tag)
        return std::nullopt;
    const std::optional<Attribute> attribute = findAttribute(text, *tag, name);
    if (!attribute)
        return std::nullopt;
    const auto digits = colorDigits(text, *attribute);
    if (!digits)
        return std::nullopt;
    return ParseHtmlColor(text.sliced(digits->first, digits->second - digits->first));
}

std::optional<TextEdit> WriteBodyColor(QStringView text, QStringView name, ColorValue color)
{
    const std::optional<BodyTag> tag = FindBodyTag(text);
    if (!tag)
        return std::nullopt;
    const QString digits = FormatHtmlColor(color);
    const std::optional<Attribute> attribute = findAttribute(text, *tag, name);
    if (!attribute) {
        return TextEdit{tag->start + BodyOpen.size(), 0,
                        u' ' + name.toString() + QStringLiteral(" =\"#") + digits + u'"'};
    }
    if (const auto old = colorDigits(text, *attribute))
        return TextEdit{old->first, old->second - old->first, digits};
    if (!attribute->hasValue)
        return TextEdit{attribute->nameEnd, 0, QStringLiteral("=\"#") + digits + u'"'};
    // A value of another kind (a colour name, an empty value) gives way to the colour; the
    // quotes around it stay.
    return TextEdit{attribute->valueStart, attribute->valueEnd - attribute->valueStart,
                    u'#' + digits};
}

qsizetype FindHeadEnd(QStringView text)
{
    const qsizetype head = indexOfTag(text, HeadClose);
    if (head < 0)
        return 0;
    const qsizetype close = text.indexOf(u'>', head);
    return close < 0 ? 0 : close + 1;
}
