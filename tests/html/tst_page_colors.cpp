/*
 * Applies the edits computed for a page's BODY colours and for a FONT tag to sample text, and
 * compares the resulting page. Both tests go through applied(), so they check what the edits do
 * together and not how they are split up. The data rows fix where a new BODY element goes, how an
 * existing tag is changed, and what wrapping does with and without a selection.
 */
#include "html/page_colors.h"

#include <QTest>

// The HTML the Colors dialog writes, on the page as it ends up.
class TestPageColors : public QObject
{
    Q_OBJECT
private slots:
    void setup_data();
    void setup();
    void fontWrap_data();
    void fontWrap();
};

namespace {

// Each edit works on the text as the earlier ones left it, so positions must be right for the
// order of the list. When "Hello" at 4 is wrapped, the closing tag goes to 9 if it is inserted
// first, but to 31 once the 22 characters of the opening tag stand before it.
QString applied(QString text, const QList<TextEdit> &edits)
{
    for (const TextEdit &edit : edits)
        text.replace(edit.start, edit.length, edit.text);
    return text;
}

const PageColors Defaults{PageColor::Black, PageColor::Magenta, PageColor::Purple,
                          PageColor::White};

} // namespace

void TestPageColors::setup_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("expected");
    // A new element sets ALINK to the same purple as VLINK; the rows with an existing tag never
    // add or change ALINK.
    const QString element = QStringLiteral(R"(<BODY BGCOLOR="#FFFFFF" TEXT="#000000" )"
                                           R"(LINK="#FF00FF" VLINK="#800080" ALINK="#800080">)"
                                           R"(</BODY>)");
    QTest::newRow("empty page: the new element is all of it") << QString() << element;
    QTest::newRow("after the head") << "<HTML><HEAD><TITLE>t</TITLE></HEAD>\nText"
                                    << "<HTML><HEAD><TITLE>t</TITLE></HEAD>" + element + "\nText";
    QTest::newRow("no head: at the very start") << "<P>Text" << element + "<P>Text";
    // Values already there are replaced in place, while missing attributes go right behind the tag
    // name.
    QTest::newRow("a tag with one colour gets the others in front")
        << R"(<BODY BGCOLOR="#C0C0C0">)"
        << R"(<BODY vlink ="#800080" link ="#FF00FF" text ="#000000" BGCOLOR="#FFFFFF">)";
    QTest::newRow("four values rewritten, ALINK kept")
        << R"(<BODY BGCOLOR="#C0C0C0" TEXT="#111111" LINK="#0000FF" VLINK="#222222" ALINK="#FF0000">)"
        << R"(<BODY BGCOLOR="#FFFFFF" TEXT="#000000" LINK="#FF00FF" VLINK="#800080" ALINK="#FF0000">)";
    // The unquoted value is replaced without adding quotes.
    QTest::newRow("a tag never closed runs to the end of the page")
        << "<HEAD></HEAD><BODY text=red"
        << R"(<HEAD></HEAD><BODY bgcolor ="#FFFFFF" vlink ="#800080" link ="#FF00FF" text=#000000)";
    QTest::newRow("only the first tag, whatever follows it")
        << "<body><p>one</p><body text=\"#123456\">"
        << R"(<body bgcolor ="#FFFFFF" vlink ="#800080" link ="#FF00FF" text ="#000000"><p>one</p>)"
           R"(<body text="#123456">)";
}

void TestPageColors::setup()
{
    QFETCH(QString, page);
    QFETCH(QString, expected);
    QCOMPARE(applied(page, SetupEdits(page, Defaults)), expected);
}

void TestPageColors::fontWrap_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    QTest::newRow("selection wrapped") << 4 << 5 << R"(Say <FONT COLOR="#0000FF">Hello</FONT>!)";
    QTest::newRow("caret only: the opening tag alone")
        << 4 << 0 << R"(Say <FONT COLOR="#0000FF">Hello!)";
    QTest::newRow("all of the page") << 0 << 10 << R"(<FONT COLOR="#0000FF">Say Hello!</FONT>)";
}

void TestPageColors::fontWrap()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, expected);
    const QString page = QStringLiteral("Say Hello!");
    QCOMPARE(applied(page, FontWrapEdits(start, length, PageColor::Blue)), expected);
}

QTEST_MAIN(TestPageColors)
#include "tst_page_colors.moc"
