#include "text/document_codec.h"

#include "text/declared_charset.h"
#include "text/document_encoder.h"
#include "text/line_endings.h"
#include "text/stray_bytes.h"
#include "text/utf16_text.h"

#include <QStringDecoder>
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

// Room for edits that a page's memory gets beyond its text from the start.
qsizetype roomForEdits(qsizetype byteCount)
{
    return 4096 + byteCount / 64;
}

// The text of a file's bytes and the encoding they are in, its line breaks as they stand.
// UTF-8 and Windows-1252 are decoded in place, over the bytes in storage; the other readings
// make a text of their own and leave storage as it is. A declared character set is read only
// where withDeclared says.
void decodeText(QString &storage, QByteArrayView bytes, DecodedDocument &document,
                bool withDeclared)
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
    // Checked whole before any of it is decoded, as decoding writes over the bytes. An
    // incomplete sequence at the very end is invalid too.
    const bool valid = body.isValidUtf8();
    // Stray bytes before a declared set: a page whose multi-byte sequences are valid UTF-8
    // at least as often as not is UTF-8 whatever its markup says (pages converted to UTF-8
    // often keep their old declaration), and a page truly in another set hardly ever is.
    if (!valid && isUtf8WithStrayBytes(body)) {
        document.text = decodeUtf8KeepingStrayBytes(body);
        return;
    }
    // Only a page with no byte-order mark, which would say what it is.
    if (!valid && withDeclared && body.size() == bytes.size() && !bytes.startsWith("\xFF\xFE") &&
        !bytes.startsWith("\xFE\xFF")) {
        if (std::optional<DeclaredText> declared =
                decodeDeclared(bytes, roomForEdits(bytes.size()))) {
            document.text = std::move(declared->text);
            document.format.encoding = TextEncoding::Declared;
            document.format.charset = std::move(declared->charset);
            return;
        }
    }
    QChar *const out = storage.data();
    QChar *end = nullptr;
    if (valid) {
        end = decodeUtf8InPlace(out, body);
    } else {
        end = decodeWindows1252InPlace(out, bytes);
        document.format.encoding = TextEncoding::Windows1252;
    }
    // Shortened, not reallocated: what lies beyond the text stays room for edits.
    storage.resize(end - out);
    document.text = std::move(storage);
}

// The document of a file's bytes, its line breaks split out.
DecodedDocument decodeLines(QString &storage, QByteArrayView bytes, bool withDeclared)
{
    DecodedDocument document;
    decodeText(storage, bytes, document, withDeclared);
    SplitLineEndings split = splitLineEndings(document.text);
    document.breaks = std::move(split.breaks);
    document.format.lineEnding = split.mainEnding;
    document.format.finalLineBreak = document.text.endsWith(u'\n');
    return document;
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
    DecodedDocument document = decodeLines(memory.storage_, bytes, true);
    // A page in the set it declares is read so only when its text is written back as the very
    // same bytes (the set may hold one character as two byte sequences); else it reads as if
    // it declared nothing. Its bytes are still in memory, untouched.
    if (document.format.encoding == TextEncoding::Declared &&
        encodeDocument(document.text, document.format, &document.breaks).bytes != bytes)
        document = decodeLines(memory.storage_, bytes, false);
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
    DocumentEncoder encoder(format, breaks, text.size());
    QByteArray bytes;
    bytes.reserve(text.size() + 16);
    const QStringView pieces[] = {text};
    if (!encoder.encode(pieces, [&bytes](QByteArrayView part) {
            bytes.append(part);
            return true;
        }))
        return {QByteArray(), encoder.unencodableAt()};
    return {bytes, -1};
}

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
