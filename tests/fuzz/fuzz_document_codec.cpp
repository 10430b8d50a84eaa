// Document files: any bytes decode, and what the editor holds is written back as the file was.
//
// Input: the bytes of a document file. The same bytes, read as UTF-16 code units, also serve as
// an editor text to encode, so that characters and lone surrogates no file decodes to are
// written too.
//
// Properties:
// - every file comes back byte for byte, each line with its own ending, and reading what was
//   written gives the same text and format again;
// - the encoding is UTF-8 exactly when the toolkit's own strict decoder takes the bytes
//   (after a byte-order mark), and then the text is what it gives, line breaks aside;
// - the text of a decoded file is always encodable in its own format, and holds one "\n" for
//   every CR LF and LF of the file and, on a page whose most frequent ending is CR, for every
//   lone CR too; elsewhere a lone CR stays in the text as a character;
// - encoding any text in any format either fails at the first character the encoding cannot
//   hold, with no bytes, or gives bytes that read back as that text (plus the final line
//   break the format asks for).
#include "fuzz_support.h"
#include "text/document_codec.h"

#include <QStringDecoder>
#include <bitset>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct LineBreaks
{
    qsizetype crLf = 0, lf = 0, cr = 0;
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

// The toolkit's strict UTF-8 reading of a file, or nothing where it finds an error.
std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

void checkFile(QByteArrayView bytes)
{
    const DecodedDocument document = decodeDocument(bytes);
    const LineBreaks breaks = lineBreaksOf(bytes);
    const bool crBreaks = document.format.lineEnding == LineEnding::Cr;
    FUZZ_CHECK(!crBreaks || !document.text.contains(u'\r'));
    FUZZ_CHECK(document.text.count(u'\n') == breaks.crLf + breaks.lf + (crBreaks ? breaks.cr : 0));
    FUZZ_CHECK(document.breaks.count() == document.text.count(u'\n'));
    FUZZ_CHECK(document.format.finalLineBreak == document.text.endsWith(u'\n'));
    if (const std::optional<QString> strict = strictUtf8(bytes)) {
        FUZZ_CHECK(document.format.encoding != TextEncoding::Windows1252);
        QString lines = *strict;
        lines.replace(u"\r\n"_s, u"\n"_s);
        if (crBreaks)
            lines.replace(u'\r', u'\n');
        FUZZ_CHECK(document.text == lines);
    } else {
        FUZZ_CHECK(document.format.encoding == TextEncoding::Windows1252);
    }

    const EncodedDocument encoded =
        encodeDocument(document.text, document.format, &document.breaks);
    FUZZ_CHECK(encoded.ok());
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
