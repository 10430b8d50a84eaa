#include "text/document_codec.h"
#include "text/document_encoder.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TextEncoding)

class TestDocumentEncoder : public QObject
{
    Q_OBJECT
private slots:
    void anyCutGivesTheSameBytes_data();
    void anyCutGivesTheSameBytes();
    void aLargePageComesBackInBoundedParts_data();
    void aLargePageComesBackInBoundedParts();
};

namespace {

struct Encoded
{
    QByteArray bytes;
    qsizetype unencodableAt = -1;
    qsizetype largestPart = 0;
};

Encoded encodeInPieces(std::initializer_list<QStringView> pieces, const DocumentFormat &format,
                       const LineIndex *breaks = nullptr)
{
    const std::vector<QStringView> all(pieces);
    qsizetype length = 0;
    for (const QStringView piece : all)
        length += piece.size();
    DocumentEncoder encoder(format, breaks, length);
    Encoded encoded;
    const bool ok = encoder.encode(all, [&](QByteArrayView part) {
        encoded.bytes += part;
        encoded.largestPart = std::max(encoded.largestPart, part.size());
        return true;
    });
    encoded.unencodableAt = encoder.unencodableAt();
    if (!ok)
        encoded.bytes.clear();
    return encoded;
}

} // namespace

void TestDocumentEncoder::anyCutGivesTheSameBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("charset");

    const QString mixed = u"<P>café €\n\U0001F600\u4E2D\n"_s + QChar(0xDCA0) + u"x\n"_s;
    for (const auto &[name, encoding] : {std::pair{"UTF-8", TextEncoding::Utf8},
                                         {"UTF-8 with BOM", TextEncoding::Utf8WithBom},
                                         {"UTF-16 LE", TextEncoding::Utf16LE},
                                         {"UTF-16 BE", TextEncoding::Utf16BE}}) {
        QTest::addRow("%s: pairs, stray bytes, line breaks", name)
            << mixed << encoding << QByteArray();
    }
    QTest::newRow("Windows-1252") << u"“q” é\n€\u0081\n"_s << TextEncoding::Windows1252
                                  << QByteArray();
    QTest::newRow("Windows-1252 that cannot hold ő")
        << u"ab\ncőd"_s << TextEncoding::Windows1252 << QByteArray();
    QTest::newRow("UTF-8: a lone high surrogate at the end")
        << (u"ab"_s + QChar(0xD83D)) << TextEncoding::Utf8 << QByteArray();
    QTest::newRow("UTF-8: a low surrogate before its high one")
        << (u"a"_s + QChar(0xDE00) + QChar(0xD83D) + u"b"_s) << TextEncoding::Utf8 << QByteArray();
    QTest::newRow("UTF-8: U+DC7F stands for no byte")
        << (u"ab"_s + QChar(0xDC7F) + u"c"_s) << TextEncoding::Utf8 << QByteArray();
    // A set a page declares, which the toolkit encodes: a pair cut between the pieces is
    // still one character.
    QTest::newRow("GB18030: pairs and line breaks")
        << u"<P>café €\n\U0001F600\u4E2D\nx\n"_s << TextEncoding::Declared << "GB18030"_ba;
    QTest::newRow("Shift_JIS that cannot hold ő")
        << u"<P>\u65E5\u672C\nc\u0151d"_s << TextEncoding::Declared << "Shift_JIS"_ba;
}

// The text lies in two pieces around the place of the last edit, cut anywhere: through a
// surrogate pair too. Every cut gives the bytes of the whole text, or the same character it
// cannot hold.
void TestDocumentEncoder::anyCutGivesTheSameBytes()
{
    QFETCH(QString, text);
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, charset);
    for (const bool finalLineBreak : {false, true}) {
        const DocumentFormat format{encoding, LineEnding::CrLf, finalLineBreak, charset};
        const EncodedDocument whole = encodeDocument(text, format);
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
            const QStringView view(text);
            for (const Encoded &encoded :
                 {encodeInPieces({view.first(cut), view.sliced(cut)}, format),
                  encodeInPieces({view.first(cut), QStringView(), view.sliced(cut)}, format)}) {
                QCOMPARE(encoded.unencodableAt, whole.unencodableAt);
                QCOMPARE(encoded.bytes.toHex(' '), whole.bytes.toHex(' '));
            }
        }
    }
}

void TestDocumentEncoder::aLargePageComesBackInBoundedParts_data()
{
    QTest::addColumn<QByteArray>("file");

    // Lines of every ending, and characters of one, two, three and four bytes, with the
    // pairs falling on every place, the ends of the encoder's runs among them.
    QByteArray utf8, windows1252;
    static constexpr const char *Endings[] = {"\r\n", "\n", "\r\n", "\r\n"};
    for (int line = 0; utf8.size() < 6 * DocumentEncoder::ChunkCharacters; ++line) {
        const QByteArray ending = Endings[line % 4];
        utf8 += "<P>caf\xC3\xA9 \xE4\xB8\xAD\xF0\x9F\x98\x80 " + QByteArray::number(line) +
                QByteArray(line % 7, 'x') + ending;
        windows1252 +=
            "<P>caf\xE9 \x93q\x94 " + QByteArray::number(line) + QByteArray(line % 7, 'x') + ending;
    }
    QTest::newRow("UTF-8") << utf8;
    // Every run ends between the halves of a pair, or right after one.
    QByteArray pairs;
    while (pairs.size() < 6 * DocumentEncoder::ChunkCharacters)
        pairs += QByteArray("\xF0\x9F\x98\x80").repeated(1000) + "\n";
    QTest::newRow("UTF-8, pairs only") << pairs;
    QTest::newRow("UTF-8 with a byte-order mark") << "\xEF\xBB\xBF" + utf8;
    QTest::newRow("Windows-1252") << windows1252;
    const QString text = QString::fromUtf8(utf8);
    QByteArray little("\xFF\xFE"), big("\xFE\xFF");
    for (const QChar c : text) {
        little += char(c.unicode() & 0xFF);
        little += char(c.unicode() >> 8);
        big += char(c.unicode() >> 8);
        big += char(c.unicode() & 0xFF);
    }
    QTest::newRow("UTF-16 LE") << little;
    QTest::newRow("UTF-16 BE") << big;
}

// A page of several runs, its text cut in two at eight places (through pairs too), comes back
// as the bytes it was read from, in parts no larger than one run gives.
void TestDocumentEncoder::aLargePageComesBackInBoundedParts()
{
    QFETCH(QByteArray, file);
    const DecodedDocument document = decodeDocument(file);
    const QStringView text(document.text);
    constexpr qsizetype LargestPart = (DocumentEncoder::ChunkCharacters + 1) * 4 + 16;
    for (qsizetype cut = 0; cut < text.size(); cut += text.size() / 7 + 101) {
        const Encoded encoded =
            encodeInPieces({text.first(cut), text.sliced(cut)}, document.format, &document.breaks);
        QCOMPARE(encoded.unencodableAt, -1);
        QVERIFY2(encoded.bytes == file, qPrintable(u"cut at %1"_s.arg(cut)));
        QVERIFY(encoded.largestPart <= LargestPart);
    }
}

QTEST_GUILESS_MAIN(TestDocumentEncoder)
#include "tst_document_encoder.moc"
