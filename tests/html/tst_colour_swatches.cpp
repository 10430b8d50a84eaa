/*
 * These tests check which parts of a line of HTML are found as colour values, and what colour each
 * stands for. The table test turns the result into text and compares it, for lines that start in a
 * given lexer state; the other test searches from a place inside a line.
 */
#include "html/colour_swatches.h"

#include <QTest>

using Mode = HtmlLineState::Mode;
using Element = HtmlLineState::Element;

namespace {

// The swatches as "value=RRGGBB" pairs, the value as the line writes it.
QString described(QStringView line, const QList<ColourSwatch> &swatches)
{
    // Each value is cut out of the line by the swatch's own start and length, so a wrong place
    // shows as well as a wrong colour. All is put in upper case: "Navy" gives NAVY=000080. No
    // swatches give an empty text.
    QStringList out;
    for (const ColourSwatch &s : swatches)
        out.append(QStringLiteral("%1=%2")
                       .arg(line.sliced(s.start, s.length))
                       .arg(s.rgb, 6, 16, QLatin1Char('0'))
                       .toUpper());
    return out.join(u' ');
}

} // namespace

class TestColourSwatches : public QObject
{
    Q_OBJECT
private slots:
    void colourValues_data();
    void colourValues();
    void aStretchOfALine();
};

void TestColourSwatches::colourValues_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<HtmlLineState>("start");
    QTest::addColumn<QString>("expected");
    const HtmlLineState text;

    // Three digits are doubled one by one, so #F00 is FF0000.
    QTest::newRow("BODY's colour attributes")
        << "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000ff\" VLINK=#800080 "
           "ALINK='#F00'>"
        << text << "#FFFFFF=FFFFFF #000000=000000 #0000FF=0000FF #800080=800080 #F00=FF0000";
    QTest::newRow("FONT COLOR: a name, digits without #")
        << "<font color=Navy>a</font><hr color=\"c0c0c0\">" << text << "NAVY=000080 C0C0C0=C0C0C0";
    QTest::newRow("blanks inside the quotes") << "<font color=\" red \">" << text << "RED=FF0000";
    // Five digits make no colour, SIZE takes none even if its value looks like one, and "reddish"
    // merely begins with a name.
    QTest::newRow("not a colour") << "<font color=\"#12345\" size=\"#FFFFFF\" text=\"reddish\">"
                                  << text << "";
    QTest::newRow("STYLE attribute")
        << "<p style=\"color: #abc; background:#102030 url(red.png); border: 1px solid Teal\">"
        << text << "#ABC=AABBCC #102030=102030 TEAL=008080";
    // By its form #fed could be a colour, but it is a selector and stands before the colon.
    QTest::newRow("STYLE body, after a colon only")
        << "<style>#fed { color: lime } a:hover{background-color:#FFFF00}</style>" << text
        << "LIME=00FF00 #FFFF00=FFFF00";
    // The state says that a STYLE element was opened on an earlier line.
    QTest::newRow("a STYLE body line")
        << "  h1 { color: maroon; }" << HtmlLineState{Mode::RawText, Element::Style}
        << "MAROON=800000";
    QTest::newRow("a SCRIPT body holds none")
        << "<script>x = {color: red, c: '#fff'}</script>" << text << "";
    QTest::newRow("a comment and text hold none")
        << "<!-- <font color=red> --> color: red #FF0000" << text << "";
    QTest::newRow("quoted text in a declaration")
        << "<p style=\"font-family: 'Blue Sky'; color:blue\">" << text << "BLUE=0000FF";
}

void TestColourSwatches::colourValues()
{
    QFETCH(QString, line);
    QFETCH(HtmlLineState, start);
    QFETCH(QString, expected);
    QCOMPARE(described(line, colourSwatches(line, start)), expected);
}

// The search starts at the second FONT tag, so red is left out, yet the swatch's start still
// counts from the beginning of the line. The empty state fits, since that place lies in plain
// text.
void TestColourSwatches::aStretchOfALine()
{
    const QString line = QStringLiteral("<b>x</b><font color=red>a</font><font color=blue>b");
    const qsizetype second = line.lastIndexOf(u"<font");
    const QList<ColourSwatch> swatches = colourSwatchesFrom(line, {second, {}}, line.size());
    QCOMPARE(swatches, (QList<ColourSwatch>{{line.indexOf(u"blue"), 4, 0x0000FF}}));
}

QTEST_GUILESS_MAIN(TestColourSwatches)
#include "tst_colour_swatches.moc"
