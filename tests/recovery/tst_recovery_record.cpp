/*
 * Checks that a recovery record, built here from a header, a base and batches of edits, reads back
 * as the same text, line endings and metadata, and that damaged input is refused or loses only its
 * last batch. The helpers build the bytes by way of encodeRecordHeader and encodeRecordBatch; the
 * tests pass them to parseRecord and then to recordedDocument, which yields the edited text. Edits
 * are checked against a simple model, Lines, that makes each change directly on a string and a
 * list of endings. An edit's position counts in the text as the edits before it left it, so their
 * order matters.
 */
#include "recovery/recovery_record.h"
#include "text/content_hash.h"
#include "text/document_codec.h"

#include <QRandomGenerator>
#include <QTest>

// Lets an encoding be a column of test data, through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(TextEncoding)

using namespace Qt::StringLiterals;

namespace {

// Time is a parameter so that batches of one record can be told apart by their metadata.
RecordMeta metaOf(const QString &path, qint64 time)
{
    RecordMeta meta;
    meta.filePath = path;
    meta.format = {TextEncoding::Windows1252, LineEnding::Lf, false};
    // Each number differs from the others, so two fields swapped in writing or reading show up
    // when the metadata is compared. The second needs more than 32 bits.
    meta.stamp = {true, 1234567890123456789, 42, 7, 99};
    // The top bit is set, so a value cut to 32 bits or passed through a narrower type would not
    // compare equal.
    meta.stampHash = 0xFEEDFACECAFEBEEFull;
    meta.timeMs = time;
    return meta;
}

// Describes the text only by hash and length, so the caller must put the matching text or bytes
// after the header. The length counts UTF-16 units, not bytes: "abc" gives 3. Tests for other
// kinds start from this and then change kind and the fields that go with it.
RecordBase textBase(const QString &text)
{
    RecordBase base;
    base.kind = RecordBase::Kind::Text;
    base.textHash = contentHash(QStringView(text));
    base.textLength = text.size();
    return base;
}

// A record of base (text for kind Text, the Windows-1252 bytes of text for FileBytes) and
// one batch for each list of edits.
QByteArray recordBytes(const RecordBase &base, const QString &text,
                       const std::vector<std::vector<TextChange>> &batches)
{
    QByteArray bytes = encodeRecordHeader(base);
    if (base.kind == RecordBase::Kind::Text)
        bytes += textBytes(text);
    else if (base.kind == RecordBase::Kind::FileBytes)
        bytes += encodeDocument(text, {TextEncoding::Windows1252}).bytes;
    // Times run 1000, 1001 and so on, one for each batch, so the metadata read back shows which
    // batch it came from.
    qint64 time = 1000;
    for (const std::vector<TextChange> &edits : batches)
        bytes += encodeRecordBatch(metaOf(u"/pages/a.htm"_s, time++), edits);
    return bytes;
}

// A text and the ending of each of its line breaks, changed the plain way.
struct Lines
{
    // Each line break is a plain '\n' here, whatever its ending; a '\r' or U+2029 in the text is
    // an ordinary character with no entry in endings.
    QString text;
    // One byte for each '\n' of text, in the same order. Every change must keep the two in step,
    // or documentOf pairs breaks with the wrong endings or runs past the end of this array.
    QByteArray endings;

