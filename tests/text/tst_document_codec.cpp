/*
 * Checks decodeDocument() and encodeDocument() against each other and against known results.
 * Decoding turns bytes into text with '\n' for its line breaks, a format and a list of the breaks;
 * encoding with all three must give the same bytes again. Most cases are rows in the _data()
 * slots, and two tests build files from random numbers with a fixed seed, so that a failure comes
 * back on the next run.
 */
#include "document_fixtures.h"
#include "text/document_codec.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTest>
#include <cstring>

using namespace Qt::StringLiterals;

// Lets the enums be columns of the data tables and be fetched by QFETCH.
Q_DECLARE_METATYPE(TextEncoding)
Q_DECLARE_METATYPE(LineEnding)

class TestDocumentCodec : public QObject
{
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void decodedInPlace();
    void windows1252MatchesTheStandardTable();
    void roundTrip_data() { addDocumentFixtureRows(); }
    void roundTrip();
    void roundTripOfRandomFiles();
    void lineBreaksAtEveryPlace_data();
    void lineBreaksAtEveryPlace();
    void encode_data();
    void encode();
    void unencodable_data();
    void unencodable();
    void declaredCharset_data();
    void declaredCharset();
};

// Each row holds a file and what decoding must make of it. decode() also encodes the result again,
// so a row must be a file that can be written back byte for byte.
void TestDocumentCodec::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<LineEnding>("lineEnding");
    QTest::addColumn<bool>("finalLineBreak");

    const auto Utf8 = TextEncoding::Utf8, Bom = TextEncoding::Utf8WithBom,
               Win = TextEncoding::Windows1252;
    const auto CrLf = LineEnding::CrLf, Lf = LineEnding::Lf, Cr = LineEnding::Cr;
    QTest::newRow("CR LF") << "a\r\nb\r\n"_ba << u"a\nb\n"_s << Utf8 << CrLf << true;
    QTest::newRow("LF without a final line break") << "a\nb"_ba << u"a\nb"_s << Utf8 << Lf << false;
    QTest::newRow("CR") << "a\rb\r"_ba << u"a\nb\n"_s << Utf8 << Cr << true;
    QTest::newRow("one line: CR LF for new lines") << "abc"_ba << u"abc"_s << Utf8 << CrLf << false;
    // With no line break to count, the ending falls to CR LF, as for one line.
    QTest::newRow("empty file") << QByteArray() << QString() << Utf8 << CrLf << false;
    // A lone CR is a line break only on a page whose own ending is CR.
    QTest::newRow("mixed: the most frequent kind, a lone CR a character")
        << "a\r\nb\nc\rd\n"_ba << u"a\nb\nc\rd\n"_s << Utf8 << Lf << true;
    // Two CR LFs set the page's ending, so the CR after a stays in the text.
    QTest::newRow("lone CR inside a CR LF page")
        << "a\rb\r\nc\r\n"_ba << u"a\rb\nc\n"_s << Utf8 << CrLf << true;
    // The first CR is a character and the second belongs to the CR LF. The \r\n in the expected
    // text is therefore a character followed by a break.
    QTest::newRow("CR before CR LF") << "a\r\r\nb"_ba << u"a\r\nb"_s << Utf8 << CrLf << false;
    // Three CRs outnumber one CR LF and one LF. On such a page all five are breaks, and the list
    // of breaks keeps which kind each one was.
    QTest::newRow("CR page with a CR LF and an LF line")
        << "a\rb\r\nc\rd\ne\r"_ba << u"a\nb\nc\nd\ne\n"_s << Utf8 << Cr << true;
    QTest::newRow("mixed, a tie: CR LF") << "a\nb\r\n"_ba << u"a\nb\n"_s << Utf8 << CrLf << true;
    // Each CR the last of eight characters and its LF the first of the next eight, where a
    // page is searched eight at a time.
    QTest::newRow("CR LF cut between stretches")
        << "1234567\r\n"_ba + "123456\r\n"_ba.repeated(4)
        << u"1234567\n"_s + u"123456\n"_s.repeated(4) << Utf8 << CrLf << true;
    // More breaks of each kind than a short counter holds; its LFs outnumber CR LFs by one.
    QTest::newRow("a million empty lines") << "\r\n"_ba.repeated(500000) + "\n"_ba.repeated(500001)
                                           << u"\n"_s.repeated(1000001) << Utf8 << Lf << true;
    // The last CR has no LF after it and the page's ending is CR LF, so it is a character and the
    // file has no final line break.
    QTest::newRow("CR at the very end of a CR LF page")
        << "a\r\nb\r"_ba << u"a\nb\r"_s << Utf8 << CrLf << false;
    // The literal is cut after \xA9 and \x90 because b and c are hexadecimal digits and would be
    // read as part of the escape.
    QTest::newRow("paragraph separator and frame mark are characters")
        << "a\xE2\x80\xA9"
           "b\xEF\xB7\x90"
           "c\n"_ba
        << u"a\u2029b\ufdd0c\n"_s << Utf8 << Lf << true;
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBFhi"_ba << u"hi"_s << Bom << CrLf << false;
    // Only the first mark is taken as the format; the next three bytes decode to U+FEFF like other
    // text.
    QTest::newRow("a second byte-order mark stays in the text")
        << "\xEF\xBB\xBF\xEF\xBB\xBFhi"_ba << u"\uFEFFhi"_s << Bom << CrLf << false;
    QTest::newRow("byte-order mark only") << "\xEF\xBB\xBF"_ba << QString() << Bom << CrLf << false;
    QTest::newRow("UTF-8") << "caf\xC3\xA9 \xE2\x82\xAC"_ba << u"café €"_s << Utf8 << CrLf << false;
    // The _ba and _s literals carry their length, so the NUL does not end them.
    QTest::newRow("NUL bytes") << "a\0b"_ba << u"a\0b"_s << Utf8 << CrLf << false;
    // E9 announces a sequence of three bytes and nothing follows. There is one stray byte and no
    // valid sequence, so the page is not taken for UTF-8.
    QTest::newRow("incomplete sequence at the end: Windows-1252")
        << "caf\xE9"_ba << u"café"_s << Win << CrLf << false;
    // C0 AF would be a two-byte form of "/", which UTF-8 forbids.
    QTest::newRow("overlong sequence: Windows-1252")
        << "\xC0\xAF\n"_ba << u"À¯\n"_s << Win << Lf << true;
    // ED A0 80 would be U+D800, half of a surrogate pair.
    QTest::newRow("encoded surrogate: Windows-1252")
        << "\xED\xA0\x80"_ba << u"í\u00A0€"_s << Win << CrLf << false;
    // F4 90 80 80 would be U+110000, one past the last code point.
    QTest::newRow("beyond U+10FFFF: Windows-1252")
        << "\xF4\x90\x80\x80"_ba << u"ô\u0090€€"_s << Win << CrLf << false;
    QTest::newRow("Windows-1252 punctuation, CR LF")
        << "\x93q\x94 \x85\r\n"_ba << u"“q” …\n"_s << Win << CrLf << true;
    // These bytes must decode to something that encodes back to them, or the file would change
    // when saved.
    QTest::newRow("the five unassigned bytes as C1 controls")
        << "\x81\x8D\x8F\x90\x9D"_ba << u"\u0081\u008D\u008F\u0090\u009D"_s << Win << CrLf << false;
    // The mark does not count as a sequence in favour of UTF-8: one stray byte stands against
    // none. Its three bytes then become text as well.
    QTest::newRow("byte-order mark before invalid UTF-8: all Windows-1252")
        << "\xEF\xBB\xBF\xE9"_ba << u"ï»¿é"_s << Win << CrLf << false;
    const auto Le = TextEncoding::Utf16LE, Be = TextEncoding::Utf16BE;
    // Each character is two bytes, the low one first: AC 20 is U+20AC, the euro sign.
    QTest::newRow("UTF-16 little-endian with its byte-order mark")
        << "\xFF\xFE<\0p\0>\0\xAC\x20\r\0\n\0"_ba << u"<p>€\n"_s << Le << CrLf << true;
    QTest::newRow("UTF-16 big-endian with its byte-order mark")
        << "\xFE\xFF\0<\0p\0\n\0x"_ba << u"<p\nx"_s << Be << Lf << false;
    // Three bytes cannot be made of two-byte units, so the mark is read as the characters FF and
    // FE.
    QTest::newRow("a UTF-16 byte-order mark before an odd number of bytes: no UTF-16")
        << "\xFF\xFE"
           "a"_ba
        << u"ÿþa"_s << Win << CrLf << false;
    // Each stray byte stands for itself as U+DC00 plus its value.
    const QString stray = u"café"_s + QChar(0xDCA0) + u"!"_s;
    // One valid sequence, C3 A9, against one stray byte, A0: a tie still counts as UTF-8.
    QTest::newRow("UTF-8 with one stray byte")
        << "caf\xC3\xA9\xA0!"_ba << stray << Utf8 << CrLf << false;
    QTest::newRow("UTF-8 with a stray byte and a byte-order mark") << "\xEF\xBB\xBF"
                                                                      "caf\xC3\xA9\xA0!"_ba
                                                                   << stray << Bom << CrLf << false;
    // E2 82 lacks its third byte, so both become stray, as U+DCE2 and U+DC82. Two sequences
    // against two stray bytes is again a tie.
    QTest::newRow("a sequence cut short at the end: each byte stray")
        << "\xC3\xA9\xC3\xA9\xE2\x82"_ba << (u"éé"_s + QChar(0xDCE2) + QChar(0xDC82)) << Utf8
        << CrLf << false;
    // One sequence, C3 A9, against two stray bytes, E9 and E8, tips the page to Windows-1252, and
    // then C3 A9 reads as two characters.
    QTest::newRow("more stray bytes than sequences: Windows-1252")
        << "\xC3\xA9 \xE9\xE8"_ba << u"Ã© éè"_s << Win << CrLf << false;
}

