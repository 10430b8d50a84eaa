/*
 * Supplies document bytes for tests that open and save files: line endings of every mixture,
 * byte-order marks, UTF-16, broken UTF-8 and pages that declare their character set. The declared
 * pages are also added to the general fixtures, so a test over the table covers them too, and
 * addDocumentFixtureRows turns the whole list into rows.
 */
#include "document_fixtures.h"

#include <QTest>

QByteArray allByteValues()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) {
        // CR is skipped at its own place, 13, because it was already added before LF at 10. The
        // bytes run 09 0D 0A 0B 0C 0E, and the total stays 256.
        if (b == '\r')
            continue;
        if (b == '\n')
            bytes += '\r';
        bytes += char(b);
    }
    return bytes;
}

// Some literals are split in the middle of a word because a \x escape takes in every hex digit
// after it: "\x83" and "e" are two bytes, while "\x83e" would be read as one number too large for
// a char. Joining the pieces breaks the fixture.
QList<DeclaredPage> declaredPages()
{
    using namespace Qt::StringLiterals;
    // The bytes as another converter writes them (Python's codecs), not this toolkit's.
    return {
        {"KOI8-R page",
         "<html><head><meta charset=\"koi8-r\"></head>\r\n<p>\xF0\xD2\xC9\xD7\xC5\xD4, "
         "\xCD\xC9\xD2</p>\r\n"_ba,
         u"<html><head><meta charset=\"koi8-r\"></head>\n<p>Привет, мир</p>\n"_s, "KOI8-R", u"Ж"_s,
         "\xF6"_ba},
        {"Shift_JIS page, declared in Content-Type",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n<p>"
         "\x93\xFA\x96{\x8C\xEA\x82\xCC\x83"
         "e\x83L\x83X\x83g</p>\n"_ba,
         u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n"
         "<p>日本語のテキスト</p>\n"_s,
         "Shift_JIS", u"あ"_s, "\x82\xA0"_ba},
        {"GB18030 page, a character of four bytes",
         "<META CHARSET=gb18030>\r\n<p>\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7 \xA2\xE3 "
         "\x94"
         "9\xFC"
         "6</p>\r\n"_ba,
         u"<META CHARSET=gb18030>\n<p>你好，世界 € 😀</p>\n"_s, "GB18030", u"中"_s, "\xD6\xD0"_ba},
        {"ISO-8859-2 page, unquoted, no final line break",
         "<meta http-equiv=content-type content='text/html;charset=iso-8859-2'>\n<p>Za\xBF\xF3"
         "\xB3\xE6 g\xEA\xB6l\xB1 ja\xBC\xF1</p>"_ba,
         u"<meta http-equiv=content-type content='text/html;charset=iso-8859-2'>\n"
         "<p>Zażółć gęślą jaźń</p>"_s,
         "ISO-8859-2", u"ő"_s, "\xF5"_ba},
        {"EUC-KR page",
         "<meta charset='EUC-KR' />\r\n<p>\xBE\xC8\xB3\xE7\xC7\xCF\xBC\xBC\xBF\xE4</p>\r\n"_ba,
         u"<meta charset='EUC-KR' />\n<p>안녕하세요</p>\n"_s, "EUC-KR", u"한"_s, "\xC7\xD1"_ba},
    };
}

QList<DocumentFixture> documentFixtures()
{
    using namespace Qt::StringLiterals;
    QList<DocumentFixture> fixtures;
    fixtures.append(
        {"UTF-8, CR LF", "<p>caf\xC3\xA9</p>\r\n<p>na\xC3\xAFve \xE2\x82\xAC</p>\r\n"_ba});
    fixtures.append({"UTF-8 with byte-order mark", "\xEF\xBB\xBF<html>\r\n</html>\r\n"_ba});
    fixtures.append({"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBFx\r\n"_ba});
    fixtures.append({"all 256 byte values, Windows-1252", allByteValues()});
    fixtures.append({"LF", "<p>a</p>\n<p>b</p>\n"_ba});
    fixtures.append({"CR", "<p>a</p>\r<p>b</p>\r"_ba});
    // The _ba suffix keeps the literal's full length, here six bytes; built from a plain char
    // pointer, the array would end at the first NUL.
    fixtures.append({"NUL bytes", "a\0b\r\n\0"_ba});
    fixtures.append({"no-break space and U+2028 in UTF-8", "a\xC2\xA0 b\xE2\x80\xA8 c\r\n"_ba});
    // E9 opens a sequence of three bytes in UTF-8, and nothing follows it, so the file cannot be
    // read as UTF-8.
    fixtures.append({"Windows-1252 ending in byte E9", "<p>caf\xE9"_ba});
    fixtures.append({"no final line break", "<p>x</p>\r\n<p>y</p>"_ba});
    fixtures.append({"empty file", QByteArray()});
    fixtures.append({"only line breaks", "\r\n\r\n"_ba});
    fixtures.append({"UTF-16 little-endian with byte-order mark",
                     "\xFF\xFE<\0p\0>\0h\0i\0 \0\xAC\x20\r\0\n\0"_ba});
    fixtures.append({"UTF-16 big-endian with byte-order mark", "\xFE\xFF\0<\0p\0>\0\n\0\xE9"_ba});
    // A0 may only continue a sequence, and the one before it is already complete, so this single
    // byte makes the file invalid as UTF-8.
    fixtures.append({"UTF-8 with one stray byte", "<p>caf\xC3\xA9\xA0na\xC3\xAFve</p>\r\n"_ba});
    // Characters a text document takes for line breaks, and lines with endings of their own.
    fixtures.append({"U+2029 and the frame marks U+FDD0, U+FDD1 in UTF-8", "a\xE2\x80\xA9"
                                                                           "b\xEF\xB7\x90"
                                                                           "c\xEF\xB7\x91\r\n"_ba});
    fixtures.append({"lone CR in a CR LF page", "<p>a\r</p>\r\n<p>b</p>\r\n"_ba});
    fixtures.append({"lone CR in an LF page", "a\rb\nc\n"_ba});
    fixtures.append({"mixed CR LF, LF and CR, no final line break", "a\r\nb\nc\rd\r\ne"_ba});
    fixtures.append({"CR page with a CR LF line", "a\rb\r\nc\rd\r"_ba});
    // The first CR is a line break of its own; taking it together with the pair after it would
    // lose a byte on saving.
    fixtures.append({"CR before CR LF", "a\r\r\nb\r\n"_ba});
    for (const DeclaredPage &page : declaredPages())
        fixtures.append({page.name, page.bytes});
    return fixtures;
}

void addDocumentFixtureRows()
{
    // The column has to exist before the first row is added to the table.
    QTest::addColumn<QByteArray>("bytes");
    for (const DocumentFixture &fixture : documentFixtures())
        QTest::newRow(fixture.name) << fixture.bytes;
}