    // The range must lie inside the text, and insertedEndings must hold one byte for each '\n' in
    // inserted.
    void replace(qint64 position, qint64 removed, const QString &inserted,
                 const QByteArray &insertedEndings)
    {
        // The breaks before position give the index of the first ending touched, and those in the
        // removed range give how many go. In "a\nb\nc", removing 1 at position 3 has one break
        // before it and one inside, so ending 1 is dropped. Both counts need the old text, so they
        // come before it changes.
        const qsizetype before = QStringView(text).first(position).count(u'\n');
        const qsizetype gone = QStringView(text).sliced(position, removed).count(u'\n');
        endings.replace(before, gone, insertedEndings);
        text.replace(position, removed, inserted);
    }
    // Compares endings as well as text, so a break that comes back with another ending fails a
    // test even where the text is the same.
    bool operator==(const Lines &) const = default;
};

Lines linesOf(const DecodedDocument &document)
{
    Lines lines{document.text, {}};
    for (qsizetype i = 0; i < document.breaks.count(); ++i)
        lines.endings += char(document.breaks.ending(i));
    return lines;
}

// The reverse of linesOf. Breaks are appended in rising position, each taking the next byte of
// endings.
DecodedDocument documentOf(const Lines &lines)
{
    DecodedDocument document;
    document.text = lines.text;
    qsizetype next = 0;
    for (qsizetype i = lines.text.indexOf(u'\n'); i >= 0; i = lines.text.indexOf(u'\n', i + 1))
        document.breaks.append(i, LineEnding(lines.endings[next++]));
    return document;
}

// What edits make of lines.
std::optional<Lines> applied(const Lines &lines, const std::vector<TextChange> &edits)
{
    // Empty when an edit does not fit the text, which editOutsideTheTextIsRefused relies on. Tests
    // that expect a fit dereference the result directly.
    const std::optional<DecodedDocument> changed =
        applyChanges(documentOf(lines), edits, LineEnding::CrLf);
    if (!changed)
        return std::nullopt;
    return linesOf(*changed);
}

// For tests that care only about characters; the endings are dropped. On failure why holds the
// reason given by recordedDocument.
std::optional<QString> textOf(const ParsedRecord &record, QString *why)
{
    std::optional<DecodedDocument> document = recordedDocument(record, why);
    if (!document)
        return std::nullopt;
    return document->text;
}

// The random tests pick from this with bounded(3), so an ending added here is not drawn there
// until those bounds grow too.
constexpr LineEnding Endings[] = {LineEnding::CrLf, LineEnding::Lf, LineEnding::Cr};

// Random edits that fit a text of length, applied to model as they are made; their line
// breaks take any ending.
std::vector<TextChange> randomEdits(QRandomGenerator &random, Lines &model, int count)
{
    std::vector<TextChange> edits;
    for (int i = 0; i < count; ++i) {
        // bounded leaves out its upper limit, so the + 1 allows an insert at the very end and
        // keeps the call valid for an empty text, where the position is 0.
        const qint64 position = random.bounded(int(model.text.size()) + 1);
        // At most a third of what follows the position is removed, so the text is not soon used up
        // and later edits still have something to work on.
        const qint64 removed = random.bounded(int(model.text.size() - position) + 1) / 3;
        QString inserted;
        QByteArray endings;
        for (int n = random.bounded(4); n > 0; --n)
            inserted += QChar(char16_t(u'a' + random.bounded(26)));
        if (random.bounded(10) == 0) {
            // Only the '\n' takes an ending. The U+2029 beside it checks that a paragraph
            // separator is not counted as a line break, which would shift every ending after it.
            inserted += u"é\n\u2029"_s;
            endings += char(Endings[random.bounded(3)]);
        }
        model.replace(position, removed, inserted, endings);
        edits.push_back({position, removed, inserted, endings});
    }
    return edits;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one of the same name. There are no members, so no test depends on another having run.
class TestRecoveryRecord : public QObject
{
    Q_OBJECT
private slots:
    void checkValueIsPinned();
    void checkValueOfPartsIsTheWhole();
    void eachBaseReadsBack_data();
    void eachBaseReadsBack();
    void pageInADeclaredSetReadsBack();
    void everyFormatReadsBack();
    void eachLineKeepsItsEnding_data();
    void eachLineKeepsItsEnding();
    void lastBatchCutShortIsLeftOut();
    void damage_data();
    void damage();
    void noFlippedByteGivesAnotherText();
    void coalescing_data();
    void coalescing();
    void coalescedEditsGiveTheSameText();
    void editsMatchAPlainModel();
    void editOutsideTheTextIsRefused();
};

void TestRecoveryRecord::checkValueIsPinned()
{
    // Records on disk carry these values: a change of the function makes every record kept
    // by an older program read as damaged.
    QCOMPARE(contentHash(QByteArrayView()), 0x9090306c6e91ed59ull);
    QCOMPARE(contentHash(QByteArrayView("Quillmark keeps your text.")), 0xcde304448acf1c6ull);
    const QByteArray a(100, 'x');
    QByteArray b = a;
    // The copy detaches on this write, so a keeps its 100 equal bytes and the two differ in one
    // byte only.
    b[63] = 'y';
    QVERIFY(contentHash(a) != contentHash(b));
}

void TestRecoveryRecord::checkValueOfPartsIsTheWhole()
{
    // Lengths around the block of four words and its tail of words and bytes, cut at every
    // place into two parts, and into parts of each size from 1 to 40.
    QByteArray bytes(200, Qt::Uninitialized);
    // 37 is odd, so the 200 bytes are all different, and a byte skipped, repeated or moved at a
    // cut changes the input of the hash.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 37 + 11);
    for (const int length : {0, 1, 7, 8, 31, 32, 33, 63, 64, 65, 100, 200}) {
        const QByteArrayView whole = QByteArrayView(bytes).first(length);
        const quint64 expected = contentHash(whole);
        // Cuts at 0 and at length hand the hasher an empty part, which must leave the value as it
        // is.
        for (int cut = 0; cut <= length; ++cut) {
            ContentHasher hasher;
            hasher.add(whole.first(cut));
            hasher.add(whole.sliced(cut));
            QVERIFY2(hasher.value() == expected,
                     qPrintable(QString::asprintf("%d at %d", length, cut)));
        }
        // The last part may be shorter: length 33 by 32 gives parts of 32 and 1. For length 0
        // nothing is added, so a fresh hasher must already give the hash of no bytes.
        for (int part = 1; part <= 40; ++part) {
            ContentHasher hasher;
            for (int at = 0; at < length; at += part)
                hasher.add(whole.sliced(at, std::min(part, length - at)));
            QVERIFY2(hasher.value() == expected,
                     qPrintable(QString::asprintf("%d by %d", length, part)));
        }
    }
}

void TestRecoveryRecord::eachBaseReadsBack_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("baseText");
    QTest::newRow("empty base, typed into an untitled slot")
        << int(RecordBase::Kind::Empty) << QString();
    QTest::newRow("the bytes of the slot's file as it was read")
        << int(RecordBase::Kind::FileBytes) << u"<P>päge</P>\n"_s;
    // Holds an embedded null and ends in half a surrogate pair, so storage that stops at a null or
    // replaces invalid UTF-16 would not give this text back.
    QTest::newRow("a whole text of its own, every kind of character")
        << int(RecordBase::Kind::Text) << u"a\u00A0b\u2028c\u2029d\0e\U0001F600\xD800"_s;
}

void TestRecoveryRecord::eachBaseReadsBack()
{
    QFETCH(int, kind);
    QFETCH(QString, baseText);
    RecordBase base = textBase(baseText);
    base.kind = RecordBase::Kind(kind);
    if (base.kind == RecordBase::Kind::FileBytes) {
        // The hash and length still describe the text, while this gives the size of the stored
        // file bytes that follow the header.
        base.bytesLength = encodeDocument(baseText, {TextEncoding::Windows1252}).bytes.size();
    } else if (base.kind == RecordBase::Kind::Empty) {
        // An empty base carries zeros here, not the hash of an empty string.
        base.textHash = 0;
        base.textLength = 0;
    }
    QString model = baseText;
    const std::vector<TextChange> first = {{0, 0, u"Über "_s}};
    model.insert(0, u"Über "_s);
    // The append uses the length after the first batch, and the removal then takes the second
    // character of "Über ". The new line break has no ending given, so this test compares text
    // alone.
    const std::vector<TextChange> second = {{qint64(model.size()), 0, u"\nend"_s}, {1, 1, u""_s}};
    model += u"\nend"_s;
    model.remove(1, 1);
    const QByteArray bytes = recordBytes(base, baseText, {first, second});

    QString why;
    const std::optional<ParsedRecord> record = parseRecord(bytes, &why);
    QVERIFY2(record, qPrintable(why));
    QCOMPARE(record->base, base);
    QCOMPARE(record->batches, 2);
    // The metadata is that of the last batch: two batches timed 1000 and 1001 give 1001.
    QCOMPARE(record->meta, metaOf(u"/pages/a.htm"_s, 1001));
    QCOMPARE(record->wholeLength, bytes.size());
    // One edit from the first batch and two from the second; reading joins the batches in order
    // but does not merge their edits.
    QCOMPARE(record->edits.size(), std::size_t(3));
    const std::optional<QString> text = textOf(*record, &why);
    QVERIFY2(text, qPrintable(why));
    QCOMPARE(*text, model);
}

void TestRecoveryRecord::pageInADeclaredSetReadsBack()
{
    // The bytes of a KOI8-R page as the slot read them, and its set kept with the slot.
    const QByteArray file = "<meta charset=koi8-r>\n\xF0\xD2\xC9\xD7\xC5\xD4\n"_ba;
    const QString text = u"<meta charset=koi8-r>\nПривет\n"_s;
    RecordBase base = textBase(text);
    base.kind = RecordBase::Kind::FileBytes;
    base.bytesLength = file.size();
    RecordMeta meta = metaOf(u"/pages/koi8.htm"_s, 5);
    meta.format = {TextEncoding::Declared, LineEnding::Lf, true, "KOI8-R"};
    // The tag takes 21 characters and its line break one, so position 22 is the start of the
    // second line. The name of the set travels in the batch's metadata.
    const QByteArray bytes =
        encodeRecordHeader(base) + file + encodeRecordBatch(meta, {{22, 0, u"Ж"_s}});
    QString why;
    const std::optional<ParsedRecord> record = parseRecord(bytes, &why);
    QVERIFY2(record, qPrintable(why));
    QCOMPARE(record->meta, meta);
    QCOMPARE(record->meta.format.charset, "KOI8-R"_ba);
    const std::optional<DecodedDocument> recorded = recordedDocument(*record, &why);
    QVERIFY2(recorded, qPrintable(why));
    QCOMPARE(recorded->text, u"<meta charset=koi8-r>\nЖПривет\n"_s);
}

void TestRecoveryRecord::everyFormatReadsBack()
{
    // Relies on the encodings being numbered from 0 without gaps up to Count, so a new one is
    // covered without a change here.
    for (int encoding = 0; encoding < int(TextEncoding::Count); ++encoding) {
        for (const LineEnding ending : Endings) {
            for (const bool finalLineBreak : {false, true}) {
                RecordMeta meta = metaOf(u"/pages/a.htm"_s, 1000);
                meta.format = {TextEncoding(encoding), ending, finalLineBreak};
                // A declared set comes with its name.
                if (meta.format.encoding == TextEncoding::Declared)
                    meta.format.charset = "KOI8-R";
                // A default base and a batch without edits still make a whole record, which lets
                // the metadata be tested alone.
                const QByteArray bytes =
                    encodeRecordHeader(RecordBase()) + encodeRecordBatch(meta, {});
                QString why;
                const std::optional<ParsedRecord> record = parseRecord(bytes, &why);
                QVERIFY2(record, qPrintable(u"encoding %1: "_s.arg(encoding) + why));
                QCOMPARE(record->meta, meta);
            }
        }
    }
}

void TestRecoveryRecord::eachLineKeepsItsEnding_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::newRow("typed into an untitled slot")
        << int(RecordBase::Kind::Empty) << TextEncoding::Utf8;
    QTest::newRow("a copy of the text") << int(RecordBase::Kind::Text) << TextEncoding::Utf8;
    // The first pair is spelled out so that the type of the list can be deduced; the others are
    // then built from bare braces.
    for (const auto &[name, encoding] : {std::pair{"UTF-8", TextEncoding::Utf8},
                                         {"UTF-8 with BOM", TextEncoding::Utf8WithBom},
                                         {"Windows-1252", TextEncoding::Windows1252},
                                         {"UTF-16 LE", TextEncoding::Utf16LE},
                                         {"UTF-16 BE", TextEncoding::Utf16BE}})
        QTest::addRow("the file's bytes, %s", name) << int(RecordBase::Kind::FileBytes) << encoding;
}