void TestDocumentCodec::decode()
{
    QFETCH(QByteArray, bytes);
    const DecodedDocument document = decodeDocument(bytes);
    QTEST(document.text, "text");
    QTEST(document.format.encoding, "encoding");
    QTEST(document.format.lineEnding, "lineEnding");
    QTEST(document.format.finalLineBreak, "finalLineBreak");
    // The list has one entry for each '\n' of the text; a CR kept as a character has none.
    QCOMPARE(document.breaks.count(), document.text.count(u'\n'));
    // Each line's own ending comes back.
    const EncodedDocument encoded =
        encodeDocument(document.text, document.format, &document.breaks);
    // Compared as hexadecimal, so that a failure shows the bytes that differ.
    QCOMPARE(encoded.bytes.toHex(' '), bytes.toHex(' '));
}

void TestDocumentCodec::decodedInPlace()
{
    // The file's bytes are read into the end of the memory the text takes; the text is
    // decoded over them from the start, in pieces, and keeps that memory.
    QByteArray utf8, windows1252;
    // The line numbers make each line different, so a piece that was dropped, repeated or
    // overwritten shows in the comparison. The Windows-1252 file has the same lines, one byte
    // shorter each.
    for (int line = 0; utf8.size() < 300 * 1000; ++line) {
        utf8 += QByteArray("<p>caf\xC3\xA9 ") + QByteArray::number(line) + "\r\n";
        windows1252 += QByteArray("<p>caf\xE9 ") + QByteArray::number(line) + "\r\n";
    }
    for (const QByteArray &file : {utf8, windows1252}) {
        DocumentMemory memory(file.size());
        std::memcpy(memory.bytes(), file.constData(), std::size_t(file.size()));
        // Taken before the move below hands the memory over to the decoder.
        const char *const bytesAt = memory.bytes();
        const DecodedDocument document = decodeDocument(std::move(memory), file.size());
        const QChar *const textAt = document.text.constData();
        // Both checks together show that the bytes lay within the block the text now owns: after
        // its first character and before the end of its capacity. A text copied to a new block
        // would fail one of them.
        QVERIFY(bytesAt > reinterpret_cast<const char *>(textAt));
        QVERIFY(bytesAt < reinterpret_cast<const char *>(textAt + document.text.capacity()));
        QCOMPARE(document.format.encoding,
                 file == utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252);
        // The overload that takes a view leaves its input alone, so it gives the text to compare
        // with.
        QCOMPARE(document.text, decodeDocument(QByteArrayView(file)).text);
        QCOMPARE(encodeDocument(document.text, document.format, &document.breaks).bytes, file);
    }
}

