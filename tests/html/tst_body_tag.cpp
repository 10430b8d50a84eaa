/*
 * These tests check finding the BODY tag in a page, reading and writing a colour attribute of that
 * tag, and finding where the head ends. Most come as a pair: a slot ending in _data fills a table
 * and its namesake runs once for each row, fetching the columns by name, so names and types must
 * agree between the two. Writing yields an edit and leaves the page as it was; the tests carry the
 * edit out themselves and compare the whole page, so a stray change elsewhere shows as well.
 */
#include "html/body_tag.h"

#include <QTest>

namespace {

// A colour read from a page as its six digits, or "absent".
QString readText(const QString &page, const QString &name)
{
    // The word "absent" has letters that are no hexadecimal digits, so it cannot be mistaken for a
    // colour. FormatHtmlColor gives the digits without the "#", which is why the tables list them
    // bare.
    const std::optional<ColorValue> color = ReadBodyColor(page, name);
    return color ? FormatHtmlColor(*color) : QStringLiteral("absent");
}

// The page comes by value, so the caller's text stays as it was. The edit's start and length count
// in the text it was made for: it must be carried out before another edit of the same page is
// worked out. A length of 0 inserts.
QString applied(QString page, const TextEdit &edit)
{
    return page.replace(edit.start, edit.length, edit.text);
}

} // namespace

// QTest finds the private slots through the meta-object, so a new test needs nothing but its
// declaration here, and a table slot must bear its test's name with _data added.
class TestBodyTag : public QObject
{
    Q_OBJECT
private slots:
    void findBodyTag_data();
    void findBodyTag();
    void tagsAreFoundAtEveryPlaceAmongNearMisses();
    void readBodyColor_data();
    void readBodyColor();
    void writeBodyColor_data();
    void writeBodyColor();
    void writeWithoutTag();
    void newAttributesComeInReverseOrderAndReadBack();
    void findHeadEnd_data();
    void findHeadEnd();
};

// The start is the place of "<" and the end that of the closing ">" itself, not one past it:
// "<BODY>" gives 0 and 5. In rows without a tag the last two columns are fillers that the test
// does not look at.
void TestBodyTag::findBodyTag_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("start"); // -1: no tag
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("closed");
    QTest::newRow("empty text") << "" << -1 << 0 << false;
    QTest::newRow("no tag") << "<HTML><HEAD></HEAD></HTML>" << -1 << 0 << false;
    QTest::newRow("plain tag") << "<BODY>" << 0 << 5 << true;
    QTest::newRow("lower case, after the head") << "<head></head><body text=x>" << 13 << 25 << true;
    QTest::newRow("the first of two") << "<Body a><BODY b>" << 0 << 7 << true;
    // The name has to be followed by a separator, or BODYX and BODYGUARD would pass for BODY. The
    // rows below accept a space, tab, line feed, carriage return, slash or ">" after it.
    QTest::newRow("a longer name is another element") << "x<BODYX>" << -1 << 0 << false;
    QTest::newRow("the tag after a longer name") << "<BODYGUARD a><BODY b>" << 13 << 20 << true;
    QTest::newRow("a tab follows") << "<p><BODY\ta>" << 3 << 10 << true;
    QTest::newRow("a line feed follows") << "<BODY\na>" << 0 << 7 << true;
    QTest::newRow("a carriage return follows") << "<BODY\ra>" << 0 << 7 << true;
    QTest::newRow("a slash follows") << "<BODY/>" << 0 << 6 << true;
    // The end of the page is no separator, so a bare "<BODY" there is no tag, while the last row,
    // with a space after the name, is one.
    QTest::newRow("nothing follows") << "<p><BODY" << -1 << 0 << false;
    QTest::newRow("a form feed is no separator here") << "<BODY\f>" << -1 << 0 << false;
    // A tag in a comment must be skipped together with the comment. The comment here takes 19
    // characters, so the real tag starts at 19.
    QTest::newRow("inside a comment") << "<!-- <BODY old> --><BODY new>" << 19 << 28 << true;
    QTest::newRow("inside a comment across lines")
        << "<!--\n<body>\n-->\n<body>" << 16 << 21 << true;
    QTest::newRow("comment closed by --!>") << "<!-- <BODY a> --!><BODY b>" << 18 << 25 << true;
    QTest::newRow("comment closed by more dashes")
        << "<!-- <BODY a> ---><BODY b>" << 18 << 25 << true;
    QTest::newRow("-- without > goes on") << "<!-- -- <BODY a> --><BODY b>" << 20 << 27 << true;
    // The two dashes that open the comment may also close it. If the search for the end began
    // after "<!--", it would miss this one and hide the tag at 5.
    QTest::newRow("<!--> is a whole comment") << "<!--><BODY a>" << 5 << 12 << true;
    QTest::newRow("<!---> is a whole comment") << "<!---><BODY a>" << 6 << 13 << true;
    QTest::newRow("a comment never closed hides the rest") << "<!-- <BODY a>" << -1 << 0 << false;
    QTest::newRow("a comment after the tag changes nothing")
        << "<BODY a><!-- x -->" << 0 << 7 << true;
    // With one dash there is no comment to skip, so the tag inside counts.
    QTest::newRow("<!- is no comment") << "<!- <BODY a> -->" << 4 << 11 << true;
    // The ">" at 8 belongs to "<P>", yet it ends the BODY tag: another "<" does not stop the
    // search.
    QTest::newRow("the first > after it, wherever") << "<BODY\n<P>" << 0 << 8 << true;
    // With no ">" the end is the length of the page, here 16, one past the last character. The
    // closed flag tells this from a place that holds a ">".
    QTest::newRow("robustness: never closed runs to the end")
        << "ab<BODY TEXT=#FF" << 2 << 16 << false;
}