void TestRecoveryRecord::eachLineKeepsItsEnding()
{
    QFETCH(int, kind);
    QFETCH(TextEncoding, encoding);
    const auto crlf = char(LineEnding::CrLf), lf = char(LineEnding::Lf);
    // CR LF and LF lines, a lone CR (which a CR LF page keeps as a character), and no line
    // break at the end.
    const Lines page{u"<P>1</P>\n<P>2</P>\n<P>3</P>\r<P>4</P>\n<P>5</P>"_s,
                     QByteArray() + crlf + lf + crlf};
    RecordMeta meta = metaOf(u"/pages/a.htm"_s, 1000);
    meta.format = {encoding, LineEnding::CrLf, false};
    RecordBase base = textBase(page.text);
    base.kind = RecordBase::Kind(kind);
    QByteArray bytes;
    std::vector<TextChange> edits;
    if (base.kind == RecordBase::Kind::Empty) {
        // The base made from the page's text would claim content that is not there, so it is reset
        // and the whole page arrives as the first edit.
        base = RecordBase();
        bytes = encodeRecordHeader(base);
        edits.push_back({0, 0, page.text, page.endings});
    } else if (base.kind == RecordBase::Kind::Text) {
        // A text copy stores its breaks as '\n', so their endings have to be kept in the base.
        base.endings = page.endings;
        bytes = encodeRecordHeader(base) + textBytes(page.text);
    } else {
        const DecodedDocument document = documentOf(page);
        // Passing the breaks writes each line with its own ending, so the file bytes are mixed and
        // reading must recover the endings from them.
        const QByteArray file = encodeDocument(page.text, meta.format, &document.breaks).bytes;
        base.bytesLength = file.size();
        bytes = encodeRecordHeader(base) + file;
    }
    // A line put back at the start (as Undo does, with its own ending), the text's LF line
    // break taken out, and a line typed at the end.
    edits.push_back({0, 0, u"x\n"_s, QByteArray(1, lf)});
    // The page has 44 characters, with its LF break at 17. The line put in at the start moves it
    // to 19 and the length to 46; taking it out leaves 45, where the next edit appends.
    edits.push_back({19, 1, QString()});
    edits.push_back({45, 0, u"\n6"_s, QByteArray(1, crlf)});
    bytes += encodeRecordBatch(meta, edits);

    QString why;
    const std::optional<ParsedRecord> record = parseRecord(bytes, &why);
    QVERIFY2(record, qPrintable(why));
    QCOMPARE(record->meta, meta);
    const std::optional<DecodedDocument> document = recordedDocument(*record, &why);
    QVERIFY2(document, qPrintable(why));
    QCOMPARE(document->format, meta.format);
    const Lines expected{u"x\n<P>1</P>\n<P>2</P><P>3</P>\r<P>4</P>\n<P>5</P>\n6"_s,
                         QByteArray() + lf + crlf + crlf + crlf};
    QCOMPARE(linesOf(*document), expected);
}