void TestDocumentCodec::windows1252MatchesTheStandardTable()
{
    // An independent table: the toolkit's own Windows-1252 converter (through ICU).
    QStringDecoder reference("windows-1252");
    // Not each Qt build has this converter; without it there is nothing to compare with.
    if (!reference.isValid())
        QSKIP("no Windows-1252 converter in this Qt build");
    // Left out here, since converters may differ on them; decode_data() has a row for these five.
    const QByteArray unassigned("\x81\x8D\x8F\x90\x9D");
    // An int, because a char could not count up to 256.
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        if (unassigned.contains(byte))
            continue;
        const QString expected = reference.decode(QByteArrayView(&byte, 1));
        QCOMPARE(QString(QChar(windows1252Char(uchar(b)))), expected);
    }
}

// The rows come from addDocumentFixtureRows(), which must provide a column named bytes.
void TestDocumentCodec::roundTrip()
{
    QFETCH(QByteArray, bytes);
    const DecodedDocument document = decodeDocument(bytes);
    const EncodedDocument encoded =
        encodeDocument(document.text, document.format, &document.breaks);
    QVERIFY(encoded.ok());
    QCOMPARE(encoded.bytes.toHex(' '), bytes.toHex(' '));
}

void TestDocumentCodec::roundTripOfRandomFiles()
{
    // Short files biased to the bytes that make or break UTF-8, to catch any sequence the
    // decoder accepts but would not write back the same, with line breaks of every kind.
    QRandomGenerator random(20240611);
    // Some pieces are halves that form a character when they meet and are stray when they don't:
    // E2 82 and AC make the euro sign, F0 9F and 98 80 make U+1F600. The NUL needs the constructor
    // with a count, since a plain string literal would end at it.
    const QByteArray pieces[] = {"a",
                                 "\n",
                                 "\r",
                                 "\r\n",
                                 "\xEF\xBB\xBF",
                                 "\xC3",
                                 "\xA9",
                                 "\xE2\x82",
                                 "\xAC",
                                 "\xF0\x9F",
                                 "\x98\x80",
                                 "\xED\xA0",
                                 "\x80",
                                 "\xFF",
                                 "\xC0",
                                 "\xF4\x8F\xBF\xBF",
                                 "\xEF\xBF\xBE",
                                 QByteArray(1, '\0')};
    for (int round = 0; round < 5000; ++round) {
        QByteArray bytes;
        // From 0 to 7 pieces, so the empty file comes up too.
        const int count = random.bounded(8);
        for (int i = 0; i < count; ++i)
            bytes += pieces[random.bounded(int(std::size(pieces)))];
        const DecodedDocument document = decodeDocument(bytes);
        const EncodedDocument encoded =
            encodeDocument(document.text, document.format, &document.breaks);
        QVERIFY2(encoded.ok(), bytes.toHex(' ').constData());
        QCOMPARE(encoded.bytes.toHex(' '), bytes.toHex(' '));
    }
}

