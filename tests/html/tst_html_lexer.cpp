/*
 * These tests check a lexer that splits HTML into spans of a kind, one line at a time, and hands a
 * small state from each line to the next. Most tests turn the spans into one letter a character,
 * so that an expected result can be written under its page and compared as text. The others stop
 * and resume within a line and demand the same letters and the same end state as for the line
 * lexed whole. Throughout, the variants that give just a state or a place must agree with those
 * that also give spans.
 */
#include "html/html_lexer.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Mode = HtmlLineState::Mode;
using Element = HtmlLineState::Element;

// Needed so that a state can be a column of a test table and be fetched from it.
Q_DECLARE_METATYPE(HtmlLineState)

namespace {

// One letter a character: t text, e element name, a attribute name, v attribute value,
// c comment, n entity, d declaration, s script or style body.
constexpr char KindLetters[] = "teavcnds";

// The kinds of a page's characters, lexed line by line from start, with the page's line breaks
// kept; state becomes the state at the end. Spans that leave a gap, overlap, come out of order,
// are empty or repeat their neighbour's kind show as a message instead.
QString kindLetters(const QString &page, HtmlLineState &state)
{
    // The result is either the letters or a message. A message differs from any expected letters,
    // so the caller's single comparison fails and prints the reason.
    QString letters;
    QList<HtmlSpan> spans;
    // An empty page splits into one empty line, so the lexer still runs once and its handling of
    // an empty line is tested.
    const QStringList lines = page.split(u'\n');
    for (qsizetype l = 0; l < lines.size(); ++l) {
        // The line break is put back so that the letters have the length of the page and can be
        // compared place by place.
        if (l > 0)
            letters += u'\n';
        const QString &line = lines[l];
        const HtmlLineState end = lexHtmlLine(line, state, spans);
        // The end state alone comes from a separate function; the two must not drift apart, or a
        // line's state would depend on which of them was asked.
        if (htmlLineEndState(line, state) != end)
            return QStringLiteral("the end states differ on line %1").arg(l);
        state = end;
        // This is the sum of the lengths so far, and each span must start right there. For
        // "<b>bold</b>" the spans start at 0, 3 and 7 and the sum ends at 11, the length of the
        // line.
        qsizetype at = 0;
        for (qsizetype i = 0; i < spans.size(); ++i) {
            const HtmlSpan &span = spans[i];
            if (span.start != at || span.length <= 0 || (i > 0 && spans[i - 1].kind == span.kind))
                return QStringLiteral("bad span %1 on line %2").arg(i).arg(l);
            // The kind's number is the index into the letters, so their order must follow that of
            // the enumeration.
            letters += QString(span.length, QChar(KindLetters[int(span.kind)]));
            at += span.length;
        }
        // The loop cannot notice a missing last span; this does. An empty line passes with no
        // spans, as both sides are 0.
        if (at != line.size())
            return QStringLiteral("line %1 not covered").arg(l);
    }
    return letters;
}

HtmlLineState state(Mode mode, Element element = Element::None)
{
    return {mode, element};
}

} // namespace

namespace QTest {
// QCOMPARE calls this to print both states when they differ, as the numbers of mode and element.
// QTest frees the text with delete[], which is why it is made by qstrdup.
template <> char *toString(const HtmlLineState &state)
{
    return qstrdup(QByteArray::number(int(state.mode)) + '/' +
                   QByteArray::number(int(state.element)));
}
} // namespace QTest

class TestHtmlLexer : public QObject
{
    Q_OBJECT
private slots:
    void lex_data();
    void lex();
    void startStates_data();
    void startStates();
    void spanListIsReused();
    void aLineLexedInPartsGivesWhatItGivesWhole();
    void longConstructsStopWhereAsked_data();
    void longConstructsStopWhereAsked();
};