void TestRecoveryRecord::lastBatchCutShortIsLeftOut()
{
    const QString base = u"base"_s;
    const QByteArray whole =
        recordBytes(textBase(base), base, {{{4, 0, u" one"_s}}, {{8, 0, u" two"_s}}});
    const qsizetype secondStart = recordBytes(textBase(base), base, {{{4, 0, u" one"_s}}}).size();
    // Wherever a crash cut the last batch, the record reads as it was before that batch.
    for (qsizetype cut = secondStart; cut < whole.size(); ++cut) {
        QString why;
        const std::optional<ParsedRecord> record = parseRecord(whole.first(cut), &why);
        QVERIFY2(record, qPrintable(u"cut at %1: "_s.arg(cut) + why));
        QCOMPARE(record->batches, 1);
        // The whole length stops at the end of the first batch and does not count the partial
        // bytes after it.
        QCOMPARE(record->wholeLength, secondStart);
        QCOMPARE(*textOf(*record, &why), u"base one"_s);
    }
}

void TestRecoveryRecord::damage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    const QString text = u"some text"_s;
    const QByteArray good = recordBytes(textBase(text), text, {{{0, 0, u"x"_s}}, {{1, 0, u"y"_s}}});
    const qsizetype headerEnd = encodeRecordHeader(textBase(text)).size();
    const qsizetype firstBatchEnd = recordBytes(textBase(text), text, {{{0, 0, u"x"_s}}}).size();

    QTest::newRow("no record at all")
        << QByteArray("<HTML>not a record</HTML>") << u"It is not a recovery record."_s;
    QByteArray version = good;
    // The version is reported in preference to header damage, although this byte is part of the
    // header too.
    version[8] = 1;
    QTest::newRow("another version")
        << version << u"It was written by another version of Quillmark."_s;
    QTest::newRow("header cut short") << good.first(20) << u"It was cut short."_s;
    QByteArray header = good;
    header[16] = char(header[16] ^ 1);
    QTest::newRow("header changed") << header << u"Its header is damaged."_s;
    QTest::newRow("text cut short") << good.first(headerEnd + 5) << u"It was cut short."_s;
    QByteArray flipped = good;
    flipped[headerEnd + 2] = char(flipped[headerEnd + 2] ^ 0x20);
    QTest::newRow("a character of the text changed") << flipped << u"Its text is damaged."_s;
    // The text takes two bytes a character, so this cut falls 10 bytes into the first batch. With
    // no whole batch before it the record is refused, unlike a cut in a later one.
    QTest::newRow("cut short before its first batch")
        << good.first(headerEnd + text.size() * 2 + 10) << u"It was cut short."_s;
    QByteArray middle = good;
    // The changed byte is inside the first batch and a second one follows, so this cannot pass for
    // an unfinished write at the end.
    middle[firstBatchEnd - 12] = char(middle[firstBatchEnd - 12] ^ 1);
    QTest::newRow("a batch before the last changed") << middle << u"It is damaged."_s;
    QByteArray marker = good;
    marker[firstBatchEnd] = 'X';
    QTest::newRow("no batch where one begins") << marker << u"It is damaged."_s;
}