// mainEnding must be what the decoder finds, otherEnding is mixed in on some lines. CR is not
// among the other endings, as on an LF or CR LF page it is a character.
void TestDocumentCodec::lineBreaksAtEveryPlace_data()
{
    QTest::addColumn<LineEnding>("mainEnding");
    QTest::addColumn<QByteArray>("otherEnding");
    QTest::newRow("LF only") << LineEnding::Lf << QByteArray();
    QTest::newRow("CR LF only") << LineEnding::CrLf << QByteArray();
    QTest::newRow("CR LF, some LF") << LineEnding::CrLf << "\n"_ba;
    QTest::newRow("LF, some CR LF") << LineEnding::Lf << "\r\n"_ba;
    QTest::newRow("CR, some CR LF") << LineEnding::Cr << "\r\n"_ba;
    QTest::newRow("CR, some LF") << LineEnding::Cr << "\n"_ba;
}

void TestDocumentCodec::lineBreaksAtEveryPlace()
{
    // Lines of every length up to 40, so that each kind of break, a CR LF cut in two and a
    // lone CR (a character unless the page's ending is CR) fall at every place of the long
    // stretches the breaks are searched in; the lines and their endings are known as built.
    QFETCH(LineEnding, mainEnding);
    QFETCH(QByteArray, otherEnding);
    const QByteArray ownEnding = mainEnding == LineEnding::CrLf ? "\r\n"_ba
                                 : mainEnding == LineEnding::Lf ? "\n"_ba
                                                                : "\r"_ba;
    // Without another ending this says CrLf, but then other is false on each line and the value is
    // not used.
    const LineEnding otherKind = otherEnding == "\n" ? LineEnding::Lf : LineEnding::CrLf;
    QRandomGenerator random(20270103);
    QByteArray bytes;
    QString text;
    QList<LineEnding> endings;
    for (int line = 0; line < 600; ++line) {
        // Lengths run from 0 to 40 and start again, so the breaks keep shifting against the
        // stretches searched.
        const int length = line % 41;
        // The place of a lone CR is drawn from 0 to length - 2: in a line of 2 it can only be the
        // first character, and the last one stays an x.
        QByteArray content(length, 'x');
        // A lone CR inside the line, where it is a character; never last, where the break
        // after it would make it a CR LF.
        if (mainEnding != LineEnding::Cr && length > 1 && random.bounded(3) == 0)
            content[random.bounded(length - 1)] = '\r';
        // Never after an empty line, where a CR before it would make it a CR LF.
        const bool other =
            !otherEnding.isEmpty() && line != 599 && length > 0 && random.bounded(5) == 0;
        // The last line, 599, takes ownEnding, because the cuts below take ownEnding.size() bytes
        // off the end. About one in five of the other lines that are not empty gets otherEnding,
        // few enough to leave mainEnding the most frequent.
        bytes += content + (other ? otherEnding : ownEnding);
        text += QString::fromLatin1(content) + u'\n';
        endings.append(other ? otherKind : mainEnding);
    }
    // Whole, with its last line's break taken off, and on the CR LF page with only the LF
    // taken off, which leaves a CR at the very end.
    struct Cut
    {
        // Bytes taken off the end of the file.
        qsizetype bytes;
        // What the text then has in place of its last '\n'.
        QString textEnd;
    };
    // With "xx\r\n" as the last line, the cuts leave "xx\r\n", "xx" and "xx\r", and the text ends
    // in "xx\n", "xx" and "xx\r".
    QList<Cut> cuts{{0, u"\n"_s}, {qsizetype(ownEnding.size()), QString()}};
    if (mainEnding == LineEnding::CrLf)
        cuts.append({1, u"\r"_s});
    for (const Cut &cut : cuts) {
        const QByteArray file = bytes.chopped(cut.bytes);
        const DecodedDocument document = decodeDocument(file);
        const QString expected = text.chopped(1) + cut.textEnd;
        // 600 breaks in the whole file; both other cuts destroy the last one and leave 599.
        const qsizetype lines = cut.bytes == 0 ? endings.size() : endings.size() - 1;
        QCOMPARE(document.text, expected);
        QCOMPARE(document.format.lineEnding, mainEnding);
        QCOMPARE(document.breaks.count(), lines);
        for (qsizetype i = 0; i < lines; ++i) {
            // The kind and the place are checked one by one, so that two mistakes that cancel out
            // when encoded again are still found.
            QCOMPARE(document.breaks.ending(i), endings[i]);
            QCOMPARE(document.text[document.breaks.position(i, document.text.size())], u'\n');
        }
        const EncodedDocument encoded =
            encodeDocument(document.text, document.format, &document.breaks);
        QCOMPARE(encoded.bytes.toHex(' '), file.toHex(' '));
    }
}