void TestBodyTag::findBodyTag()
{
    QFETCH(QString, page);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(bool, closed);
    const std::optional<BodyTag> tag = FindBodyTag(page);
    QCOMPARE(tag.has_value(), start >= 0);
    // A failed QCOMPARE leaves the function, so from here on a tag is present exactly when the row
    // expects one, and an empty optional is not read.
    if (tag) {
        QCOMPARE(tag->start, start);
        QCOMPARE(tag->end, end);
        QCOMPARE(tag->closed, closed);
    }
}

// The filler is 50 units long and is repeated and cut to each length from 0 to 150, which puts the
// tag at every position a block-wise scan can meet. Some units would match if only part of them
// were compared: U+0142 has the low byte of "B", U+0168 that of "h", and U+001C becomes "<" once
// the bit that folds letter case is set.
void TestBodyTag::tagsAreFoundAtEveryPlaceAmongNearMisses()
{
    // Places from the start to past a few blocks of the fast scan, after near misses that
    // share the tags' first units in either case, and units that differ from a letter only
    // above ASCII. Neither tag can form across the end of the filler, which holds neither.
    const QString misses =
        QString::fromUtf8("<BOD <bo<\u0142ODY</he</HEA <B\u0162</\u0168EAD<!-<b-<!o<BODYX\u001c!-");
    for (int offset = 0; offset <= 3 * int(misses.size()); ++offset) {
        QString filler;
        while (filler.size() < offset)
            filler += misses;
        filler.truncate(offset);
        const QString where = QStringLiteral("at %1").arg(offset);

        // The filler alone must give no hit; otherwise a hit at the right offset below would prove
        // little. FindHeadEnd says "none" with 0.
        QCOMPARE(FindBodyTag(filler).has_value(), false);
        QCOMPARE(FindHeadEnd(filler), 0);
        // The second form has no ">" and none follows, so it also covers a tag that runs to the
        // end. The tail of 0 to 6 units varies how far the tag lies from the end of the text,
        // where a block-wise scan has to change its step.
        for (const QString &body : {QStringLiteral("<BODY>"), QStringLiteral("<bOdY\n")}) {
            const std::optional<BodyTag> tag = FindBodyTag(filler + body + misses.left(offset % 7));
            QVERIFY2(tag && tag->start == offset, qPrintable(body + ' ' + where));
        }
        // The result is the place after the ">", and "</Head>" has 7 characters.
        QVERIFY2(FindHeadEnd(filler + QStringLiteral("</Head>")) == offset + 7, qPrintable(where));
        // The commented tag comes first and must be passed over, so the expected start is the
        // length of everything before the second tag.
        const QString commented = filler + QStringLiteral("<!-- <BODY> -->");
        const std::optional<BodyTag> after = FindBodyTag(commented + QStringLiteral("<body>"));
        QVERIFY2(after && after->start == commented.size(), qPrintable(where));
    }
}

