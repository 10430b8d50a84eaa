/*
 * Feeds plain strings to DateFinder and compares the dates it yields, with their positions and
 * order. The helper datesIn calls next() until it returns nothing and writes each hit as its start
 * and the text it covers. The table goes through slash dates, the places where the scan back for a
 * start ends, comma dates, and how the two kinds are ordered. A separate test covers one very long
 * line in which the dates overlap.
 */
#include "search/date_finder.h"

#include <QTest>

// The date scanner on plain texts. Each found date is written "start:selected text", in the
// order the user is offered them.
class TestDateFinder : public QObject
{
    Q_OBJECT
private slots:
    void dates_data();
    void dates();
    void slashDatesOnALongLineWithoutBreaks();
};

namespace {

QStringList datesIn(const QString &text)
{
    QStringList found;
    DateFinder finder(text);
    // The finder keeps its place between calls, so one object has to serve the whole text. In
    // "Last Updated: 1/16/97<BR>" the date follows 14 characters and is written "14:1/16/97".
    while (const auto date = finder.next())
        found << QString::number(date->start) + u':' + text.mid(date->start, date->length);
    return found;
}

} // namespace

void TestDateFinder::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("after a space, up to a tag")
        << "Last Updated: 1/16/97<BR>" << QStringList{"14:1/16/97"};
    QTest::newRow("at the very start")
        << "12/25/1997 was a Thursday" << QStringList{"0:12/25/1997"};
    QTest::newRow("at the very end") << "updated 1/16/97" << QStringList{"8:1/16/97"};
    QTest::newRow("the whole text") << "1/6/97" << QStringList{"0:1/6/97"};
    // The third group is refused for the three digits of 123. The second date starts at 7, after
    // the six characters of the first and a space.
    QTest::newRow("one or two between the slashes, not three")
        << "1/6/97 1/16/97 1/123/97" << QStringList{"0:1/6/97", "7:1/16/97"};
    QTest::newRow("one after the other")
        << "x 1/16/97 2/3/97" << QStringList{"2:1/16/97", "10:2/3/97"};
    QTest::newRow("no digit before the second slash") << "a/b/c and and/or" << QStringList{};
    QTest::newRow("web address") << "see http://example.com/index.htm" << QStringList{};
    QTest::newRow("more than two between the slashes") << "pages/12345/x" << QStringList{};
    // The letter before the first slash is accepted, and the match ends with the second slash
    // because y is not a digit.
    QTest::newRow("nothing before the first slash is tested") << "x/1/y" << QStringList{"0:x/1/"};
    // After 1/2/3 only "/4" is left, and a single slash makes no date.
    QTest::newRow("the search goes on after the year") << "1/2/3/4" << QStringList{"0:1/2/3"};
    // The slash after a is refused, as b is no digit, but the slash after b then pairs with the
    // one after 12. The scan back from there runs to the space, so "a/b" becomes part of the date,
    // which starts at 3.
    QTest::newRow("a rejected second slash can begin a date")
        << "go a/b/12/31 now" << QStringList{"3:a/b/12/31"};
    QTest::newRow("one slash") << "either/or" << QStringList{};

    // The scan back stops at a tag, a leading space, a tab and every kind of line break.
    QTest::newRow("inside a table cell") << "<TD>1/16/97</TD>" << QStringList{"4:1/16/97"};
    QTest::newRow("leading space") << " 1/16/97" << QStringList{"1:1/16/97"};
    QTest::newRow("tag at the very start") << ">1/16/97" << QStringList{"1:1/16/97"};
    QTest::newRow("start of a line") << "the end of a line\n1/16/97" << QStringList{"18:1/16/97"};
    QTest::newRow("carriage return") << "line\r1/16/97" << QStringList{"5:1/16/97"};
    // These two separators are the ones Qt's text documents use inside a selection or block text
    // in place of a newline.
    QTest::newRow("paragraph separator")
        << QString::fromUtf16(u"line\u20291/16/97") << QStringList{"5:1/16/97"};
    QTest::newRow("line separator")
        << QString::fromUtf16(u"line\u20281/16/97") << QStringList{"5:1/16/97"};
    QTest::newRow("tab") << "Updated:\t1/16/97" << QStringList{"9:1/16/97"};
    // The opening bracket and the colon are carried into the date; the closing bracket is left out
    // because the end takes only the year's digits.
    QTest::newRow("punctuation does not stop the scan")
        << "Updated:(1/16/97)" << QStringList{"0:Updated:(1/16/97"};

    QTest::newRow("comma date, month word")
        << "Updated January 16, 1997." << QStringList{"8:January 16, 1997"};
    QTest::newRow("comma date, one-digit day") << "Jan 6, 1997" << QStringList{"0:Jan 6, 1997"};
    QTest::newRow("comma date, abbreviation")
        << "on Jan. 16, 1997" << QStringList{"3:Jan. 16, 1997"};
    QTest::newRow("comma date in a tag") << "<B>June 5, 1998</B>" << QStringList{"3:June 5, 1998"};
    QTest::newRow("comma date after a line break")
        << "Text\nMarch 3, 1998" << QStringList{"5:March 3, 1998"};
    // The comma stands at index 2 here and at 1 in the next row, too early for a month and a day
    // before it.
    QTest::newRow("comma in the first four places") << "16, 1997" << QStringList{};
    QTest::newRow("comma in the first four places, no space") << "5,10" << QStringList{};
    // The comma is at index 7, and the place four before it, index 3, holds a space where a month
    // word would have a character.
    QTest::newRow("no month word four before the comma") << "add 1 2, 3" << QStringList{};
    // The comma is at 6 and the digit is looked for at 8, two places on. Here that is a 9, in the
    // next row an x, and in the one after it lies just past the end of the text.
    QTest::newRow("the place right after the comma is not tested")
        << "Jan 16,1997" << QStringList{"0:Jan 16,1997"};
    QTest::newRow("no year digit after the comma") << "Jan 16, x997" << QStringList{};
    QTest::newRow("year past the end of the text") << "Jan 16, " << QStringList{};
    // The comma at 11 begins no date, since two places after it stands the J of Jun. The one at 18
    // does, and its scan back stops at 13.
    QTest::newRow("the comma is found again after a date")
        << "May 5, 1997, Jun 6, 1998" << QStringList{"0:May 5, 1997", "13:Jun 6, 1998"};

    // Order of discovery is by kind, not by position: the comma date at 0 comes last, after both
    // slash dates.
    QTest::newRow("every slash date before the first comma date")
        << "January 16, 1997 and 1/16/97, then 2/3/97"
        << QStringList{"21:1/16/97", "35:2/3/97", "0:January 16, 1997"};
    QTest::newRow("empty text") << "" << QStringList{};
}

void TestDateFinder::dates()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(datesIn(text), expected);
}

void TestDateFinder::slashDatesOnALongLineWithoutBreaks()
{
    // Every date's scan back reaches the same far-off space; each must still begin after it.
    QString text = "x ";
    // Gives 12,000 characters after the only space, with nothing else in them that stops a scan
    // back.
    for (int i = 0; i < 2000; ++i)
        text += "a1/1/1";
    const QStringList found = datesIn(text);
    QCOMPARE(found.size(), 2000);
    QCOMPARE(found[0], "2:a1/1/1");
    // All the dates start at 2 and each is six characters longer than the one before, so the last
    // covers everything after "x ".
    QCOMPARE(found[1], "2:a1/1/1a1/1/1");
    QCOMPARE(found.last(), "2:" + text.mid(2));
}

// The finder needs only strings, so no application object is created.
QTEST_APPLESS_MAIN(TestDateFinder)
#include "tst_date_finder.moc"