void TestRecoveryRecord::damage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    QString reason;
    QVERIFY(!parseRecord(bytes, &reason));
    QCOMPARE(reason, why);
}

void TestRecoveryRecord::noFlippedByteGivesAnotherText()
{
    // Whatever single byte is damaged, the record is refused or reads as it was one batch
    // earlier: never as some other text.
    const QString text = u"abc"_s;
    const QByteArray good =
        recordBytes(textBase(text), text, {{{3, 0, u"d"_s}}, {{0, 1, u"X"_s}}, {{4, 0, u"!"_s}}});
    for (qsizetype i = 0; i < good.size(); ++i) {
        for (const char mask : {char(0x01), char(0x80)}) {
            QByteArray bytes = good;
            bytes[i] = char(bytes[i] ^ mask);
            QString why;
            const std::optional<ParsedRecord> record = parseRecord(bytes, &why);
            if (!record)
                continue;
            // The texts run "abcd", "Xbcd", "Xbcd!". Reading all three batches would mean the
            // change went unnoticed; reading none would give "abc" and fail the comparison below.
            QVERIFY2(record->batches < 3, qPrintable(u"byte %1 changed unseen"_s.arg(i)));
            const std::optional<QString> read = textOf(*record, &why);
            QVERIFY(read);
            QCOMPARE(*read, record->batches == 2 ? u"Xbcd"_s : u"abcd"_s);
        }
    }
}

