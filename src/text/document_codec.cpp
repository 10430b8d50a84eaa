#include "text/document_codec.h"

#include "text/stray_bytes.h"
#include "text/utf16_text.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>

namespace {

// Bytes 0x80 to 0x9F of Windows-1252. The five unassigned bytes (81, 8D, 8F, 90, 9D) map to
// the C1 controls of the same value, so that any file decodes and encodes back unchanged.
constexpr char16_t HighCharacters[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char Bom[] = "\xEF\xBB\xBF";

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char byte : bytes)
        *out++ = windows1252Char(static_cast<unsigned char>(byte));
    return text;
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

// The end of the bytes written so far, and the line ending each "\n" of the text becomes: a page
// is encoded once, straight into the bytes of its file.
struct EncodingTarget
{
    char *out;
    QByteArrayView ending;

    void put(QByteArrayView bytes)
    {
        std::memcpy(out, bytes.data(), bytes.size());
        out += bytes.size();
    }
    void putEnding() { put(ending); }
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

// Writes text line by line, each run between line breaks through putRun (which gives the end
// of what it wrote, or nullptr with at set where it could not go on), each "\n" as the line
// ending.
template <typename PutRun>
bool putLines(EncodingTarget &target, QStringView text, qsizetype *at, PutRun putRun)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype lf = text.indexOf(u'\n', from);
        const QStringView run = text.sliced(from, (lf < 0 ? text.size() : lf) - from);
        qsizetype runAt = -1;
        target.out = putRun(target.out, run, &runAt);
        if (!target.out) {
            *at = from + runAt;
            return false;
        }
        if (lf < 0)
            return true;
        target.putEnding();
        from = lf + 1;
    }
}

// Writes text as UTF-8, line by line; false, with at set, at a surrogate without its pair that
// stands for no stray byte.
bool putUtf8(EncodingTarget &target, QStringView text, qsizetype *at)
{
    char *const start = target.out;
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
    // A lone surrogate: the encoder wrote a replacement character for it. Written again, with
    // the stray bytes a page held put back.
    target.out = start;
    return putLines(target, text, at, putUtf8KeepingStrayBytes);
}

struct LineBreakCounts
{
    qsizetype crLf = 0, lf = 0, cr = 0;
};

// Turns every CR LF and lone CR of text into "\n", in place, counting each kind.
LineBreakCounts toEditorLineBreaks(QString &text)
{
    LineBreakCounts counts;
    const qsizetype firstCr = QStringView(text).indexOf(u'\r');
    if (firstCr < 0) {
        counts.lf = text.count(u'\n');
        return counts;
    }
    counts.lf = QStringView(text).first(firstCr).count(u'\n');
    char16_t *data = reinterpret_cast<char16_t *>(text.data());
    const qsizetype size = text.size();
    qsizetype out = firstCr;
    for (qsizetype in = firstCr; in < size; ++in) {
        const char16_t c = data[in];
        if (c == u'\r') {
            if (in + 1 < size && data[in + 1] == u'\n') {
                ++in;
                ++counts.crLf;
            } else {
                ++counts.cr;
            }
            data[out++] = u'\n';
        } else {
            if (c == u'\n')
                ++counts.lf;
            data[out++] = c;
        }
    }
    text.truncate(out);
    return counts;
}

// The file's own line ending: the most frequent kind, CR LF when it holds none. A file with
// mixed kinds can only be written back with one of them.
LineEnding mainLineEnding(const LineBreakCounts &counts)
{
    if (counts.lf > counts.crLf && counts.lf >= counts.cr)
        return LineEnding::Lf;
    if (counts.cr > counts.crLf && counts.cr > counts.lf)
        return LineEnding::Cr;
    return LineEnding::CrLf;
}

} // namespace

char16_t windows1252Char(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? HighCharacters[byte - 0x80] : char16_t(byte);
}

namespace {

// The text of a file's bytes and the encoding they are in, its line breaks as they stand.
void decodeText(QByteArrayView bytes, DecodedDocument &document)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool bigEndian = bytes.front() == '\xFE';
        if (std::optional<QString> text = decodeUtf16(bytes.sliced(2), bigEndian)) {
            document.text = std::move(*text);
            document.format.encoding = bigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
            return;
        }
    }
    QByteArrayView body = bytes;
    document.format.encoding = TextEncoding::Utf8;
    if (body.startsWith(QByteArrayView(Bom))) {
        body = body.sliced(3);
        document.format.encoding = TextEncoding::Utf8WithBom;
    }
    // Stateless, so that an incomplete sequence at the very end counts as an error instead of
    // being dropped silently; a second byte-order mark after the first stays in the text.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    document.text = decoder.decode(body);
    if (!decoder.hasError())
        return;
    if (isUtf8WithStrayBytes(body)) {
        document.text = decodeUtf8KeepingStrayBytes(body);
    } else {
        document.text = fromWindows1252(bytes);
        document.format.encoding = TextEncoding::Windows1252;
    }
}

} // namespace

DecodedDocument decodeDocument(QByteArrayView bytes)
{
    DecodedDocument document;
    decodeText(bytes, document);
    const LineBreakCounts counts = toEditorLineBreaks(document.text);
    document.format.lineEnding = mainLineEnding(counts);
    document.format.finalLineBreak = document.text.endsWith(u'\n');
    return document;
}

EncodedDocument encodeDocument(QStringView text, const DocumentFormat &format)
{
    const bool withBom = format.encoding == TextEncoding::Utf8WithBom;
    const bool windows1252 = format.encoding == TextEncoding::Windows1252;
    const bool utf16 =
        format.encoding == TextEncoding::Utf16LE || format.encoding == TextEncoding::Utf16BE;
    const bool bigEndian = format.encoding == TextEncoding::Utf16BE;
    const bool addFinal = format.finalLineBreak && !text.endsWith(u'\n');
    QByteArrayView ending = format.lineEnding == LineEnding::CrLf ? "\r\n"
                            : format.lineEnding == LineEnding::Lf ? "\n"
                                                                  : "\r";
    QByteArray utf16Ending;
    if (utf16) {
        // CR and LF are one code unit each.
        for (const char c : ending)
            utf16Ending += bigEndian ? QByteArray(1, '\0') + c : QByteArray(1, c) + '\0';
        ending = utf16Ending;
    }
    // Room for the longest encoding; a mostly ASCII page in UTF-8 uses a third of it, and the
    // rest is never touched.
    const qsizetype textBreaks = text.count(u'\n');
    const qsizetype room = (withBom ? 3
                            : utf16 ? 2
                                    : 0) +
                           (text.size() - textBreaks) * (windows1252 ? 1
                                                         : utf16     ? 2
                                                                     : 3) +
                           (textBreaks + (addFinal ? 1 : 0)) * ending.size();
    QByteArray bytes(room, Qt::Uninitialized);
    EncodingTarget target{bytes.data(), ending};
    if (withBom)
        target.put(Bom);
    if (utf16)
        target.put(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    qsizetype at = -1;
    const bool put = windows1252 ? putWindows1252(target, text, &at)
                     : utf16     ? putLines(target, text, &at,
                                            [bigEndian](char *out, QStringView run, qsizetype *) {
                                            return putUtf16(out, run, bigEndian);
                                        })
                                 : putUtf8(target, text, &at);
    if (!put)
        return {QByteArray(), at};
    if (addFinal)
        target.putEnding();
    bytes.truncate(target.out - bytes.constData());
    return {bytes, -1};
}
