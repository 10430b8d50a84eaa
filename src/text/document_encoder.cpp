#include "text/document_encoder.h"

#include "text/declared_charset.h"
#include "text/document_codec.h"
#include "text/stray_bytes.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The most bytes a character becomes: a line break as CR LF in UTF-16.
constexpr qsizetype MaxBytesPerCharacter = 4;
// Bytes that an encoding may write beyond what it keeps: the last block of plain characters.
constexpr qsizetype Overrun = 16;
constexpr qsizetype PartBytes =
    (DocumentEncoder::ChunkCharacters + 1) * MaxBytesPerCharacter + Overrun;

// Copies the characters at the start of [p, end) that are ASCII and no line break to out, one
// byte each; how many. out has room for what the rest of the run may take, and the block copy
// may write past what it keeps.
qsizetype copyPlainAscii(char *out, const char16_t *p, const char16_t *end)
{
    const char16_t *const start = p;
#if defined(__SSE2__)
    const __m128i nonAscii = _mm_set1_epi16(short(0xFF80));
    const __m128i lineFeed = _mm_set1_epi16(u'\n');
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(a, b));
        const __m128i plainA = _mm_andnot_si128(_mm_cmpeq_epi16(a, lineFeed),
                                                _mm_cmpeq_epi16(_mm_and_si128(a, nonAscii), zero));
        const __m128i plainB = _mm_andnot_si128(_mm_cmpeq_epi16(b, lineFeed),
                                                _mm_cmpeq_epi16(_mm_and_si128(b, nonAscii), zero));
        const unsigned plain = unsigned(_mm_movemask_epi8(_mm_packs_epi16(plainA, plainB)));
        if (plain != 0xFFFF) {
            const int n = __builtin_ctz(~plain);
            return p + n - start;
        }
        p += 16;
        out += 16;
    }
#endif
    while (p < end && *p < 0x80 && *p != u'\n')
        *out++ = char(*p++);
    return p - start;
}

// Where the bytes go, and the bytes of each line ending in the encoding.
struct Target
{
    char *out;
    // By LineEnding: CR LF, LF, CR; at most four bytes each.
    char endings[3][4];
    qsizetype endingSizes[3];
    LineEnding ending;
    const LineIndex *breaks;
    qsizetype nextBreak = 0;

    void putEnding(LineEnding kind)
    {
        std::memcpy(out, endings[int(kind)], 4);
        out += endingSizes[int(kind)];
    }
    void putEnding()
    {
        putEnding(breaks && nextBreak < breaks->count() ? breaks->ending(nextBreak++) : ending);
    }
};

// Each encoding writes [p, end) at target.out and gives nullptr, or the first character it
// cannot hold. A run never ends between the two halves of a surrogate pair but at the end of
// the text.

const char16_t *putUtf8(Target &target, const char16_t *p, const char16_t *end)
{
    char *out = target.out;
    const auto put = [&out](unsigned value) { *out++ = static_cast<char>(value); };
    while (p < end) {
        const qsizetype plain = copyPlainAscii(out, p, end);
        p += plain;
        out += plain;
        if (p == end)
            break;
        const char16_t c = *p++;
        if (c == u'\n') {
            target.out = out;
            target.putEnding();
            out = target.out;
        } else if (c < 0x800) {
            put(0xC0 | (c >> 6));
            put(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
            const char32_t code = QChar::surrogateToUcs4(c, *p++);
            put(0xF0 | (code >> 18));
            put(0x80 | ((code >> 12) & 0x3F));
            put(0x80 | ((code >> 6) & 0x3F));
            put(0x80 | (code & 0x3F));
        } else if (isStrayByteStandIn(c)) {
            // A byte of the file that was no UTF-8, given back as it was.
            put(strayByteOf(c));
        } else if (QChar::isSurrogate(c)) {
            target.out = out;
            return p - 1;
        } else {
            put(0xE0 | (c >> 12));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        }
    }
    target.out = out;
    return nullptr;
}

const char16_t *putWindows1252(Target &target, const char16_t *p, const char16_t *end)
{
    while (p < end) {
        const qsizetype plain = copyPlainAscii(target.out, p, end);
        p += plain;
        target.out += plain;
        if (p == end)
            break;
        if (*p == u'\n') {
            target.putEnding();
            ++p;
            continue;
        }
        const int byte = windows1252Byte(*p);
        if (byte < 0)
            return p;
        *target.out++ = static_cast<char>(byte);
        ++p;
    }
    return nullptr;
}

template <bool BigEndian>
const char16_t *putUtf16(Target &target, const char16_t *p, const char16_t *end)
{
    char *out = target.out;
    for (; p < end; ++p) {
        const char16_t c = *p;
        if (c == u'\n') {
            target.out = out;
            target.putEnding();
            out = target.out;
            continue;
        }
        // Every code unit as it stands, a lone surrogate too.
        out[BigEndian ? 1 : 0] = static_cast<char>(c & 0xFF);
        out[BigEndian ? 0 : 1] = static_cast<char>(c >> 8);
        out += 2;
    }
    target.out = out;
    return nullptr;
}

using PutRun = const char16_t *(*)(Target &, const char16_t *, const char16_t *);

struct Encoding
{
    PutRun put;
    QByteArrayView byteOrderMark;
    int unitBytes; // of CR and LF
    bool bigEndian;
};

Encoding encodingOf(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return {putUtf8, {}, 1, false};
    case TextEncoding::Utf8WithBom:
        return {putUtf8, "\xEF\xBB\xBF", 1, false};
    case TextEncoding::Windows1252:
        return {putWindows1252, {}, 1, false};
    case TextEncoding::Utf16LE:
        return {putUtf16<false>, "\xFF\xFE", 2, false};
    case TextEncoding::Utf16BE:
        return {putUtf16<true>, "\xFE\xFF", 2, true};
    case TextEncoding::Declared: // encoded by the toolkit
    case TextEncoding::Count:
        break;
    }
    return {putUtf8, {}, 1, false};
}

} // namespace

