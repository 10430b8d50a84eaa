// Document files: any bytes decode, and what the editor holds is written back as the file was.
//
// Input: the bytes of a document file. The same bytes, read as UTF-16 code units, also serve as
// an editor text to encode, so that characters and lone surrogates no file decodes to are
// written too.
//
// Properties:
// - a file with at most one kind of line break (CR LF, LF or CR) comes back byte for byte,
//   whatever it holds: UTF-16 with a byte-order mark, UTF-8 with stray bytes, any other bytes
//   as Windows-1252;
// - a file with mixed kinds comes back with the most frequent kind, and reading what was
//   written gives the same text and format again: decode(encode(decode(x))) == decode(x)
//   (unless the shorter file then reads as UTF-16);
// - the text of a decoded file is always encodable in its own format, and holds one "\n" for
//   every line break of the file and no CR;
// - encoding any text in any format either fails at the first character the encoding cannot
//   hold, with no bytes, or gives bytes that read back as that text (plus the final line
//   break the format asks for); bytes that read in another encoding (Windows-1252 or stray
//   bytes that happen to form UTF-8 or a UTF-16 byte-order mark) still come back when saved.
#include "fuzz_support.h"
#include "text/document_codec.h"
#include "text/stray_bytes.h"
#include "text/utf16_text.h"

#include <algorithm>
#include <bitset>

namespace {

struct LineBreaks
{
    qsizetype crLf = 0, lf = 0, cr = 0;

    qsizetype total() const { return crLf + lf + cr; }
    int kinds() const { return (crLf > 0) + (lf > 0) + (cr > 0); }
};

LineBreaks lineBreaksOf(QStringView units)
{
    LineBreaks breaks;
    for (qsizetype i = 0; i < units.size(); ++i) {
        if (units[i] == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n') {
            ++breaks.crLf;
            ++i;
        } else if (units[i] == u'\r') {
            ++breaks.cr;
        } else if (units[i] == u'\n') {
            ++breaks.lf;
        }
    }
    return breaks;
}

bool isUtf16(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
}

// The line breaks of a file read in encoding: counted on the bytes, since CR and LF are the
// same bytes in UTF-8 and Windows-1252, and on the code units in UTF-16.
LineBreaks lineBreaksOf(QByteArrayView bytes, TextEncoding encoding)
{
    if (isUtf16(encoding))
        return lineBreaksOf(*decodeUtf16(bytes.sliced(2), encoding == TextEncoding::Utf16BE));
    return lineBreaksOf(QString::fromLatin1(bytes));
}

// The 256 characters Windows-1252 bytes stand for (the table itself is checked against the
// toolkit's converter in the unit tests).
bool inWindows1252(QChar c)
{
    static const std::bitset<0x10000> set = [] {
        std::bitset<0x10000> bits;
        for (int b = 0; b < 256; ++b)
            bits.set(windows1252Char(static_cast<unsigned char>(b)));
        return bits;
    }();
    return set.test(c.unicode());
}

bool isLoneSurrogateAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

// UTF-16 holds every code unit; UTF-8 all but a lone surrogate that stands for no stray byte.
qsizetype firstUnencodable(QStringView text, TextEncoding encoding)
{
    for (qsizetype i = 0; i < text.size() && !isUtf16(encoding); ++i) {
        if (encoding == TextEncoding::Windows1252
                ? !inWindows1252(text[i])
                : isLoneSurrogateAt(text, i) && !isStrayByteStandIn(text[i].unicode()))
            return i;
    }
    return -1;
}

bool holdsStandIn(QStringView text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return isStrayByteStandIn(c.unicode()); });
}

void checkFile(QByteArrayView bytes)
{
    const DecodedDocument document = decodeDocument(bytes);
    const LineBreaks breaks = lineBreaksOf(bytes, document.format.encoding);
    FUZZ_CHECK(!document.text.contains(u'\r'));
    FUZZ_CHECK(document.text.count(u'\n') == breaks.total());
    FUZZ_CHECK(document.format.finalLineBreak == document.text.endsWith(u'\n'));

    const EncodedDocument encoded = encodeDocument(document.text, document.format);
    FUZZ_CHECK(encoded.ok());
    if (breaks.kinds() <= 1)
        FUZZ_CHECK(encoded.bytes == bytes);

    // A mixed file written with one kind of line break can change length so that bytes read
    // as Windows-1252 begin with a UTF-16 byte-order mark and have an even length.
    const DecodedDocument again = decodeDocument(encoded.bytes);
    if (breaks.kinds() > 1 && again.format.encoding != document.format.encoding)
        return;
    FUZZ_CHECK(again.text == document.text);
    FUZZ_CHECK(again.format == document.format);
}

void checkText(QStringView text, const DocumentFormat &format)
{
    const EncodedDocument encoded = encodeDocument(text, format);
    FUZZ_CHECK(encoded.unencodableAt == firstUnencodable(text, format.encoding));
    if (!encoded.ok()) {
        FUZZ_CHECK(encoded.bytes.isEmpty());
        return;
    }
    // The editor's text has "\n" line breaks only; a CR in it would read back as a break.
    if (text.contains(u'\r'))
        return;

    QString expected = text.toString();
    if (format.finalLineBreak && !text.endsWith(u'\n'))
        expected += u'\n';
    const DecodedDocument read = decodeDocument(encoded.bytes);
    if (lineBreaksOf(encoded.bytes, read.format.encoding).kinds() <= 1)
        FUZZ_CHECK(encodeDocument(read.text, read.format).bytes == encoded.bytes);
    // Stray bytes may happen to form UTF-8 sequences, a UTF-16 byte-order mark, or so few
    // sequences that they read as Windows-1252; Windows-1252 bytes may happen to be UTF-8 or
    // UTF-16. Either way the bytes come back, as checked above.
    const bool utf8 =
        format.encoding == TextEncoding::Utf8 || format.encoding == TextEncoding::Utf8WithBom;
    if ((utf8 && holdsStandIn(text)) || (format.encoding == TextEncoding::Windows1252 &&
                                         read.format.encoding != TextEncoding::Windows1252))
        return;

    TextEncoding readAs = format.encoding;
    QStringView wanted = expected;
    // A text that begins with U+FEFF is a file that begins with a byte-order mark.
    if (format.encoding == TextEncoding::Utf8 && expected.startsWith(u'\uFEFF')) {
        readAs = TextEncoding::Utf8WithBom;
        wanted = wanted.sliced(1);
    }
    FUZZ_CHECK(read.format.encoding == readAs);
    FUZZ_CHECK(read.text == wanted);
    if (expected.contains(u'\n'))
        FUZZ_CHECK(read.format.lineEnding == format.lineEnding);
    FUZZ_CHECK(read.format.finalLineBreak == expected.endsWith(u'\n'));
}

void checkTextInEveryFormat(QStringView text)
{
    for (const TextEncoding encoding :
         {TextEncoding::Utf8, TextEncoding::Utf8WithBom, TextEncoding::Windows1252,
          TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        for (const LineEnding ending : {LineEnding::CrLf, LineEnding::Lf, LineEnding::Cr}) {
            for (const bool finalLineBreak : {false, true})
                checkText(text, DocumentFormat{encoding, ending, finalLineBreak});
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const FuzzInput input(data, size);
    checkFile(input.rest());
    checkTextInEveryFormat(decodeDocument(input.rest()).text);
    checkTextInEveryFormat(input.restAsUtf16());
    return 0;
}