// Names are asked for in lower case while most pages write them in upper case, so the rows also
// check that letter case does not matter.
void TestBodyTag::readBodyColor_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    const QString grey = R"(<BODY BGCOLOR="#C0C0C0" TEXT="#000000">)";
    QTest::newRow("quoted value") << grey << "bgcolor"
                                  << "C0C0C0";
    QTest::newRow("second attribute") << grey << "text"
                                      << "000000";
    QTest::newRow("missing attribute") << grey << "link"
                                       << "absent";
    QTest::newRow("no tag") << R"(<P TEXT="#FF0000">)"
                            << "text"
                            << "absent";
    QTest::newRow("empty text") << ""
                                << "text"
                                << "absent";
    QTest::newRow("lower-case digits") << R"(<BODY TEXT="#ff00ff">)"
                                       << "text"
                                       << "FF00FF";
    QTest::newRow("name in any case") << R"(<body Text="#FF0000">)"
                                      << "text"
                                      << "FF0000";
    QTest::newRow("unquoted, ends at >") << "<BODY TEXT=#000080>"
                                         << "text"
                                         << "000080";
    QTest::newRow("unquoted, ends at space") << "<BODY TEXT=#000080 LINK=#FF0000>"
                                             << "text"
                                             << "000080";
    QTest::newRow("unquoted, the later one") << "<BODY TEXT=#000080 LINK=#FF0000>"
                                             << "link"
                                             << "FF0000";
    // The digits are read as one number and filled with zeros on the left: FF becomes 0000FF,
    // which is blue. They are not doubled as in a style sheet.
    QTest::newRow("short value reads as blue") << R"(<BODY TEXT="#FF">)"
                                               << "text"
                                               << "0000FF";
    // As in a browser, a repeated attribute does not override the first.
    QTest::newRow("first attribute of a name wins") << R"(<BODY TEXT="#111111" TEXT="#222222">)"
                                                    << "text"
                                                    << "111111";
    // The program's own form for a new attribute: a space before "=".
    QTest::newRow("space around =") << R"(<BODY link ="#FF00FF">)"
                                    << "link"
                                    << "FF00FF";
    QTest::newRow("single quotes") << "<BODY TEXT='#00FF00'>"
                                   << "text"
                                   << "00FF00";
    QTest::newRow("across lines") << "<BODY\n  TEXT=\"#00FF00\"\n>"
                                  << "text"
                                  << "00FF00";

    // Whole names: LINK is not found inside VLINK or ALINK.
    QTest::newRow("whole name: link is not vlink") << R"(<BODY VLINK="#800080">)"
                                                   << "link"
                                                   << "absent";
    // The search has to go on after VLINK and ALINK, whose names end in the one wanted, and reach
    // the third attribute.
    QTest::newRow("whole name: link after vlink and alink")
        << R"(<BODY VLINK="#800080" ALINK="#FF0000" LINK="#0000FF">)"
        << "link"
        << "0000FF";
    // Only ASCII letters match in either case: the dotted capital I and the Kelvin sign,
    // whose lower cases are i and k, make no LINK.
    QTest::newRow("whole name: letters that lower-case to ASCII")
        << QString::fromUtf16(u"<BODY L\u0130NK=#123456 LIN\u212A=#654321>") << "link"
        << "absent";
    QTest::newRow("whole name: vlink is found") << R"(<BODY VLINK="#800080">)"
                                                << "vlink"
                                                << "800080";
    // The "#" must belong to the named attribute.
    QTest::newRow("colour name reads as absent") << R"(<BODY TEXT="black" LINK="#0000FF">)"
                                                 << "text"
                                                 << "absent";
    QTest::newRow("# of a file name is no colour")
        << R"(<BODY BACKGROUND="tile#2.gif" TEXT="#FF0000">)"
        << "background"
        << "absent";
    // Here "text=" is part of a quoted value. A plain search for the name would find it, so
    // attributes have to be stepped over value by value.
    QTest::newRow("name inside another value") << R"(<BODY onload="text=#FF0000">)"
                                               << "text"
                                               << "absent";
    // A name without "=" has no value; the "#" of the next attribute must not be taken for it.
    QTest::newRow("name without a value") << R"(<BODY TEXT LINK="#0000FF">)"
                                          << "text"
                                          << "absent";

    QTest::newRow("robustness: not hexadecimal") << R"(<BODY TEXT="#GG0000">)"
                                                 << "text"
                                                 << "absent";
    // A value of more than six digits is no colour at all; it is not cut down to six.
    QTest::newRow("robustness: seven digits") << R"(<BODY TEXT="#FF000000">)"
                                              << "text"
                                              << "absent";
    QTest::newRow("robustness: # alone") << R"(<BODY TEXT="#">)"
                                         << "text"
                                         << "absent";
    QTest::newRow("robustness: empty value") << R"(<BODY TEXT="">)"
                                             << "text"
                                             << "absent";
    QTest::newRow("robustness: unquoted value, then a tab") << "<BODY TEXT=#000080\tLINK=#FF0000>"
                                                            << "text"
                                                            << "000080";
    QTest::newRow("robustness: unquoted value, then a line break")
        << "<BODY TEXT=#000080\nLINK=#FF0000>"
        << "link"
        << "FF0000";
    QTest::newRow("robustness: never closed") << "<BODY TEXT=\"#FF0000\""
                                              << "text"
                                              << "FF0000";
    // The end of the page ends the value as well. FF0 is what is left, and filled on the left it
    // reads as 000FF0.
    QTest::newRow("robustness: never closed, value cut") << "<BODY TEXT=\"#FF0"
                                                         << "text"
                                                         << "000FF0";
    // Without a closing quote the value stops at the end of the tag, so the ">" does not spoil the
    // digits.
    QTest::newRow("robustness: quote never closed") << "<BODY TEXT=\"#FF0000>"
                                                    << "text"
                                                    << "FF0000";
}