// The letters stand for the page's characters one to one, line breaks included. The end state is
// the one after the last line, and every page starts in plain text.
void TestHtmlLexer::lex_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<HtmlLineState>("end");

    const HtmlLineState text = state(Mode::Text);

    // Tags and attributes.
    QTest::newRow("plain text") << "Hello, world"
                                << "tttttttttttt" << text;
    QTest::newRow("start and end tag") << "<b>bold</b>"
                                       << "eeetttteeee" << text;
    // The blank after the name and the "=" count as part of the tag, not of the attribute: seven e
    // for "<TABLE ", six a for BORDER, then e, v, e.
    QTest::newRow("upper case, unquoted value") << "<TABLE BORDER=1>"
                                                << "eeeeeeeaaaaaaeve" << text;
    // The quotes belong to the value, so "x.htm" with its quotes gives seven v.
    QTest::newRow("double-quoted value") << "<a href=\"x.htm\">"
                                         << "eeeaaaaevvvvvvve" << text;
    QTest::newRow("single-quoted value") << "<a title='it'>"
                                         << "eeeaaaaaevvvve" << text;
    QTest::newRow("unquoted values end at a blank") << "<hr width=80% align=center>"
                                                    << "eeeeaaaaaevvveaaaaaevvvvvve" << text;
    QTest::newRow("'>' inside a quoted value") << "<a title=\"a>b\">c"
                                               << "eeeaaaaaevvvvvet" << text;
    QTest::newRow("bare attribute") << "<input checked>"
                                    << "eeeeeeeaaaaaaae" << text;
    QTest::newRow("blanks around '='") << "<p align = \"left\">"
                                       << "eeeaaaaaeeevvvvvve" << text;
    QTest::newRow("self-closing slash") << "<br/><img src=a.gif />"
                                        << "eeeeeeeeeeaaaevvvvveee" << text;
    // Here the slash is the value's sixth character. In the row above, the blank ended the value
    // first, so the slash went to the tag.
    QTest::newRow("a slash ends an unquoted value only at a blank, as in a browser")
        << "<img src=a.gif/>"
        << "eeeeeaaaevvvvvve" << text;
    QTest::newRow("no blank after a closing quote") << "<a href=\"x\"title=\"y\">"
                                                    << "eeeaaaaevvvaaaaaevvve" << text;
    QTest::newRow("quotes inside an unquoted value are its own") << "<a b=c\"d>"
                                                                 << "eeeaevvve" << text;
    QTest::newRow("'=' may begin an attribute's name") << "<a =b>"
                                                       << "eeeaae" << text;
    QTest::newRow("names match in ASCII case only") << "<SCR\u0130PT><b>"
                                                    << "eeeeeeeeeee" << text;

    // Tags left open at the end.
    QTest::newRow("open tag") << "<a href=\"x\""
                              << "eeeaaaaevvv" << state(Mode::Tag);
    // An attribute's name may still be followed by "=" on the next line and "=" by its value, so a
    // tag left open needs more than one state.
    QTest::newRow("open after a name") << "<a href"
                                       << "eeeaaaa" << state(Mode::TagAfterAttributeName);
    QTest::newRow("open after '='") << "<a href="
                                    << "eeeaaaae" << state(Mode::TagBeforeValue);
    QTest::newRow("open value") << "<a title=\"one"
                                << "eeeaaaaaevvvv" << state(Mode::DoubleQuotedValue);
    QTest::newRow("open single-quoted value") << "<a title='"
                                              << "eeeaaaaaev" << state(Mode::SingleQuotedValue);
    // The element is kept while its tag is open, because it decides what the ">" on a later line
    // will begin.
    QTest::newRow("a script's start tag left open")
        << "<script async"
        << "eeeeeeeeaaaaa" << state(Mode::TagAfterAttributeName, Element::Script);

    // Tags across lines: a line break is a blank.
    QTest::newRow("attributes on the lines below") << "<a\nhref=\"x\"\n>t"
                                                   << "ee\naaaaevvv\net" << text;
    QTest::newRow("a quoted value across lines, '>' in it") << "<a title=\"one\n>two\">t"
                                                            << "eeeaaaaaevvvv\nvvvvvet" << text;
    QTest::newRow("a name ends at the line end") << "<a href\n=x>"
                                                 << "eeeaaaa\neve" << text;

    // Comments.
    QTest::newRow("comment") << "a<!-- x -->b"
                             << "tcccccccccct" << text;
    QTest::newRow("tags in a comment") << "<!-- <b> -->x"
                                       << "cccccccccccct" << text;
    QTest::newRow("empty comment") << "<!---->x"
                                   << "ccccccct" << text;
    // The dashes of the opening also serve to close it. Otherwise the comment would swallow the
    // rest of the page.
    QTest::newRow("'<!-->' is a whole comment") << "<!-->x"
                                                << "ccccct" << text;
    QTest::newRow("'<!--->' is a whole comment") << "<!--->x"
                                                 << "cccccct" << text;
    QTest::newRow("'--!>' ends a comment") << "<!-- a --!>b"
                                           << "ccccccccccct" << text;
    QTest::newRow("more dashes before '>'") << "<!-- a --->b"
                                            << "ccccccccccct" << text;
    QTest::newRow("one dash does not end it") << "<!-- a ->b"
                                              << "cccccccccc" << state(Mode::Comment);
    QTest::newRow("comment across lines") << "a<!-- one\ntwo\nthree -->b"
                                          << "tcccccccc\nccc\nccccccccct" << text;
    // The dashes are not carried over the line's end, so the ">" below them is part of the
    // comment.
    QTest::newRow("'--' and '>' on two lines do not end it") << "<!-- a --\n>b -->c"
                                                             << "ccccccccc\ncccccct" << text;
    QTest::newRow("'<!-' is no comment") << "<!- x ->y"
                                         << "ddddddddt" << text;

    // Declarations.
    QTest::newRow("doctype") << "<!DOCTYPE html>x"
                             << "dddddddddddddddt" << text;
    QTest::newRow("lower-case doctype") << "<!doctype html>x"
                                        << "dddddddddddddddt" << text;
    // Quotes are not looked at in a declaration. Its first 15 characters, up to the ">" inside the
    // quotes, are the declaration and the last three are text.
    QTest::newRow("a doctype ends at the first '>', quoted or not") << "<!DOCTYPE x \"a>b\">"
                                                                    << "dddddddddddddddttt" << text;
    QTest::newRow("doctype across lines")
        << "<!DOCTYPE HTML PUBLIC\n\"-//W3C//DTD HTML 3.2//EN\">x"
        << "ddddddddddddddddddddd\ndddddddddddddddddddddddddddt" << text;
    QTest::newRow("processing instruction") << "<?xml version=\"1.0\"?>x"
                                            << "dddddddddddddddddddddt" << text;
    QTest::newRow("other '<!' markup") << "<!BASE HREF=\"url\">x"
                                       << "ddddddddddddddddddt" << text;
    QTest::newRow("open declaration") << "<!DOCTYPE"
                                      << "ddddddddd" << state(Mode::Declaration);

    // Text a browser does not read as a tag.
    QTest::newRow("'<' and no letter") << "a < b <3 <>"
                                       << "ttttttttttt" << text;
    QTest::newRow("'<' and a letter beyond ASCII") << "<\u00e9t\u00e9>"
                                                   << "ttttt" << text;
    QTest::newRow("'<' at the line end") << "a <"
                                         << "ttt" << text;
    QTest::newRow("'</>' is dropped by a browser") << "a</>b"
                                                   << "ttttt" << text;
    // It lasts to the first ">", even over a line's end as in the next row, and has a state of its
    // own as it does not end like a real comment.
    QTest::newRow("'</' and a blank is a comment to a browser") << "</ p>x"
                                                                << "ccccct" << text;
    QTest::newRow("'</' at the line end is a comment to a browser") << "a </\np>x"
                                                                    << "ttcc\ncct" << text;
    QTest::newRow("end tag with attributes") << "</p class=x>"
                                             << "eeeeaaaaaeve" << text;

    // Character references.
    QTest::newRow("named reference") << "a&amp;b"
                                     << "tnnnnnt" << text;
    QTest::newRow("numeric references") << "&#169; &#xA9; &#XA9;"
                                        << "nnnnnntnnnnnntnnnnnn" << text;
    // The five characters up to the last digit are the reference; the blank after them is text. A
    // named reference, in contrast, needs its ";".
    QTest::newRow("numeric reference without ';'") << "&#169 x"
                                                   << "nnnnntt" << text;
    QTest::newRow("an unknown name with ';' is coloured: the lexer holds no table of names")
        << "&foo;"
        << "nnnnn" << text;
    QTest::newRow("a name without ';' is text, though a browser knows a few") << "&amp b"
                                                                              << "tttttt" << text;
    // Each of these lacks what would make it a reference: a name, digits, or the "#" before the
    // digits.
    QTest::newRow("no reference") << "a & b &; &#; &#x; &1;"
                                  << "ttttttttttttttttttttt" << text;
    // Forty letters are more than the lexer takes for a name, so all 42 characters stay text.
    QTest::newRow("over-long name") << "&" + QString(40, u'a') + ";" << QString(42, u't') << text;
    QTest::newRow("a reference right before a tag") << "&lt;<b>"
                                                    << "nnnneee" << text;
    QTest::newRow("references in a value are the value's") << "<a href=\"?a=1&amp;b\">"
                                                           << "eeeaaaaevvvvvvvvvvvve" << text;

    // SCRIPT, STYLE and the other elements whose content is not markup.
    QTest::newRow("script") << "<script>if (a<b) x();</script>x"
                            << "eeeeeeeessssssssssssseeeeeeeeet" << text;
    QTest::newRow("script start tag with attributes")
        << "<SCRIPT type=\"text/javascript\">x<y"
        << "eeeeeeeeaaaaevvvvvvvvvvvvvvvvvesss" << state(Mode::RawText, Element::Script);
    // Quotes in the script do not hide the end tag. The text after it is lexed as HTML again, and
    // the last "</script>" is an end tag with nothing to end.
    QTest::newRow("'</script>' in a string ends the script, as in a browser")
        << "<script>s=\"</script>\";</script>"
        << "eeeeeeeessseeeeeeeeetteeeeeeeee" << text;
    // The first two merely begin with the script's name, so they are part of the body.
    QTest::newRow("the end tag needs white space, '/' or '>' after its name")
        << "<script>a</scripts>b</script1></script >"
        << "eeeeeeeesssssssssssssssssssssseeeeeeeeee" << text;
    QTest::newRow("end tag in other letter case") << "<style>p{}</STYLE>"
                                                  << "eeeeeeessseeeeeeee" << text;
    QTest::newRow("style body") << "<style>p > b {color:red}</style>"
                                << "eeeeeeessssssssssssssssseeeeeeee" << text;
    QTest::newRow("a slash does not close a script's start tag")
        << "<script src=a.js />x"
        << "eeeeeeeeaaaevvvveees" << state(Mode::RawText, Element::Script);
    QTest::newRow("an end tag begins no script") << "</script>x"
                                                 << "eeeeeeeeet" << text;
    // "<!--" makes the script escaped and "<script>" makes it double-escaped. The first
    // "</script>" then leads back to escaped, "-->" back to a plain script, and only the second
    // "</script>" ends the element.
    QTest::newRow("after '<!--' in a script, '<script>' keeps '</script>' in it")
        << "<script><!-- w(\"<script></script>\"); --></script>x"
        << "eeeeeeeesssssssssssssssssssssssssssssssseeeeeeeeet" << text;
    QTest::newRow("after '<!--' in a script alone, '</script>' ends it")
        << "<script><!-- a </script>b"
        << "eeeeeeeessssssseeeeeeeeet" << text;
    // It opens and closes the escaped stretch at once, so the end tag works as usual.
    QTest::newRow("'<!-->' in a script changes nothing") << "<script><!--></script>"
                                                         << "eeeeeeeessssseeeeeeeee" << text;
    QTest::newRow("'-->' ends the double-escaped stretch")
        << "<script><!--<script>--></script>"
        << "eeeeeeeessssssssssssssseeeeeeeee" << text;
    QTest::newRow("script across lines") << "<script>\nif (a < b)\n</script>x"
                                         << "eeeeeeee\nssssssssss\neeeeeeeeet" << text;
    // The end of the line counts as the white space that must follow the name; the ">" below still
    // belongs to the tag.
    QTest::newRow("a line break after '</script' ends the script")
        << "<script>a</script\n>b"
        << "eeeeeeeeseeeeeeee\net" << text;
    // A name is not joined across lines, as a line break is a character of the page.
    QTest::newRow("'</scr' and 'ipt>' on two lines end nothing")
        << "<script>a</scr\nipt>"
        << "eeeeeeeessssss\nssss" << state(Mode::RawText, Element::Script);
    // Line by line the script is escaped, double-escaped, escaped again, plain, and ended, so each
    // of these states has to survive a line's end.
    QTest::newRow("escaped script across lines")
        << "<script><!--\n<script>\n</script>\n-->\n</script>"
        << "eeeeeeeessss\nssssssss\nsssssssss\nsss\neeeeeeeee" << text;
    QTest::newRow("open escaped script")
        << "<script><!-- x"
        << "eeeeeeeessssss" << state(Mode::EscapedScript, Element::Script);
    // Tags in it are plain text, yet references are still found, which sets this mode apart from
    // that of a script or XMP.
    QTest::newRow("textarea holds no tags but references")
        << "<textarea><b>&amp;</textarea>x"
        << "eeeeeeeeeetttnnnnneeeeeeeeeeet" << text;
    QTest::newRow("title left open")
        << "<title>a<b>"
        << "eeeeeeetttt" << state(Mode::EscapableRawText, Element::Title);
    QTest::newRow("xmp holds no tags") << "<xmp><b></xmp>"
                                       << "eeeeettteeeeee" << text;
    // Its end tag has no effect, and the state stays the same on every later line.
    QTest::newRow("plaintext runs to the end of the page")
        << "<plaintext></plaintext>\n<b>"
        << "eeeeeeeeeeetttttttttttt\nttt" << state(Mode::RawText, Element::Plaintext);
}