// These rows have no list of breaks, as a text that was not read from a file: each '\n' is written
// with the format's ending.
void TestDocumentCodec::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<LineEnding>("lineEnding");
    QTest::addColumn<bool>("finalLineBreak");
    QTest::addColumn<QByteArray>("bytes");

    const auto Utf8 = TextEncoding::Utf8, Win = TextEncoding::Windows1252;
    // finalLineBreak adds a break where the text does not end in one: two come out for the one in
    // the text.
    QTest::newRow("new document: CR LF, and one at the end")
        << u"a\nb"_s << Utf8 << LineEnding::CrLf << true << "a\r\nb\r\n"_ba;
    QTest::newRow("no second line break at the end")
        << u"a\n"_s << Utf8 << LineEnding::CrLf << true << "a\r\n"_ba;
    // An empty text does not end in a break either, so it gets one.
    QTest::newRow("empty new document")
        << QString() << Utf8 << LineEnding::CrLf << true << "\r\n"_ba;
    // False adds nothing; it does not ask for a break to be removed.
    QTest::newRow("file without a final line break")
        << u"a\nb"_s << Utf8 << LineEnding::Lf << false << "a\nb"_ba;
    QTest::newRow("CR") << u"a\nb"_s << Utf8 << LineEnding::Cr << true << "a\rb\r"_ba;
    QTest::newRow("byte-order mark") << u"é"_s << TextEncoding::Utf8WithBom << LineEnding::CrLf
                                     << false << "\xEF\xBB\xBF\xC3\xA9"_ba;
    // U+0081 goes back to byte 81, the reverse of how decoding reads the unassigned bytes.
    QTest::newRow("Windows-1252") << u"€“é\u0081\u00FF\n"_s << Win << LineEnding::CrLf << true
                                  << "\x80\x93\xE9\x81\xFF\r\n"_ba;
    // The text holds two surrogates, which must be joined into one sequence of four bytes and not
    // written as three bytes each.
    QTest::newRow("character outside the BMP in UTF-8")
        << u"\U0001F600"_s << Utf8 << LineEnding::Lf << false << "\xF0\x9F\x98\x80"_ba;
    // The mark stands apart in the literal because the a after it is a hexadecimal digit. Both the
    // break in the text and the one added at the end take four bytes.
    QTest::newRow("UTF-16 little-endian, CR LF")
        << u"a\nb"_s << TextEncoding::Utf16LE << LineEnding::CrLf << true
        << "\xFF\xFE"
           "a\0\r\0\n\0b\0\r\0\n\0"_ba;
    // UTF-16 can hold half a pair, so U+DC00 is written as DC 00 here, while in UTF-8 it cannot be
    // encoded.
    QTest::newRow("UTF-16 big-endian, a pair and a lone surrogate as they are")
        << (u"\u20AC\U0001F600"_s + QChar(0xDC00)) << TextEncoding::Utf16BE << LineEnding::Lf
        << false << "\xFE\xFF\x20\xAC\xD8\x3D\xDE\x00\xDC\x00"_ba;
    // U+DCA0 gives A0 and U+DCFF gives FF: the low byte is the byte itself.
    QTest::newRow("stray bytes go back as the bytes they were")
        << (u"café"_s + QChar(0xDCA0) + u"\n"_s + QChar(0xDCFF)) << Utf8 << LineEnding::Lf << false
        << "caf\xC3\xA9\xA0\n\xFF"_ba;
}

