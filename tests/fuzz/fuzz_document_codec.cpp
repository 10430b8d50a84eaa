// Document files: any bytes decode, and what the editor holds is written back as the file was.
//
// Input: the bytes of a document file. The same bytes, read as UTF-16 code units, also serve as
// an editor text to encode, so that characters and lone surrogates no file decodes to are
// written too.
//
// Properties:
// - every file comes back byte for byte, each line with its own ending, whatever it holds:
//   UTF-16 with a byte-order mark, UTF-8 with stray bytes, any other bytes as Windows-1252;
//   and reading what was written gives the same text and format again;
// - bytes the toolkit's own strict UTF-8 decoder takes (after a byte-order mark, and unless
//   they are UTF-16) read as UTF-8, with the text it gives, line breaks aside;
// - the text of a decoded file is always encodable in its own format, and holds one "\n" for
//   every CR LF and LF of the file and, on a page whose most frequent ending is CR, for every
//   lone CR too; elsewhere a lone CR stays in the text as a character;
// - encoding any text in any format either fails at the first character the encoding cannot
//   hold, with no bytes, or gives bytes that read back as that text (plus the final line
//   break the format asks for); bytes that read in another encoding (Windows-1252 or stray
//   bytes that happen to form UTF-8 or a UTF-16 byte-order mark) still come back when saved;
// - a file reads in a character set it declares only when it has no byte-order mark, is no
//   UTF-8 and declares one in its first 1024 bytes, and then as the toolkit's converter for
//   that set reads it; a text encoded in such a set reads back through that converter.
#include "fuzz_support.h"
#include "text/declared_charset.h"
#include "text/document_codec.h"
#include "text/stray_bytes.h"
#include "text/utf16_text.h"

#include <QStringDecoder>
#include <algorithm>
#include <bitset>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct LineBreaks
{
    qsizetype crLf = 0, lf = 0, cr = 0;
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

bool holdsStandIn(QStringView text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return isStrayByteStandIn(c.unicode()); });
}

// The bytes as the toolkit's converter for charset reads them.
QString inCharset(QByteArrayView bytes, const QByteArray &charset)
{
    QStringDecoder decoder(charset.constData(), QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

// A text encoded in a declared set: nothing from the first character the set cannot hold on
// its own or holds as another, or bytes that read back as the text.
void checkTextInCharset(QStringView text, const DocumentFormat &format,
                        const EncodedDocument &encoded)
{
    if (!encoded.ok()) {
        FUZZ_CHECK(encoded.bytes.isEmpty());
        const qsizetype at = encoded.unencodableAt;
        FUZZ_CHECK(at >= 0 && at < text.size());
        DocumentFormat open = format;
        open.finalLineBreak = false;
        FUZZ_CHECK(encodeDocument(text.first(at), open).ok());
        const qsizetype length =
            text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2
                                                                                                : 1;
        FUZZ_CHECK(!encodeDocument(text.sliced(at, length), open).ok());
        return;
    }
    QString expected = text.toString();
    if (format.finalLineBreak && !text.endsWith(u'\n'))
        expected += u'\n';
    const QString ending = format.lineEnding == LineEnding::CrLf ? u"\r\n"_s
                           : format.lineEnding == LineEnding::Lf ? u"\n"_s
                                                                 : u"\r"_s;
    expected.replace(u'\n', ending);
    FUZZ_CHECK(inCharset(encoded.bytes, format.charset) == expected);
}

void checkFile(QByteArrayView bytes)
{
    const DecodedDocument document = decodeDocument(bytes);
    const LineBreaks breaks = lineBreaksOf(bytes, document.format.encoding);
    const bool crBreaks = document.format.lineEnding == LineEnding::Cr;
    FUZZ_CHECK(!crBreaks || !document.text.contains(u'\r'));
    FUZZ_CHECK(document.text.count(u'\n') == breaks.crLf + breaks.lf + (crBreaks ? breaks.cr : 0));
    FUZZ_CHECK(document.breaks.count() == document.text.count(u'\n'));
    FUZZ_CHECK(document.format.finalLineBreak == document.text.endsWith(u'\n'));
    if (!isUtf16(document.format.encoding)) {
        if (const std::optional<QString> strict = strictUtf8(bytes)) {
            FUZZ_CHECK(document.format.encoding == TextEncoding::Utf8 ||
                       document.format.encoding == TextEncoding::Utf8WithBom);
            QString lines = *strict;
            lines.replace(u"\r\n"_s, u"\n"_s);
            if (crBreaks)
                lines.replace(u'\r', u'\n');
            FUZZ_CHECK(document.text == lines);
        } else if (document.format.encoding == TextEncoding::Declared) {
            FUZZ_CHECK(!bytes.startsWith("\xEF\xBB\xBF") && !bytes.startsWith("\xFF\xFE") &&
                       !bytes.startsWith("\xFE\xFF"));
            FUZZ_CHECK(
                !declaredCharset(bytes.first(std::min<qsizetype>(bytes.size(), 1024))).isEmpty());
            QString lines = inCharset(bytes, document.format.charset);
            lines.replace(u"\r\n"_s, u"\n"_s);
            if (crBreaks)
                lines.replace(u'\r', u'\n');
            FUZZ_CHECK(document.text == lines);
        } else {
            FUZZ_CHECK(document.format.encoding == TextEncoding::Windows1252 ||
                       holdsStandIn(document.text));
        }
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
    if (format.encoding == TextEncoding::Declared) {
        checkTextInCharset(text, format, encoded);
        return;
    }
    FUZZ_CHECK(encoded.unencodableAt == firstUnencodable(text, format.encoding));
    if (!encoded.ok()) {
        FUZZ_CHECK(encoded.bytes.isEmpty());
        return;
    }
    // A CR of the text reads back as a line break on a page of CRs.
    if (text.contains(u'\r'))
        return;

    QString expected = text.toString();
    if (format.finalLineBreak && !text.endsWith(u'\n'))
        expected += u'\n';
    const DecodedDocument read = decodeDocument(encoded.bytes);
    FUZZ_CHECK(encodeDocument(read.text, read.format, &read.breaks).bytes == encoded.bytes);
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
    for (const char *charset : {"KOI8-R", "Shift_JIS", "GB18030"}) {
        for (const LineEnding ending : {LineEnding::CrLf, LineEnding::Cr})
            checkText(text, DocumentFormat{TextEncoding::Declared, ending, true, charset});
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
