#include "text/document_codec.h"

#include "text/line_endings.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Bytes 0x80 to 0x9F of Windows-1252. The five unassigned bytes (81, 8D, 8F, 90, 9D) map to
// the C1 controls of the same value, so that any file decodes and encodes back unchanged.
constexpr char16_t HighCharacters[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char Bom[] = "\xEF\xBB\xBF";

// Decodes bytes as Windows-1252 into out, one character a byte; bytes may lie in the memory
// out writes to, at least as far from its start as they are long.
QChar *decodeWindows1252InPlace(QChar *out, QByteArrayView bytes)
{
    const char *in = bytes.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char byte = in[i];
        *out++ = QChar(windows1252Char(static_cast<unsigned char>(byte)));
    }
    return out;
}

// The Windows-1252 byte of c, or -1 when the set has none.
int windows1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (HighCharacters[i] == c)
            return 0x80 + i;
    }
    return -1;
}

QByteArrayView endingBytes(LineEnding ending);

// The end of the bytes written so far, and the line ending each "\n" of the text becomes: a page
// is encoded once, straight into the bytes of its file.
struct EncodingTarget
{
    char *out;
    QByteArrayView ending;
    // Each line's own ending, in the order of the text's "\n"; the ending above where none.
    const LineIndex *breaks = nullptr;
    qsizetype nextBreak = 0;

    void put(QByteArrayView bytes)
    {
        std::memcpy(out, bytes.data(), bytes.size());
        out += bytes.size();
    }
    void putEnding()
    {
        put(breaks && nextBreak < breaks->count() ? endingBytes(breaks->ending(nextBreak++))
                                                  : ending);
    }
};

// Writes text as Windows-1252; false, with at set, at the first character the set lacks.
bool putWindows1252(EncodingTarget &target, QStringView text, qsizetype *at)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\n') {
            target.putEnding();
            continue;
        }
        const int byte = windows1252Byte(c);
        if (byte < 0) {
            *at = i;
            return false;
        }
        *target.out++ = static_cast<char>(byte);
    }
    return true;
}

// Position of the first surrogate that is not part of a pair, or -1.
qsizetype loneSurrogateAt(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return i;
    }
    return -1;
}

// Writes text as UTF-8, line by line; false, with at set, at a surrogate without its pair,
// which the encoder would write as a replacement character.
bool putUtf8(EncodingTarget &target, QStringView text, qsizetype *at)
{
    // Stateless: a high surrogate at the end of one line must not pair with a low one at the
    // start of the next.
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    qsizetype from = 0;
    for (;;) {
        const qsizetype lf = text.indexOf(u'\n', from);
        target.out = encoder.appendToBuffer(target.out,
                                            text.sliced(from, (lf < 0 ? text.size() : lf) - from));
        if (lf < 0)
            break;
        target.putEnding();
        from = lf + 1;
    }
    if (!encoder.hasError())
        return true;
    *at = loneSurrogateAt(text);
    return false;
}

QByteArrayView endingBytes(LineEnding ending)
{
    return ending == LineEnding::CrLf ? "\r\n" : ending == LineEnding::Lf ? "\n" : "\r";
}

// Room for edits that a page's memory gets beyond its text from the start.
qsizetype roomForEdits(qsizetype byteCount)
{
    return 4096 + byteCount / 64;
}

// Decodes valid UTF-8 (bytes, which may lie in the memory that out writes to, but at least
// as far from its start as they are long) into out. A piece at a time is copied aside
// first, so the decoder never reads what it has just written; an output of at most two bytes
// a byte read never reaches the bytes not yet read.
QChar *decodeUtf8InPlace(QChar *out, QByteArrayView bytes)
{
    constexpr qsizetype Piece = 64 * 1024;
    std::unique_ptr<char[]> piece(new char[Piece]);
    // Stateless: any piece ends at the end of a sequence; a byte-order mark is a character.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    for (qsizetype from = 0; from < bytes.size();) {
        qsizetype end = std::min(from + Piece, bytes.size());
        while (end < bytes.size() && (uchar(bytes[end]) & 0xC0) == 0x80)
            --end;
        std::memcpy(piece.get(), bytes.data() + from, std::size_t(end - from));
        out = decoder.appendToBuffer(out, QByteArrayView(piece.get(), end - from));
        from = end;
    }
    return out;
}

} // namespace

char16_t windows1252Char(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? HighCharacters[byte - 0x80] : char16_t(byte);
}

DocumentMemory::DocumentMemory(qsizetype byteCount)
    : storage_(byteCount + roomForEdits(byteCount), Qt::Uninitialized), byteCount_(byteCount)
{
}

char *DocumentMemory::bytes()
{
    return reinterpret_cast<char *>(storage_.data()) + 2 * storage_.size() - byteCount_;
}

DecodedDocument decodeDocument(DocumentMemory memory, qsizetype bytesRead)
{
    const QByteArrayView bytes(memory.bytes(), std::min(bytesRead, memory.byteCount()));
    DecodedDocument document;
    document.text = std::move(memory.storage_);
    QByteArrayView body = bytes;
    document.format.encoding = TextEncoding::Utf8;
    if (body.startsWith(QByteArrayView(Bom))) {
        body = body.sliced(3);
        document.format.encoding = TextEncoding::Utf8WithBom;
    }
    // Checked whole before any of it is decoded: decoding writes over the bytes. An
    // incomplete sequence at the very end is invalid too.
    QChar *const out = document.text.data();
    QChar *end = nullptr;
    if (body.isValidUtf8()) {
        end = decodeUtf8InPlace(out, body);
    } else {
        end = decodeWindows1252InPlace(out, bytes);
        document.format.encoding = TextEncoding::Windows1252;
    }
    // Shortened, not reallocated: what lies beyond the text stays room for edits.
    document.text.resize(end - out);
    SplitLineEndings split = splitLineEndings(document.text);
    document.breaks = std::move(split.breaks);
    document.format.lineEnding = split.mainEnding;
    document.format.finalLineBreak = document.text.endsWith(u'\n');
    return document;
}

DecodedDocument decodeDocument(QByteArrayView bytes)
{
    DocumentMemory memory(bytes.size());
    if (!bytes.isEmpty())
        std::memcpy(memory.bytes(), bytes.data(), std::size_t(bytes.size()));
    return decodeDocument(std::move(memory), bytes.size());
}

EncodedDocument encodeDocument(QStringView text, const DocumentFormat &format,
                               const LineIndex *breaks)
{
    const bool withBom = format.encoding == TextEncoding::Utf8WithBom;
    const bool windows1252 = format.encoding == TextEncoding::Windows1252;
    const bool addFinal = format.finalLineBreak && !text.endsWith(u'\n');
    const QByteArrayView ending = endingBytes(format.lineEnding);
    // Room for the longest encoding; a mostly ASCII page in UTF-8 uses a third of it, and the
    // rest is never touched.
    const qsizetype textBreaks = text.count(u'\n');
    const qsizetype room = (withBom ? 3 : 0) + (text.size() - textBreaks) * (windows1252 ? 1 : 3) +
                           (textBreaks + (addFinal ? 1 : 0)) * 2;
    QByteArray bytes(room, Qt::Uninitialized);
    EncodingTarget target{bytes.data(), ending, breaks};
    if (withBom)
        target.put(Bom);
    qsizetype at = -1;
    if (!(windows1252 ? putWindows1252(target, text, &at) : putUtf8(target, text, &at)))
        return {QByteArray(), at};
    if (addFinal)
        target.put(ending);
    bytes.truncate(target.out - bytes.constData());
    return {bytes, -1};
}