void TestRecoveryRecord::coalescing_data()
{
    QTest::addColumn<QList<QList<QVariant>>>("raw");
    QTest::addColumn<int>("count");
    using L = QList<QVariant>;
    const QByteArray lf(1, char(LineEnding::Lf));
    const QByteArray cr(1, char(LineEnding::Cr));
    // Each row lists raw edits as position, removed count, inserted text and, if needed, endings,
    // then the number left after merging.
    QTest::newRow("typing on") << QList<L>{{5, 0, u"a"_s}, {6, 0, u"b"_s}, {7, 0, u"c"_s}} << 1;
    QTest::newRow("backspace over what was typed")
        << QList<L>{{5, 0, u"ab"_s}, {6, 1, u""_s}, {5, 1, u""_s}} << 0;
    // The removal covers the typed 'a' at 5 and the character of the text at 4, so what remains is
    // one edit that removes 1 at 4.
    QTest::newRow("backspace on before it") << QList<L>{{5, 0, u"a"_s}, {4, 2, u""_s}} << 1;
    QTest::newRow("delete after it") << QList<L>{{5, 0, u"a"_s}, {6, 3, u""_s}} << 1;
    QTest::newRow("typing elsewhere") << QList<L>{{5, 0, u"a"_s}, {0, 0, u"b"_s}} << 2;
    QTest::newRow("a selection typed over, then on")
        << QList<L>{{2, 4, u"x"_s}, {3, 0, u"y"_s}} << 1;
    // The line breaks keep the endings they came with, and lose those backspaced over.
    QTest::newRow("line breaks typed on and backspaced over")
        << QList<L>{{5, 0, u"a\n"_s, lf}, {7, 0, u"\nb\n"_s, cr + lf}, {8, 2, u""_s}} << 1;
    // After 'x' goes in at 0, the text's own break sits at 3. Its ending must go while the CR of
    // the new one stays.
    QTest::newRow("a line break of the text removed, a new one kept")
        << QList<L>{{5, 0, u"\n"_s, cr}, {0, 0, u"x"_s}, {3, 1, u""_s}} << 3;
}

