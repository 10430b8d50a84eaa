/*
 * Checks the chunked, incremental pairing of TagPairs against referenceTagPairs, which is handed
 * the whole page at once. The table of small pages holds the reference to hand-written pairs and
 * marks, and compareWithReference then holds TagPairs to the reference. Editing tests change the
 * page string, report the change through textChanged, and settle before asking, except where the
 * unsettled state is the subject. The large generated pages bound what settle may read after an
 * edit and what memory the pairing keeps. Tag positions count from the first letter of the name,
 * behind < or </.
 */
#include "html/tag_pairs.h"
#include "html/tag_pairs_reference.h"
#include "tag_pair_string.h"

#include <QTest>

namespace {

// A mark is named by its tag's index instead of an offset: in <b><i>x</b></i>, tag 2 is </b>.
struct ExpectedMark
{
    int tag; // index among the page's tags
    QString text;
};

// "0-3 1-2": the tags, counted in page order, that pair.
QList<TagPair> expectedPairs(const ReferenceTagPairs &found, const QString &pairs)
{
    // Each tag starts with only its own half filled, so a tag that no item names is expected to be
    // unpaired. For <P>one<P>two<DIV>x</DIV> with "2-3", entries 0 and 1 keep just their open
    // half.
    QList<TagPair> out;
    for (const ReferenceTagPairs::Tag &tag : found.tags) {
        TagPair pair;
        (tag.endTag ? pair.closeStart : pair.openStart) = tag.start;
        (tag.endTag ? pair.closeLength : pair.openLength) = tag.length;
        out.append(pair);
    }
    for (const QString &item : pairs.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype open = item.section(u'-', 0, 0).toInt();
        const qsizetype close = item.section(u'-', 1, 1).toInt();
        // An index beyond the tags found gives an empty list instead of an out-of-bounds read; it
        // cannot equal a non-empty result.
        if (open >= found.tags.size() || close >= found.tags.size())
            return {};
        const ReferenceTagPairs::Tag &a = found.tags[open];
        const ReferenceTagPairs::Tag &b = found.tags[close];
        // Both entries end up with the same complete pair: for "0-3", entries 0 and 3 each hold
        // the open half of tag 0 and the close half of tag 3.
        out[open].closeStart = out[close].closeStart = b.start;
        out[open].closeLength = out[close].closeLength = b.length;
        out[close].openStart = a.start;
        out[close].openLength = a.length;
    }
    return out;
}

// Pairs and marks of the incremental pairing, settled, as the reference gives them; on a large
// page the pairs of some tags only, since each reads a chunk.
void compareWithReference(TagPairs &pairs, const QString &page)
{
    // The argument is a budget for reading, and the largest value lets one call finish. A failed
    // check here returns from this helper alone; the calling test goes on with the failure
    // recorded.
    QVERIFY(pairs.settle(std::numeric_limits<qsizetype>::max()));
    const ReferenceTagPairs reference = referenceTagPairs(page);
    QCOMPARE(pairs.marksIn(0, page.size()), reference.marks);
    if (page.size() > 10000) {
        // A page with 80000 tags gets 81 lookups at this stride.
        for (qsizetype i = 0; i < reference.tags.size(); i += 997)
            QCOMPARE(pairs.pairAt(reference.tags[i].start), std::optional(reference.pairs[i]));
        return;
    }
    for (qsizetype i = 0; i < reference.tags.size(); ++i) {
        const ReferenceTagPairs::Tag &tag = reference.tags[i];
        QCOMPARE(pairs.pairAt(tag.start), std::optional(reference.pairs[i]));
        // The position just behind the name still belongs to the tag: for a <b> at offset 0, both
        // 1 and 2 must give its pair.
        QCOMPARE(pairs.pairAt(tag.start + tag.length), std::optional(reference.pairs[i]));
    }
    // Also covers the positions between tags and the page's end, where a lookup has to find
    // nothing if the reference finds nothing.
    for (qsizetype at = 0; at <= page.size(); ++at)
        QCOMPARE(pairs.pairAt(at).has_value(), reference.pairAt(at).has_value());
}

// P, LI, TR, TD, DT, DD and OPTION are left without end tags here, and the row that uses this page
// expects no marks at all.
const QString OldPage = QStringLiteral(
    "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 3.2//EN\">\n<HTML><HEAD><TITLE>Home</TITLE>"
    "</HEAD>\n<BODY BGCOLOR=\"#FFFFFF\">\n<H1>Welcome</H1>\n<P>First paragraph.\n<P>Second, "
    "with <B>bold</B> and <A HREF=\"x.htm\">a link</A>.<BR>\n<UL>\n<LI>one\n<LI>two\n</UL>\n"
    "<P><TABLE BORDER=1>\n<TR><TD>a<TD>b\n<TR><TD>c<TD>d\n</TABLE>\n<DL><DT>term<DD>meaning"
    "</DL>\n<SELECT><OPTION>a<OPTION>b</SELECT>\n<HR>\n<ADDRESS>Last Updated: 1/16/97<BR>"
    "</ADDRESS>\n</BODY>\n</HTML>\n");

} // namespace