// Comparing text lets one column hold both a colour and its absence, and a failure prints the
// digits.
void TestBodyTag::readBodyColor()
{
    QFETCH(QString, page);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(readText(page, name), expected);
}

// Each expected value is the whole page after the edit, so the rows also fix what must stay:
// quotes or their lack, the spelling of the name, and the other attributes.
void TestBodyTag::writeBodyColor_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("color");
    QTest::addColumn<QString>("expected");

    // The lowest byte of a colour number is red and the third one blue, the reverse of the order
    // in the page: 0xFF is written as FF0000, and 0xFF0000 further down as 0000FF.
    const quint32 red = 0xFF, magenta = 0xFF00FF, black = 0;
    QTest::newRow("replace the digits only")
        << R"(<BODY BGCOLOR="#C0C0C0" TEXT="#000000">)"
        << "text" << red << R"(<BODY BGCOLOR="#C0C0C0" TEXT="#FF0000">)";
    QTest::newRow("lower-case digits come out upper case")
        << R"(<BODY TEXT="#ff00ff">)"
        << "text" << magenta << R"(<BODY TEXT="#FF00FF">)";
    QTest::newRow("short value comes out six long")
        << R"(<BODY TEXT="#FF">)"
        << "text" << 0xFF0000u << R"(<BODY TEXT="#0000FF">)";
    // A value without quotes stays without them.
    QTest::newRow("unquoted, ends at >") << "<BODY TEXT=#000080>"
                                         << "text" << red << "<BODY TEXT=#FF0000>";
    // A missing attribute goes in right after the tag's name, before those already there. It is
    // spelled as the caller passed it and brings its own leading space, so what follows needs no
    // change.
    QTest::newRow("new attribute after <BODY") << "<BODY>"
                                               << "text" << black << R"(<BODY text ="#000000">)";
    QTest::newRow("new attribute keeps the rest")
        << R"(x<Body BGCOLOR="#C0C0C0">y)"
        << "text" << black << R"(x<Body text ="#000000" BGCOLOR="#C0C0C0">y)";
    QTest::newRow("text of the page outside the tag stays")
        << R"(<HEAD></HEAD><BODY TEXT="#000000"><P>TEXT="#000000"</P>)"
        << "text" << red << R"(<HEAD></HEAD><BODY TEXT="#FF0000"><P>TEXT="#000000"</P>)";

    // Whole names and the attribute's own value.
    QTest::newRow("whole name: link beside vlink is added, vlink stays")
        << R"(<BODY VLINK="#800080">)"
        << "link" << magenta << R"(<BODY link ="#FF00FF" VLINK="#800080">)";
    QTest::newRow("whole name: link after alink")
        << R"(<BODY ALINK="#FF0000" LINK="#0000FF">)"
        << "link" << magenta << R"(<BODY ALINK="#FF0000" LINK="#FF00FF">)";
    // The value is replaced between its quotes, whatever its length: five characters give way to
    // seven, and LINK moves along untouched.
    QTest::newRow("colour name gives way, the next attribute stays")
        << R"(<BODY TEXT="black" LINK="#0000FF">)"
        << "text" << red << R"(<BODY TEXT="#FF0000" LINK="#0000FF">)";
    QTest::newRow("unquoted colour name") << "<BODY TEXT=black LINK=#0000FF>"
                                          << "text" << red << "<BODY TEXT=#FF0000 LINK=#0000FF>";
    QTest::newRow("empty value is filled") << R"(<BODY TEXT="">)"
                                           << "text" << red << R"(<BODY TEXT="#FF0000">)";
    // The bare name is completed where it stands. A second TEXT put in front would leave the
    // useless one behind.
    QTest::newRow("name without a value gets one")
        << R"(<BODY TEXT LINK="#0000FF">)"
        << "text" << red << R"(<BODY TEXT="#FF0000" LINK="#0000FF">)";
    QTest::newRow("robustness: file name with # stays")
        << R"(<BODY BACKGROUND="tile#2.gif" TEXT="#000000">)"
        << "text" << red << R"(<BODY BACKGROUND="tile#2.gif" TEXT="#FF0000">)";
    QTest::newRow("robustness: file name with # before a missing name")
        << R"(<BODY BACKGROUND="tile#2.gif">)"
        << "text" << red << R"(<BODY text ="#FF0000" BACKGROUND="tile#2.gif">)";
    QTest::newRow("robustness: not hexadecimal is replaced")
        << R"(<BODY TEXT="#zz" LINK="#0000FF">)"
        << "text" << red << R"(<BODY TEXT="#FF0000" LINK="#0000FF">)";
    // The whole value goes. Changing just the first six digits would leave 789 behind them, and
    // the result would not read back as a colour.
    QTest::newRow("robustness: over-long value is replaced whole")
        << R"(<BODY TEXT="#123456789">)"
        << "text" << red << R"(<BODY TEXT="#FF0000">)";
    QTest::newRow("robustness: unquoted, then a tab")
        << "<BODY TEXT=#000080\tLINK=#FF00FF>"
        << "text" << red << "<BODY TEXT=#FF0000\tLINK=#FF00FF>";
    QTest::newRow("robustness: unquoted, then a line break")
        << "<BODY TEXT=#000080\r\nLINK=#FF00FF>"
        << "text" << red << "<BODY TEXT=#FF0000\r\nLINK=#FF00FF>";
    QTest::newRow("robustness: never closed") << "<BODY TEXT=\"#000000\"\nHello"
                                              << "text" << red << "<BODY TEXT=\"#FF0000\"\nHello";
    // With no ">" the rest of the page counts as the tag. Putting the attribute right behind the
    // name keeps the text after it as it was.
    QTest::newRow("robustness: never closed, new attribute")
        << "<BODY\nHello"
        << "text" << red << "<BODY text =\"#FF0000\"\nHello";

    // Only the page's real BODY tag is written.
    QTest::newRow("not into a longer name")
        << R"(<BODYGUARD TEXT="#000000"><BODY TEXT="#000000">)"
        << "text" << red << R"(<BODYGUARD TEXT="#000000"><BODY TEXT="#FF0000">)";
    QTest::newRow("not into a commented tag")
        << R"(<!-- <BODY TEXT="#000000"> --><body>)"
        << "text" << red << R"(<!-- <BODY TEXT="#000000"> --><body text ="#FF0000">)";
}