DocumentEncoder::DocumentEncoder(const DocumentFormat &format, const LineIndex *breaks,
                                 qsizetype textLength)
    : format_(format), breaks_(breaks),
      partBytes_(std::min(
          PartBytes, (std::max<qsizetype>(textLength, 0) + 1) * MaxBytesPerCharacter + Overrun)),
      part_(new char[partBytes_])
{
}

DocumentEncoder::~DocumentEncoder() = default;

bool DocumentEncoder::encode(TextPieces text, const EncodedPartSink &put, ContentHasher *textHash)
{
    // A set the page names for itself goes through the toolkit's converters.
    if (format_.encoding == TextEncoding::Declared)
        return encodeDeclared(text, format_, breaks_, put, &unencodableAt_, textHash);
    const Encoding encoding = encodingOf(format_.encoding);
    Target target{part_.get(), {}, {}, format_.lineEnding, breaks_};
    static constexpr const char *Endings[3] = {"\r\n", "\n", "\r"};
    for (int kind = 0; kind < 3; ++kind) {
        char *to = target.endings[kind];
        std::memset(to, 0, 4);
        for (const char *c = Endings[kind]; *c; ++c) {
            if (encoding.unitBytes == 2 && encoding.bigEndian)
                ++to;
            *to = *c;
            to += encoding.unitBytes == 2 && !encoding.bigEndian ? 2 : 1;
        }
        target.endingSizes[kind] = qsizetype(std::strlen(Endings[kind])) * encoding.unitBytes;
    }
    unencodableAt_ = -1;
    char *const start = part_.get();
    // Hands on what the part holds when less than need bytes are left in it.
    const auto room = [&](qsizetype need) {
        if (partBytes_ - (target.out - start) >= need)
            return true;
        const QByteArrayView part(start, target.out - start);
        target.out = start;
        return put(part);
    };
    if (!encoding.byteOrderMark.isEmpty()) {
        std::memcpy(target.out, encoding.byteOrderMark.data(), encoding.byteOrderMark.size());
        target.out += encoding.byteOrderMark.size();
    }

    // A run of characters whose first one lies at position; false where it stopped.
    const auto putRun = [&](const char16_t *from, const char16_t *to, qsizetype position) {
        if (!room((to - from) * MaxBytesPerCharacter + Overrun))
            return false;
        if (textHash)
            textHash->add(QStringView(from, to));
        if (const char16_t *bad = encoding.put(target, from, to)) {
            unencodableAt_ = position + (bad - from);
            return false;
        }
        return true;
    };
    qsizetype position = 0;
    // The high surrogate that ended the piece before, waiting for the low half of its pair.
    char16_t held = 0;
    char16_t last = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char16_t *p = text[index].utf16();
        const char16_t *const end = p + text[index].size();
        if (p == end)
            continue;
        last = end[-1];
        if (held) {
            const char16_t pair[2] = {held, *p};
            const bool joined = QChar::isLowSurrogate(*p);
            if (!putRun(pair, pair + (joined ? 2 : 1), position - 1))
                return false;
            held = 0;
            if (joined) {
                ++p;
                ++position;
            }
        }
        while (p < end) {
            const char16_t *stop = p + std::min<qsizetype>(ChunkCharacters, end - p);
            // A pair goes whole into one run: its low half is taken along, or, at the end of
            // the piece, the high half waits for the next piece.
            if (QChar::isHighSurrogate(stop[-1])) {
                if (stop < end)
                    ++stop;
                else if (index + 1 < text.size())
                    held = *--stop;
            }
            if (!putRun(p, stop, position))
                return false;
            position += stop - p;
            p = held ? end : stop;
        }
        if (held)
            ++position;
    }
    if (held && !putRun(&held, &held + 1, position - 1))
        return false;
    if (format_.finalLineBreak && last != u'\n') {
        if (!room(MaxBytesPerCharacter))
            return false;
        target.putEnding(format_.lineEnding);
    }
    return target.out == start || put(QByteArrayView(start, target.out - start));
}