void TestHtmlLexer::lex()
{
    QFETCH(QString, page);
    QFETCH(QString, kinds);
    QFETCH(HtmlLineState, end);
    QCOMPARE(kinds.size(), page.size()); // the table itself
    // A state without values means plain text outside any element, which is how a page begins.
    HtmlLineState at;
    // This call also moves the state on to the end of the page, so it has to come before the
    // comparison of the states.
    QCOMPARE(kindLetters(page, at), kinds);
    QCOMPARE(at, end);
}

// These rows start in the middle of something, as a line does whose predecessor left it open. They
// are single lines, and some states here are ones that no line would leave behind.
void TestHtmlLexer::startStates_data()
{
    QTest::addColumn<HtmlLineState>("start");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<HtmlLineState>("end");

    const HtmlLineState text = state(Mode::Text);
    QTest::newRow("empty line keeps the state") << state(Mode::Comment) << ""
                                                << "" << state(Mode::Comment);
    QTest::newRow("in a tag") << state(Mode::Tag) << " b=c>d"
                              << "eaevet" << text;
    QTest::newRow("in a script's tag") << state(Mode::Tag, Element::Script) << ">x"
                                       << "es" << state(Mode::RawText, Element::Script);
    // No "=" came, so the earlier name has no value and "b" begins another attribute.
    QTest::newRow("after an attribute's name: a new attribute")
        << state(Mode::TagAfterAttributeName) << "b>"
        << "ae" << text;
    QTest::newRow("before a value") << state(Mode::TagBeforeValue) << " 'x'>"
                                    << "evvve" << text;
    QTest::newRow("in a double-quoted value") << state(Mode::DoubleQuotedValue) << "a'b\">"
                                              << "vvvve" << text;
    QTest::newRow("in a single-quoted value") << state(Mode::SingleQuotedValue) << "a\"b'>"
                                              << "vvvve" << text;
    QTest::newRow("in a comment") << state(Mode::Comment) << "a-->b"
                                  << "cccct" << text;
    // A single dash before the ">" is too few, and dashes from the line above do not count.
    QTest::newRow("'->' right at the start of a line ends no comment")
        << state(Mode::Comment) << "->b"
        << "ccc" << state(Mode::Comment);
    QTest::newRow("in a declaration") << state(Mode::Declaration) << "a>b"
                                      << "ddt" << text;
    QTest::newRow("in a comment a browser makes of '</'") << state(Mode::BogusComment) << "a>b"
                                                          << "cct" << text;
    QTest::newRow("in a style") << state(Mode::RawText, Element::Style) << "a</style>"
                                << "seeeeeeee" << text;
    QTest::newRow("in an escaped script") << state(Mode::EscapedScript, Element::Script) << "a-->b"
                                          << "sssss" << state(Mode::RawText, Element::Script);
    // The end tag merely steps back to the escaped state and is itself still part of the script:
    // nine s for it and one for the "a".
    QTest::newRow("in a double-escaped script")
        << state(Mode::DoubleEscapedScript, Element::Script) << "</script>a"
        << "ssssssssss" << state(Mode::EscapedScript, Element::Script);
    QTest::newRow("in a title") << state(Mode::EscapableRawText, Element::Title) << "&lt;</title>"
                                << "nnnneeeeeeee" << text;
    // With no element there is no end tag to wait for, and the content shows as text rather than
    // as a script or style body.
    QTest::newRow("robustness: raw text without an element never ends")
        << state(Mode::RawText) << "</script>"
        << "ttttttttt" << state(Mode::RawText);
    // Dropping it keeps states equal that mean the same, so comparing two end states gives no
    // false difference.
    QTest::newRow("robustness: an element outside a tag is dropped")
        << state(Mode::Text, Element::Script) << "a"
        << "t" << text;
    // Both numbers are out of range. The line is lexed as from plain text, and the element does
    // not reach the end state.
    QTest::newRow("robustness: a mode out of range reads as text")
        << HtmlLineState{Mode(200), Element(200)} << "<b"
        << "ee" << state(Mode::Tag);
}