void TestRecoveryRecord::coalescing()
{
    QFETCH(QList<QList<QVariant>>, raw);
    QFETCH(int, count);
    const Lines original{u"01\n23456789"_s, QByteArray(1, char(LineEnding::CrLf))};
    Lines model = original;
    std::vector<TextChange> edits;
    for (const QList<QVariant> &e : raw) {
        const QByteArray endings = e.size() > 3 ? e[3].toByteArray() : QByteArray();
        model.replace(e[0].toInt(), e[1].toInt(), e[2].toString(), endings);
        appendChange(edits, e[0].toInt(), e[1].toInt(), e[2].toString(), endings);
    }
    QCOMPARE(int(edits.size()), count);
    // The count alone would not show a wrong merge, so the merged edits must also turn the
    // original into the same text and endings as the raw ones.
    QCOMPARE(*applied(original, edits), model);
}

void TestRecoveryRecord::coalescedEditsGiveTheSameText()
{
    // Runs of keys at one place, as typing makes them, Enter with any ending among them,
    // mixed with jumps elsewhere.
    QRandomGenerator random(7);
    const Lines original{u"The quick brown fox"_s, {}};
    Lines model = original;
    std::vector<TextChange> edits;
    qint64 caret = 4;
    for (int i = 0; i < 2000; ++i) {
        const int what = random.bounded(10);
        // A jump goes on to type at the new place, since 0 also satisfies the next condition. Out
        // of ten draws seven type, two backspace and one deletes forward; a backspace at the start
        // of the text falls through to the delete.
        if (what == 0)
            caret = random.bounded(int(model.text.size()) + 1);
        if (what <= 6) {
            const bool enter = random.bounded(8) == 0;
            const QString key(enter ? QChar(u'\n') : QChar(char16_t(u'a' + random.bounded(26))));
            const QByteArray ending =
                enter ? QByteArray(1, char(Endings[random.bounded(3)])) : QByteArray();
            model.replace(caret, 0, key, ending);
            appendChange(edits, caret, 0, key, ending);
            ++caret;
        } else if (what <= 8 && caret > 0) {
            model.replace(caret - 1, 1, QString(), {});
            appendChange(edits, caret - 1, 1, QString(), {});
            --caret;
        } else if (caret < model.text.size()) {
            model.replace(caret, 1, QString(), {});
            appendChange(edits, caret, 1, QString(), {});
        }
    }
    // Without merging, nearly every one of the 2000 steps would leave an edit. The check on
    // endings makes sure enough line breaks were left for the comparison to mean something.
    QVERIFY(edits.size() < 400);
    QVERIFY(model.endings.size() > 50);
    QCOMPARE(*applied(original, edits), model);
}

