/*
 * Builds named byte strings that differ in encoding, line endings and odd contents, and lays them
 * out as rows of a Qt Test table.
 */
#include "document_fixtures.h"

#include <QTest>

QByteArray allByteValues()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) {
        if (b == '\r')
            continue;
        // CR is skipped at its own turn and added here instead, so the bytes run 9, 13, 10, 11,
        // 12, 14 and still number 256.
        if (b == '\n')
            bytes += '\r';
        bytes += char(b);
    }
    return bytes;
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
    // The _ba literal takes its length from the array, so all six bytes stay; a plain C string
    // would end after the a.
    fixtures.append({"NUL bytes", "a\0b\r\n\0"_ba});
    fixtures.append({"no-break space and U+2028 in UTF-8", "a\xC2\xA0 b\xE2\x80\xA8 c\r\n"_ba});
    fixtures.append({"Windows-1252 ending in byte E9", "<p>caf\xE9"_ba});
    fixtures.append({"no final line break", "<p>x</p>\r\n<p>y</p>"_ba});
    fixtures.append({"empty file", QByteArray()});
    fixtures.append({"only line breaks", "\r\n\r\n"_ba});
    fixtures.append({"UTF-16 little-endian with byte-order mark",
                     "\xFF\xFE<\0p\0>\0h\0i\0 \0\xAC\x20\r\0\n\0"_ba});
    fixtures.append({"UTF-16 big-endian with byte-order mark", "\xFE\xFF\0<\0p\0>\0\n\0\xE9"_ba});
    // A0 follows a finished pair and has no lead byte, so the file as a whole is not valid UTF-8.
    fixtures.append({"UTF-8 with one stray byte", "<p>caf\xC3\xA9\xA0na\xC3\xAFve</p>\r\n"_ba});
    return fixtures;
}

void addDocumentFixtureRows()
{
    // Call this from a _data slot, where a test table is open for new columns.
    QTest::addColumn<QByteArray>("bytes");
    for (const DocumentFixture &fixture : documentFixtures())
        QTest::newRow(fixture.name) << fixture.bytes;
}