void TestHtmlLexer::startStates()
{
    QFETCH(HtmlLineState, start);
    QFETCH(QString, line);
    QFETCH(QString, kinds);
    QFETCH(HtmlLineState, end);
    HtmlLineState at = start;
    QCOMPARE(kindLetters(line, at), kinds);
    QCOMPARE(at, end);
}

// The list is given back by the caller again and again, so each call must replace what it holds.
// Seven spans are followed by one and then by none, so leftovers of a longer line would show.
void TestHtmlLexer::spanListIsReused()
{
    QList<HtmlSpan> spans;
    lexHtmlLine(u"<a href=x>b</a>", {}, spans);
    QCOMPARE(spans.size(), 7);
    lexHtmlLine(u"plain", {}, spans);
    QCOMPARE(spans, (QList<HtmlSpan>{{0, 5, HtmlSpanKind::Text}}));
    lexHtmlLine(u"", {}, spans);
    QVERIFY(spans.isEmpty());
}

// As a view lexes a very long line: from a place it kept, up to a little past what it shows.
void TestHtmlLexer::aLineLexedInPartsGivesWhatItGivesWhole()
{
    // The pattern has most constructs in it and ends in plain text, so it can be repeated, and
    // small parts will end inside each of them at some point.
    const QString pattern = QStringLiteral(
        "<P ALIGN=center>Text &amp; <A HREF=\"x.htm\" TITLE='a>b'>link</A><!-- a <b> -->"
        "<!DOCTYPE html><SCRIPT>if (a<b) s=\"</scr\";<!-- <script></script> --></SCRIPT>"
        "<TEXTAREA><b>&lt;</TEXTAREA><STYLE>p > b {}</STYLE></ p>");
    QString line;
    while (line.size() < 5000)
        line += pattern;

    QList<HtmlSpan> spans;
    const HtmlLineState end = lexHtmlLine(line, {}, spans);
    // Filled with a character that is no kind's letter, so a gap between the spans would remain
    // visible.
    QString whole(line.size(), u'?');
    for (const HtmlSpan &span : spans)
        whole.replace(span.start, span.length,
                      QString(span.length, QChar(KindLetters[int(span.kind)])));

    // The loop comes to an end because every step goes at least the part's length forward or
    // reaches the end of the line, which is verified before the place is taken over.
    for (const qsizetype part : {1, 7, 64, 1000}) {
        QString inParts;
        HtmlLinePlace place;
        int stops = 0;
        while (place.at < line.size()) {
            const HtmlLinePlace next = lexHtmlLineFrom(line, place, place.at + part, spans);
            QVERIFY(next.at >= place.at + part || next.at == line.size());
            // The same step without the spans must lead to the same place and state.
            QCOMPARE(htmlLinePlaceFrom(line, place, place.at + part), next);
            // Letters are compared and not spans, since a stop may cut one span into two of the
            // same kind.
            for (const HtmlSpan &span : spans)
                inParts += QString(span.length, QChar(KindLetters[int(span.kind)]));
            place = next;
            ++stops;
        }
        QCOMPARE(inParts, whole);
        QCOMPARE(place.state, end);
        // Without this a lexer that ran to the end of the line at every call would pass. For parts
        // of 1, a line of 5000 needs more than 250 stops.
        QVERIFY(stops > line.size() / part / 20); // it stops near where it is asked to
    }
}