void TestDocumentCodec::encode()
{
    QFETCH(QString, text);
    QFETCH(TextEncoding, encoding);
    QFETCH(LineEnding, lineEnding);
    QFETCH(bool, finalLineBreak);
    QFETCH(QByteArray, bytes);
    const EncodedDocument encoded =
        encodeDocument(text, DocumentFormat{encoding, lineEnding, finalLineBreak});
    QVERIFY(encoded.ok());
    QCOMPARE(encoded.bytes.toHex(' '), bytes.toHex(' '));
}

// position is the index in the text of the first character that cannot be written, counted in
// UTF-16 units and with line breaks included.
void TestDocumentCodec::unencodable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<qsizetype>("position");

    // a, b, the break and c take 0 to 3, which puts ő at 4.
    QTest::newRow("ő in Windows-1252")
        << u"ab\ncő"_s << TextEncoding::Windows1252 << QByteArray() << qsizetype(4);
    // Byte 80 is the euro sign there, so U+0080 has none, unlike U+0081, whose byte is unassigned.
    QTest::newRow("U+0080 has no Windows-1252 byte")
        << u"x\u0080"_s << TextEncoding::Windows1252 << QByteArray() << qsizetype(1);
    QTest::newRow("character outside the BMP in Windows-1252")
        << u"é\U0001F600"_s << TextEncoding::Windows1252 << QByteArray() << qsizetype(1);
    QTest::newRow("lone high surrogate in UTF-8")
        << (u"a"_s + QChar(0xD800) + u"b"_s) << TextEncoding::Utf8 << QByteArray() << qsizetype(1);
    // D83D and DE00 would make U+1F600 side by side. The break between them must not be skipped
    // when the halves are matched, so the first one is reported.
    QTest::newRow("halves of a pair on either side of a line break")
        << (u"a"_s + QChar(0xD83D) + u"\n"_s + QChar(0xDE00)) << TextEncoding::Utf8 << QByteArray()
        << qsizetype(1);
    // Bytes below 80 are valid UTF-8 on their own and so are not stray; U+DC80 is the first that
    // stands for a byte.
    QTest::newRow("U+DC7F stands for no byte")
        << (u"ab"_s + QChar(0xDC7F)) << TextEncoding::Utf8 << QByteArray() << qsizetype(2);
    // U+DC00 is below U+DC80 and so stands for no stray byte. The byte-order mark is not part of
    // the text and does not move the position.
    QTest::newRow("surrogates in the wrong order in UTF-8")
        << (u"a\n"_s + QChar(0xDC00) + QChar(0xD800)) << TextEncoding::Utf8WithBom << QByteArray()
        << qsizetype(2);
    const auto Declared = TextEncoding::Declared;
    // Three letters, the break and one more letter come before the euro sign, which is at 5.
    QTest::newRow("€ in KOI8-R") << u"При\nв€т"_s << Declared << "KOI8-R"_ba << qsizetype(5);
    QTest::newRow("character outside the BMP in EUC-KR")
        << u"한\U0001F600"_s << Declared << "EUC-KR"_ba << qsizetype(1);
    QTest::newRow("lone surrogate in GB18030")
        << (u"中"_s + QChar(0xD800) + u"a"_s) << Declared << "GB18030"_ba << qsizetype(1);
    // The set would write U+F86F as the bytes of U+2116.
    QTest::newRow("a character the set holds only as another")
        << u"ab\uF86F"_s << Declared << "Shift_JIS"_ba << qsizetype(2);
    // No character can be written, so the first one is reported.
    QTest::newRow("a set this toolkit does not know")
        << u"a"_s << Declared << "x-no-such-set"_ba << qsizetype(0);
    // The position counts from the start of the text, not of a later piece: 70000, and not 70000 -
    // 65536 = 4464.
    QTest::newRow("ő in ISO-8859-5 past the first 64 KB")
        << QString(70000, u'a') + u"ő"_s << Declared << "ISO-8859-5"_ba << qsizetype(70000);
}