class TestTagPairs : public QObject
{
    Q_OBJECT
private slots:
    void pagesPairAsHtmlDoes_data();
    void pagesPairAsHtmlDoes();
    void typingATagStepByStep_data();
    void typingATagStepByStep();
    void aPairFarApartAcrossChunks();
    void anEditThatKeepsTheStructureReadsOneChunk();
    void anEndTagTypedAtTheEndClearsAMarkAtTheTop();
    void marksMoveWithTheTextUntilSettled();
    void memoryStaysUnderATenthOfThePage();
};

// A tag missing from a row's pairs must be unpaired, and one missing from its marks must be
// unmarked, so each row states the whole result.
void TestTagPairs::pagesPairAsHtmlDoes_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("pairs");
    QTest::addColumn<QList<ExpectedMark>>("marks");
    using Marks = QList<ExpectedMark>;

    QTest::newRow("nesting") << "<html><body><div><b>x</b></div></body></html>"
                             << "0-7 1-6 2-5 3-4" << Marks{};
    QTest::newRow("P closed by the next P and by a block") << "<P>one<P>two<DIV>x</DIV>"
                                                           << "2-3" << Marks{};
    QTest::newRow("P closed by its parent's end") << "<div><p>x</div>"
                                                  << "0-2" << Marks{};
    QTest::newRow("P and its own end tag") << "<p>a</p><p>b</p>"
                                           << "0-1 2-3" << Marks{};
    QTest::newRow("LI at the next LI and the list's end") << "<ul><li>a<li>b<ol><li>c</ol></ul>"
                                                          << "0-6 3-5" << Marks{};
    // The tags count as table 0, tr 1, td 2, th 3, tr 4, td 5 and </table> 6. Tags 1 to 5 are
    // closed by a following cell, row or table end, so they have neither partner nor mark.
    QTest::newRow("table cells and rows") << "<table><tr><td>a<th>b<tr><td>c</table>"
                                          << "0-6" << Marks{};
    QTest::newRow("definition list") << "<dl><dt>a<dd>b<dt>c</dl>"
                                     << "0-4" << Marks{};
    QTest::newRow("options") << "<select><option>a<optgroup><option>b</select>"
                             << "0-4" << Marks{};
    QTest::newRow("head closed by BODY") << "<html><head><title>t</title><body><p>x</body></html>"
                                         << "0-7 2-3 4-6" << Marks{};
    // TABLE does not close an open P, though DIV does in an earlier row, so the final </P>, tag 5,
    // still finds tag 0.
    QTest::newRow("TABLE leaves P open, as on old pages") << "<P><TABLE><TR><TD>x</TABLE></P>"
                                                          << "0-5 1-4" << Marks{};
    QTest::newRow("void elements") << "<p>a<br>b<img src=x><hr><input><meta>"
                                   << "" << Marks{};
    QTest::newRow("end tag of a void element")
        << "<br></br>"
        << "" << Marks{{1, "</br> closes nothing: br takes no end tag"}};
    // Closing over the open i marks </b>, yet i stays available for its own end tag: 1-3 still
    // pairs and </i> gets no mark.
    QTest::newRow("crossed") << "<b><i>x</b></i>"
                             << "0-2 1-3" << Marks{{2, "</b> closes <i>, which is still open"}};
    // The i never finds an end tag, but </div> adds no second mark for it, since </b>, tag 3,
    // already reported it.
    QTest::newRow("crossed, never closed, parent ends")
        << "<div><b><i>x</b>y</div>"
        << "0-4 1-3" << Marks{{3, "</b> closes <i>, which is still open"}};
    QTest::newRow("element left open inside another")
        << "<div><span>x</div>"
        << "0-2" << Marks{{2, "</div> closes <span>, which is still open"}};
    QTest::newRow("not closed") << "<TABLE><TR><TD>x"
                                << "" << Marks{{0, "<TABLE> is not closed"}};
    QTest::newRow("no opening tag") << "x</B>y"
                                    << "" << Marks{{0, "</B> has no opening tag"}};
    QTest::newRow("P end after a block closed it")
        << "<p><div>x</div></p>"
        << "1-2" << Marks{{3, "</p> has no opening tag"}};
    QTest::newRow("tags in a comment") << "<!-- <b> </i> --><i>x</i>"
                                       << "0-1" << Marks{};
    // Tags within the script's text take no index, which is why the b after it is tag 2.
    QTest::newRow("tags in a script")
        << "<script>if (a<b) document.write('<p></div>');</script><b>x</b>"
        << "0-1 2-3" << Marks{};
    QTest::newRow("tags in a style") << "<style>p > b { }</style>"
                                     << "0-1" << Marks{};
    QTest::newRow("tags in TITLE and TEXTAREA") << "<title><b></title><textarea></div></textarea>"
                                                << "0-1 2-3" << Marks{};
    QTest::newRow("tags in attribute values") << "<a title=\"<b>\" href='</a>'>x</a>"
                                              << "0-1" << Marks{};
    QTest::newRow("tag split over lines") << "<a\nhref=\"x\"\n>t</a\n>\n<b\n>u</b>"
                                          << "0-1 2-3" << Marks{};
    QTest::newRow("capitals and lower case") << "<TABLE><tr><Td>x</td></TR></table>"
                                             << "0-5 1-4 2-3" << Marks{};
    QTest::newRow("SVG closes its own elements") << "<svg><path d=\"x\"/><rect></rect></svg>"
                                                 << "0-4 2-3" << Marks{};
    // The slash has no effect on an HTML element. Were div closed by it, the </div> would be
    // marked as having no opening tag.
    QTest::newRow("an HTML element does not close itself") << "<div/>x</div>"
                                                           << "0-1" << Marks{};
    // The star skips only the hand-written pairs; the empty marks and the comparison of TagPairs
    // with the reference still apply.
    QTest::newRow("an old page in capitals") << OldPage << "*" << Marks{};
}