void TestHtmlLexer::longConstructsStopWhereAsked_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<HtmlLineState>("inside"); // the state at a stop in its middle
    QTest::addColumn<int>("past");             // how far past until a stop may be
    const qsizetype length = 40000;
    // One repeat is added because the division rounds down: "word " gives 8001 copies and 40005
    // characters, so the result is longer than the length asked for.
    const auto filled = [length](QStringView pattern) {
        return pattern.toString().repeated(length / pattern.size() + 1);
    };
    const QString xs(length, u'x');
    QTest::newRow("words") << filled(u"word ") + u"end"_s << state(Mode::Text) << 0;
    // A reference cut in two would be lexed as text on both sides, so a stop may come a few
    // characters late.
    QTest::newRow("words and references")
        << filled(u"a &amp; b&#x20;c&#169 &lt;d ") << state(Mode::Text) << 8;
    QTest::newRow("double-quoted value")
        << u"<a href=\""_s + xs + u"\">e</a>"_s << state(Mode::DoubleQuotedValue) << 0;
    QTest::newRow("single-quoted value")
        << u"<a href='"_s + filled(u"x\">") + u"'>e</a>"_s << state(Mode::SingleQuotedValue) << 0;
    // There is no state for the inside of such a value, so a stop leaves the one before a value
    // and the rest is read as a value again. A rest that began with a quote would be read as a
    // quoted one, so a stop has to pass the two quotes that stand together in the pattern.
    QTest::newRow("unquoted value")
        << u"<a href="_s + filled(u"x'\"=y") + u">e</a>"_s << state(Mode::TagBeforeValue) << 2;
    // The rest of a cut name is lexed as a name of its own, which gives the same letters.
    QTest::newRow("attribute name") << u"<a "_s + xs + u"=1>e</a>"_s << state(Mode::Tag) << 0;
    QTest::newRow("blanks in a tag")
        << u"<a "_s + QString(length, u' ') + u"href=1>"_s << state(Mode::Tag) << 0;
    QTest::newRow("blanks before a value")
        << u"<a href="_s + QString(length, u' ') + u"1>"_s << state(Mode::TagBeforeValue) << 0;
    // Dashes are not remembered in the state, so a stop must not part them from what follows.
    QTest::newRow("comment") << u"<!--"_s + filled(u"a-b--c ->") + u"-->"_s << state(Mode::Comment)
                             << 2;
    QTest::newRow("declaration") << u"<!DOCTYPE "_s + xs + u">"_s << state(Mode::Declaration) << 0;
    QTest::newRow("script") << u"<script>"_s + filled(u"if (a<b) c--; ") + u"</script>"_s
                            << state(Mode::RawText, Element::Script) << 2;
    QTest::newRow("escaped script") << u"<script><!--"_s + filled(u"a<b -c ") + u"--></script>"_s
                                    << state(Mode::EscapedScript, Element::Script) << 1;
    // Five is the length of "&amp;", which has to stay whole.
    QTest::newRow("textarea") << u"<textarea>"_s + filled(u"<b>&amp; ") + u"</textarea>"_s
                              << state(Mode::EscapableRawText, Element::Textarea) << 5;
    QTest::newRow("plaintext") << u"<plaintext>"_s + filled(u"<b>")
                               << state(Mode::RawText, Element::Plaintext) << 0;
}

