// Document files: any bytes decode, and what the editor holds is written back as the file was.
//
// Input: the bytes of a document file. The same bytes, read as UTF-16 code units, also serve as
// an editor text to encode, so that characters and lone surrogates no file decodes to are
// written too.
//
// Properties:
// - a file with at most one kind of line break (CR LF, LF or CR) comes back byte for byte;
// - a file with mixed kinds comes back with the most frequent kind, and reading what was
//   written gives the same text and format again: decode(encode(decode(x))) == decode(x);
// - the text of a decoded file is always encodable in its own format, and holds one "\n" for
//   every line break of the file and no CR;
// - encoding any text in any format either fails at the first character the encoding cannot
//   hold, with no bytes, or gives bytes that read back as that text (plus the final line
//   break the format asks for).
#include "fuzz_support.h"
#include "text/document_codec.h"

#include <bitset>

namespace {

struct LineBreaks
{
    qsizetype crLf = 0, lf = 0, cr = 0;

    qsizetype total() const { return crLf + lf + cr; }
    int kinds() const { return (crLf > 0) + (lf > 0) + (cr > 0); }
};

// Counted on the bytes: CR and LF are the same bytes in every encoding the codec reads.
LineBreaks lineBreaksOf(QByteArrayView bytes)
{
    LineBreaks breaks;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++breaks.crLf;
            ++i;
        } else if (bytes[i] == '\r') {
            ++breaks.cr;
        } else if (bytes[i] == '\n') {
            ++breaks.lf;
        }
    }
    return breaks;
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

qsizetype firstUnencodable(QStringView text, TextEncoding encoding)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (encoding == TextEncoding::Windows1252 ? !inWindows1252(text[i])
                                                  : isLoneSurrogateAt(text, i))
            return i;
    }
    return -1;
}

void checkFile(QByteArrayView bytes)
{
    const DecodedDocument document = decodeDocument(bytes);
    const LineBreaks breaks = lineBreaksOf(bytes);
    FUZZ_CHECK(!document.text.contains(u'\r'));
    FUZZ_CHECK(document.text.count(u'\n') == breaks.total());
    FUZZ_CHECK(document.format.finalLineBreak == document.text.endsWith(u'\n'));

    const EncodedDocument encoded = encodeDocument(document.text, document.format);
    FUZZ_CHECK(encoded.ok());
    if (breaks.kinds() <= 1)
        FUZZ_CHECK(encoded.bytes == bytes);

    const DecodedDocument again = decodeDocument(encoded.bytes);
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
    if (expected.contains(u'\n'))
        FUZZ_CHECK(read.format.lineEnding == format.lineEnding);
    FUZZ_CHECK(read.format.finalLineBreak == expected.endsWith(u'\n'));
    switch (format.encoding) {
    case TextEncoding::Utf8WithBom:
        FUZZ_CHECK(read.format.encoding == TextEncoding::Utf8WithBom);
        FUZZ_CHECK(read.text == expected);
        break;
    case TextEncoding::Utf8:
        // A text that begins with U+FEFF is a file that begins with a byte-order mark.
        if (expected.startsWith(u'\uFEFF')) {
            FUZZ_CHECK(read.format.encoding == TextEncoding::Utf8WithBom);
            FUZZ_CHECK(read.text == QStringView(expected).sliced(1));
        } else {
            FUZZ_CHECK(read.format.encoding == TextEncoding::Utf8);
            FUZZ_CHECK(read.text == expected);
        }
        break;
    case TextEncoding::Windows1252:
        // Windows-1252 bytes that happen to be valid UTF-8 read as UTF-8; the bytes still
        // come back when saved again.
        if (read.format.encoding == TextEncoding::Windows1252)
            FUZZ_CHECK(read.text == expected);
        else
            FUZZ_CHECK(encodeDocument(read.text, read.format).bytes == encoded.bytes);
        break;
    }
}

void checkTextInEveryFormat(QStringView text)
{
    for (const TextEncoding encoding :
         {TextEncoding::Utf8, TextEncoding::Utf8WithBom, TextEncoding::Windows1252}) {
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