void TestRecoveryRecord::editsMatchAPlainModel()
{
    QRandomGenerator random(11);
    for (int round = 0; round < 50; ++round) {
        Lines model;
        for (int n = random.bounded(200); n > 0; --n) {
            if (random.bounded(8) == 0) {
                model.text += u'\n';
                model.endings += char(Endings[random.bounded(3)]);
            } else {
                model.text += QChar(char16_t(u'A' + random.bounded(26)));
            }
        }
        const Lines original = model;
        // These edits go to applyChanges just as made, without appendChange, so a failure here
        // points at applying and not at merging.
        const std::vector<TextChange> edits = randomEdits(random, model, 1 + random.bounded(60));
        QCOMPARE(*applied(original, edits), model);
    }
}

void TestRecoveryRecord::editOutsideTheTextIsRefused()
{
    const Lines abc{u"abc"_s, {}};
    QVERIFY(!applied(abc, {{4, 0, u"x"_s}}));
    QVERIFY(!applied(abc, {{1, 3, QString()}}));
    // Each edit is checked against the text at its turn: after the insert there are 4 characters,
    // so removing 5 does not fit, while in the next line removing 4 fits only because of the
    // insert before it.
    QVERIFY(!applied(abc, {{0, 0, u"x"_s}, {0, 5, QString()}}));
    QVERIFY(applied(abc, {{3, 0, u"x"_s}, {0, 4, QString()}}));
    // A record whose edits do not fit is damaged, not applied in part.
    const QString text = u"abc"_s;
    QString why;
    const std::optional<ParsedRecord> record =
        parseRecord(recordBytes(textBase(text), text, {{{9, 0, u"x"_s}}}), &why);
    // Parsing succeeds because the bytes are intact; the misfit shows only when the edits are
    // applied.
    QVERIFY(record);
    QVERIFY(!textOf(*record, &why));
    QCOMPARE(why, u"Its edits do not fit its text."_s);
    // Nor is one whose file bytes read as another text than the one they were taken for.
    RecordBase base = textBase(u"old"_s);
    base.kind = RecordBase::Kind::FileBytes;
    base.bytesLength = encodeDocument(u"new"_s, {TextEncoding::Windows1252}).bytes.size();
    const std::optional<ParsedRecord> onFile =
        parseRecord(recordBytes(base, u"new"_s, std::vector<std::vector<TextChange>>(1)), &why);
    QVERIFY(onFile);
    QVERIFY(!textOf(*onFile, &why));
    QCOMPARE(why, u"Its text is damaged."_s);
}

// The tests run without an application object. The moc file is included below because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestRecoveryRecord)
#include "tst_recovery_record.moc"