// The edit is checked before it is used, since it is empty when the page has no BODY tag. The
// second comparison reads from the expected page, which the first has shown to equal the written
// one.
void TestBodyTag::writeBodyColor()
{
    QFETCH(QString, page);
    QFETCH(QString, name);
    QFETCH(quint32, color);
    QFETCH(QString, expected);
    const std::optional<TextEdit> edit = WriteBodyColor(page, name, ColorValue(color));
    QVERIFY(edit);
    QCOMPARE(applied(page, *edit), expected);
    // What was written reads back.
    QCOMPARE(ReadBodyColor(expected, name), std::optional(ColorValue(color)));
}

// No tag is made up for a page that lacks one: the result is an empty optional, for an empty page
// as for a near miss such as "<BOD>".
void TestBodyTag::writeWithoutTag()
{
    QCOMPARE(WriteBodyColor(u"", u"text", PageColor::Black), std::nullopt);
    QCOMPARE(WriteBodyColor(u"<HTML><BOD></HTML>", u"text", PageColor::Black), std::nullopt);
}

// Each new attribute goes in right behind "<body", so the last one written stands first: after
// "text" and "link" the tag reads link, text.
void TestBodyTag::newAttributesComeInReverseOrderAndReadBack()
{
    QString page = QStringLiteral("<body>");
    const std::pair<QString, ColorValue> writes[] = {
        {"text", PageColor::Black},
        {"link", PageColor::Magenta},
        {"vlink", PageColor::Purple},
        {"bgcolor", PageColor::White},
    };
    // Every edit is worked out on the page that the one before it gave, because each insertion
    // shifts the places behind it. The tag is there throughout, so the optional can be read
    // without a check.
    for (const auto &[name, color] : writes)
        page = applied(page, *WriteBodyColor(page, name, color));
    QCOMPARE(page, R"(<body bgcolor ="#FFFFFF" vlink ="#800080" link ="#FF00FF" text ="#000000">)");

    // Read back, and written again with other colours: each name keeps its own value.
    for (const auto &[name, color] : writes)
        QCOMPARE(ReadBodyColor(page, name), std::optional(color));
    // An attribute that exists is changed where it stands: the order stays and no second "link"
    // appears.
    page = applied(page, *WriteBodyColor(page, u"link", ColorValue(0x00FF00)));
    QCOMPARE(page, R"(<body bgcolor ="#FFFFFF" vlink ="#800080" link ="#00FF00" text ="#000000">)");
}

// The position is the one just after the ">" of "</HEAD>", so a real hit is at least 7 and 0 is
// free to mean "none". In the first row 6 + 7 + 5 + 8 + 7 characters make 33.
void TestBodyTag::findHeadEnd_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("position");
    QTest::newRow("after </HEAD>") << "<HEAD><TITLE>title</TITLE></HEAD><P>" << 33;
    QTest::newRow("spaces before >") << "<html><head></head  ><p>" << 21;
    QTest::newRow("the first </HEAD") << "</head>x</HEAD>" << 7;
    QTest::newRow("no </HEAD") << "<HEAD><TITLE>title</TITLE>" << 0;
    // An unfinished end tag counts as none, unlike an unfinished BODY tag, which runs to the end
    // of the page.
    QTest::newRow("no > after </HEAD") << "<HEAD></HEAD" << 0;
    QTest::newRow("empty text") << "" << 0;
}

void TestBodyTag::findHeadEnd()
{
    QFETCH(QString, page);
    QFETCH(int, position);
    QCOMPARE(FindHeadEnd(page), position);
}

// No application object is made, as nothing here needs an event loop. The moc output is included
// below because the class with Q_OBJECT is defined in this source file.
QTEST_APPLESS_MAIN(TestBodyTag)
#include "tst_body_tag.moc"