void TestDocumentCodec::unencodable()
{
    QFETCH(QString, text);
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, charset);
    // charset is empty except in the rows with Declared, where it names the set to write in.
    DocumentFormat format{encoding};
    format.charset = charset;
    const EncodedDocument encoded = encodeDocument(text, format);
    QTEST(encoded.unencodableAt, "position");
    // Nothing to write, and in particular no substitute character.
    QVERIFY(encoded.bytes.isEmpty());
}

// A declaration counts only if the page can be read in that set and written back the same;
// otherwise the charset stays empty and the bytes are read as if it were not there.
void TestDocumentCodec::declaredCharset_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Empty: the page reads as it would with no declaration.
    QTest::addColumn<QByteArray>("charset");

    for (const DeclaredPage &page : declaredPages())
        QTest::newRow(page.name) << page.bytes << page.text << page.charset;
    // Builds the expected text one byte at a time. It does not turn line breaks into '\n', so the
    // pages given to row() have none.
    const auto windows1252 = [](const QByteArray &bytes) {
        QString text;
        for (const char byte : bytes)
            text += QChar(windows1252Char(uchar(byte)));
        return text;
    };
    // For pages whose declaration must be ignored and whose bytes are no UTF-8, which leaves
    // Windows-1252.
    const auto row = [&](const char *name, const QByteArray &bytes) {
        QTest::newRow(name) << bytes << windows1252(bytes) << QByteArray();
    };
    // 82 begins a character of two bytes, and a space cannot be its second.
    row("Shift_JIS that lies: a lead byte before a space", "<meta charset=shift_jis>\x82 a"_ba);
    row("UTF-8 that lies", "<meta charset=\"utf-8\">caf\xE9"_ba);
    // C4 E3 is a whole character; BA begins another that never ends.
    row("GB18030 cut short at the end", "<meta charset=gb18030>\xC4\xE3\xBA"_ba);
    // ED 40 reads as U+7E8A, which the set writes as FA 5C.
    row("Shift_JIS whose character is written back as other bytes",
        "<meta charset=shift_jis>\xED\x40"_ba);
    row("a set the toolkit does not know", "<meta charset=x-no-such-set>\xF0\xD2"_ba);
    // In ISO-8859-1 proper 93 and 94 are control characters; in Windows-1252 they are the curly
    // quotes.
    row("ISO-8859-1, which pages mean as Windows-1252", "<meta charset=iso-8859-1>\x93q\x94"_ba);
    // The declaration itself is in single bytes, which UTF-16 would not be.
    row("UTF-16 named in markup that is no UTF-16", "<meta charset=utf-16>\xF0\xD2"_ba);
    row("EBCDIC, which cannot read its own markup", "<meta charset=ibm037>\xF0\xD2"_ba);
    row("a META inside a comment", "<!-- <meta charset=koi8-r> -->\xF0\xD2"_ba);
    row("Content-Type without http-equiv", "<meta content='text/html; charset=koi8-r'>\xF0"_ba);
    // The mark rules out the declaration, and F0 D2 then rules out UTF-8, so even the mark becomes
    // text.
    row("a byte-order mark says UTF-8", "\xEF\xBB\xBF<meta charset=koi8-r>\xF0\xD2"_ba);
    const QByteArray meta = "<meta charset=koi8-r>";
    // The meta tag has 21 bytes, so 1000 letters follow "<p>" and the padding is 1003 bytes long:
    // the tag placed after it ends exactly at byte 1024.
    const QByteArray padding = "<p>" + QByteArray(1024 - 3 - meta.size(), 'a');
    // One more letter makes the tag end at byte 1025, too late to count.
    row("a declaration that ends past the first 1024 bytes", padding + "a" + meta + "\xF0\xD2"_ba);
    QTest::newRow("a declaration that ends at byte 1024")
        << padding + meta + "\xF0\xD2"_ba << QString::fromLatin1(padding + meta) + u"Пр"_s
        << "KOI8-R"_ba;
    // A META without a set is passed over, and the one after the first match is not looked at.
    QTest::newRow("the first META that names a set counts")
        << "<meta name=a><meta charset=koi8-r><meta charset=euc-kr>\xF0\xD2"_ba
        << u"<meta name=a><meta charset=koi8-r><meta charset=euc-kr>Пр"_s << "KOI8-R"_ba;
    // D0 96 would be two characters in KOI8-R, but it is a valid sequence, and that outweighs the
    // declaration.
    QTest::newRow("valid UTF-8 stays UTF-8")
        << "<meta charset=koi8-r>\xD0\x96"_ba << u"<meta charset=koi8-r>Ж"_s << QByteArray();
    // A page converted to UTF-8 that kept its old declaration, with a pasted byte.
    QTest::newRow("UTF-8 with a stray byte before a declaration")
        << "<meta charset=koi8-r>caf\xC3\xA9\xA0"_ba
        << (u"<meta charset=koi8-r>café"_s + QChar(0xDCA0)) << QByteArray();
    // Decoded in pieces of 64 KB: characters of two bytes across their edges.
    QByteArray many = "<meta charset=shift_jis>\r\n"_ba;
    QString manyText = u"<meta charset=shift_jis>\n"_s;
    // Each seven turns make 27 bytes: "a" with its CR LF, then six times two characters of two
    // bytes. The odd length moves the characters against the edges. Byte 65536 lies 65510 bytes
    // past the first line of 26, which is 2426 rounds and 8 bytes, and so falls between the two
    // bytes of a character.
    for (int i = 0; i < 50000; ++i) {
        many += i % 7 ? "\x93\xFA\x96{" : "a\r\n";
        manyText += i % 7 ? u"日本"_s : u"a\n"_s;
    }
    QTest::newRow("Shift_JIS of 170 KB") << many << manyText << "Shift_JIS"_ba;
}

void TestDocumentCodec::declaredCharset()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, charset);
    const DecodedDocument document = decodeDocument(bytes);
    QTEST(document.text, "text");
    // The name is kept in one spelling, whatever the page wrote: koi8-r gives KOI8-R.
    QCOMPARE(document.format.charset, charset);
    // charset and Declared go together: an ignored declaration must leave neither behind.
    if (!charset.isEmpty())
        QCOMPARE(document.format.encoding, TextEncoding::Declared);
    else
        QVERIFY(document.format.encoding != TextEncoding::Declared);
    const EncodedDocument encoded =
        encodeDocument(document.text, document.format, &document.breaks);
    // Pages whose declaration was ignored must come back the same as well.
    QVERIFY(encoded.ok());
    QCOMPARE(encoded.bytes.toHex(' '), bytes.toHex(' '));
}

// Runs with a QCoreApplication, so it needs no display. The .moc file has to be included because
// the class with Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(TestDocumentCodec)
#include "tst_document_codec.moc"