void TestTagPairs::pagesPairAsHtmlDoes()
{
    QFETCH(QString, page);
    QFETCH(QString, pairs);
    QFETCH(QList<ExpectedMark>, marks);

    const ReferenceTagPairs found = referenceTagPairs(page);
    if (pairs != u"*")
        QCOMPARE(found.pairs, expectedPairs(found, pairs));
    QList<TagMark> expected;
    for (const ExpectedMark &mark : marks) {
        // value() yields a default tag for an index out of range, so a wrong row leads to a failed
        // comparison instead of a bad read.
        const ReferenceTagPairs::Tag &tag = found.tags.value(mark.tag);
        expected.append({tag.start, tag.length, {}, mark.text});
    }
    // The rows state position and text only, so kind is blanked on a copy; compareWithReference
    // compares the marks with kind intact.
    QList<TagMark> got = found.marks;
    for (TagMark &mark : got)
        mark.kind = {};
    QCOMPARE(got, expected);

    // The incremental pairing, in chunks of all sizes, finds the same.
    for (const qsizetype chunk : {4, 16, 16 * 1024}) {
        StringPageText text(page);
        // With 4, a page such as <b><i>x</b></i>, 15 characters long, is several times the chunk
        // size, so pairs have to be found across chunks. With 16 * 1024, each page of the table is
        // smaller than one chunk.
        TagPairs incremental(text, {chunk, 8});
        compareWithReference(incremental, page);
    }
}