void TestHtmlLexer::longConstructsStopWhereAsked()
{
    // A part of a long construct costs what the part holds: the lexer stops where it is asked
    // to, in the construct's own state, and lexing on from there gives the line lexed whole.
    QFETCH(QString, line);
    QFETCH(HtmlLineState, inside);
    QFETCH(int, past);
    QList<HtmlSpan> spans;
    const HtmlLineState end = lexHtmlLine(line, {}, spans);
    QString whole;
    for (const HtmlSpan &span : std::as_const(spans))
        whole += QString(span.length, QChar(KindLetters[int(span.kind)]));

    // Steps of 4096 lead to the first stop at or past the middle. The step before began short of
    // the middle, so the stop lies less than 4096 beyond it, plus the row's allowance.
    const qsizetype middle = line.size() / 2;
    HtmlLinePlace place;
    while (place.at < middle)
        place = htmlLinePlaceFrom(line, place, place.at + 4096);
    QVERIFY2(place.at <= middle + 4096 + past, qPrintable(QString::number(place.at)));
    QCOMPARE(place.state, inside);

    for (const qsizetype part : {7, 4096}) {
        QString inParts;
        HtmlLinePlace at;
        while (at.at < line.size()) {
            const HtmlLinePlace next = lexHtmlLineFrom(line, at, at.at + part, spans);
            QVERIFY(next.at >= at.at + part || next.at == line.size());
            // The first and last 100 characters are left out: the tags around the long construct
            // lie there, and the row's allowance speaks of the construct alone.
            if (at.at > 100 && next.at < line.size() - 100)
                QVERIFY2(next.at <= at.at + part + past, qPrintable(QString::number(at.at)));
            QCOMPARE(htmlLinePlaceFrom(line, at, at.at + part), next);
            for (const HtmlSpan &span : std::as_const(spans))
                inParts += QString(span.length, QChar(KindLetters[int(span.kind)]));
            at = next;
        }
        // Neither the stops nor the way they cut the construct may change a letter, for 7
        // characters at a time as for 4096.
        QCOMPARE(inParts, whole);
        QCOMPARE(at.state, end);
    }
}

// This makes a core application without a GUI, which is enough as the lexer works on text alone.
QTEST_GUILESS_MAIN(TestHtmlLexer)
#include "tst_html_lexer.moc"