void TestTagPairs::typingATagStepByStep_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<qsizetype>("at");
    QTest::addColumn<QString>("typed");
    QTest::newRow("a tag with an attribute") << "<div>\n<p>one</p>\n</div>\n"
                                             << qsizetype(9) << "<b class=\"x\">bold</b>";
    // Offset 3 splits the name: <table> turns into <taxble>, <taxyble> and <taxyzble>, so </table>
    // loses its opening tag until the letters are taken away again.
    QTest::newRow("inside a tag's name") << "<table><tr><td>x</table>" << qsizetype(3) << "xyz";
    QTest::newRow("a comment around tags") << "<b>a</b>\n<i>b</i>" << qsizetype(0) << "<!-- x -->";
    // Once complete, the start tag has no end tag after it, so the tags below it turn into script
    // text.
    QTest::newRow("a script start") << "<p>a</p>\n<b>b</b>" << qsizetype(0) << "<script>";
}

void TestTagPairs::typingATagStepByStep()
{
    QFETCH(QString, page);
    QFETCH(qsizetype, at);
    QFETCH(QString, typed);
    StringPageText text(page);
    TagPairs pairs(text, {8, 8});
    compareWithReference(pairs, page);
    for (qsizetype i = 0; i < typed.size(); ++i) {
        // The string changes first, then textChanged gives the position, the characters removed
        // and those added. The text object is never rebuilt, so it must see edits made to page
        // itself.
        page.insert(at + i, typed[i]);
        pairs.textChanged(at + i, 0, 1);
        compareWithReference(pairs, page);
    }
    // And back, a Backspace at a time.
    for (qsizetype i = typed.size(); i-- > 0;) {
        // The loop condition tests i before lowering it, so the last typed character goes first
        // and index 0 is still handled.
        page.remove(at + i, 1);
        pairs.textChanged(at + i, 1, 0);
        compareWithReference(pairs, page);
    }
}

void TestTagPairs::aPairFarApartAcrossChunks()
{
    QString page = QStringLiteral("<html>\n<body>\n");
    for (int i = 0; i < 5000; ++i)
        page += QStringLiteral("<p>A line of <b>text</b>, <i>some</i> more.\n");
    page += QStringLiteral("<div><span>x</div>\n</body>\n</html>\n");
    StringPageText text(page);
    TagPairs pairs(text);
    QVERIFY(pairs.settle(std::numeric_limits<qsizetype>::max()));
    // The 5000 lines of 44 characters make 220,000, about 13 times 16 * 1024. This makes sure the
    // two body tags really lie many chunks apart.
    QVERIFY(pairs.chunkCount() > 10);
    const qsizetype body = page.indexOf(u"body");
    // Adding 1 steps over the slash to the name; the lookup at bodyEnd + 2 then falls inside it.
    const qsizetype bodyEnd = page.lastIndexOf(u"/body") + 1;
    QCOMPARE(pairs.pairAt(body), (TagPair{body, 4, bodyEnd, 4}));
    QCOMPARE(pairs.pairAt(bodyEnd + 2), (TagPair{body, 4, bodyEnd, 4}));
    const qsizetype divEnd = page.lastIndexOf(u"/div") + 1;
    const QList<TagMark> marks = pairs.marksIn(divEnd, divEnd + 1);
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks[0].text, QStringLiteral("</div> closes <span>, which is still open"));
    // The 5000 open P elements leave no mark, and the one for span sits on the </div> that closes
    // it, not on <span>.
    QVERIFY(pairs.marksIn(0, divEnd - 1).isEmpty());
}

void TestTagPairs::anEditThatKeepsTheStructureReadsOneChunk()
{
    QString page;
    for (int i = 0; i < 20000; ++i)
        page += QStringLiteral("<p>Words <b>and</b> more words.</p>\n");
    StringPageText text(page);
    TagPairs pairs(text);
    QVERIFY(pairs.settle(std::numeric_limits<qsizetype>::max()));
    // This comes to 40960 plus two chunk costs, against a page of 720,000 characters, so settling
    // that read the whole page would run out of budget.
    const qsizetype oneChunk = 2 * (16 * 1024 + 4096 + TagPairs::ChunkCost);
    // A letter typed in text, a tag typed and taken away: each settles within a chunk or two.
    page.insert(100, u'x');
    // Lines are 36 characters long, so offset 100 falls in the plain words of the third line and
    // splits no tag.
    pairs.textChanged(100, 0, 1);
    QVERIFY(pairs.settle(oneChunk));
    page.insert(100, QStringLiteral("<i></i>"));
    pairs.textChanged(100, 0, 7);
    QVERIFY(pairs.settle(oneChunk));
    page.remove(100, 7);
    pairs.textChanged(100, 7, 0);
    QVERIFY(pairs.settle(oneChunk));
    compareWithReference(pairs, page);
    // An element left open at the top changes every chunk's start: settling reads on.
    page.insert(0, QStringLiteral("<div>"));
    pairs.textChanged(0, 0, 5);
    // False means that the budget ran out with work left; a later call with a larger budget
    // finishes it, as the next comparison does.
    QVERIFY(!pairs.settle(oneChunk));
    compareWithReference(pairs, page);
}

void TestTagPairs::anEndTagTypedAtTheEndClearsAMarkAtTheTop()
{
    QString page = QStringLiteral("<TABLE>\n");
    for (int i = 0; i < 20000; ++i)
        page += QStringLiteral("<TR><TD>a cell<TD>another\n");
    StringPageText text(page);
    TagPairs pairs(text);
    QVERIFY(pairs.settle(std::numeric_limits<qsizetype>::max()));
    // The range reaches from <TABLE> into the first <TR>; only the unclosed TABLE is marked, as TR
    // may go without an end tag.
    QCOMPARE(pairs.marksIn(0, 10).size(), 1);
    // Only the last chunk is read again, yet the mark far above goes.
    page += QStringLiteral("</TABLE>");
    // The size is read after the append, so size() - 8 is the old end of the page, where the eight
    // characters went in.
    pairs.textChanged(page.size() - 8, 0, 8);
    QVERIFY(pairs.settle(2 * (16 * 1024 + 4096 + TagPairs::ChunkCost)));
    QVERIFY(pairs.marksIn(0, page.size()).isEmpty());
    QCOMPARE(pairs.pairAt(1), (TagPair{1, 5, page.size() - 6, 5}));
}

void TestTagPairs::marksMoveWithTheTextUntilSettled()
{
    QString page = QStringLiteral("<p>text</b>\n<i>x</i>");
    StringPageText text(page);
    TagPairs pairs(text);
    QVERIFY(pairs.settle(std::numeric_limits<qsizetype>::max()));
    QCOMPARE(pairs.marksIn(0, page.size()).size(), 1);
    page.insert(0, QStringLiteral("more "));
    pairs.textChanged(0, 0, 5);
    QVERIFY(!pairs.settled());
    // No pair is given while unsettled, but marks remain and are shifted: five inserted characters
    // move the one on </b> from 9 to 14.
    QVERIFY(!pairs.pairAt(page.indexOf(u'i')));
    const QList<TagMark> before = pairs.marksIn(0, page.size());
    QCOMPARE(before.size(), 1);
    QCOMPARE(before[0].start, page.indexOf(u"/b") + 1);
    compareWithReference(pairs, page);
}

void TestTagPairs::memoryStaysUnderATenthOfThePage()
{
    QString page;
    // Each turn adds 107 characters holding 12 tags. A tenth of that is under 11 bytes, so keeping
    // even one byte for each tag would break the limit checked below.
    while (page.size() < 2 * 1024 * 1024)
        page += QStringLiteral("<TABLE><TR><TD><A HREF=\"x.htm\">a</A><TD><B>b</B></TABLE>\n"
                               "<P>Some text of the page with <I>words</I> in it.\n");
    StringPageText text(page);
    TagPairs pairs(text);
    QVERIFY(pairs.settle(std::numeric_limits<qsizetype>::max()));
    // The page's bytes: its UTF-8 (here one byte a character).
    QCOMPARE_LT(pairs.memoryUse(), page.size() / 10);
}

// Nothing here needs a window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestTagPairs)
#include "tst_tag_pairs.moc"
