/*
 * Checks the two halves of reading a help page: helpKeywords() turns HTML into keyword, anchor and
 * topic entries, and readHelpFile() gives either a file's text or a sentence saying why it cannot
 * be shown. Both tests are driven by tables, with the test running once for each row of its _data
 * method. Keyword rows are parsed straight from strings, while problem rows are first put on disk
 * under a temporary path.
 */
#include "help/help_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// How a help page marks its keywords, and which files the viewer refuses.
class HelpFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keywords_data();
    void keywords();
    void problems_data();
    void problems();
};

void HelpFileTest::keywords_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("found"); // keyword|anchor|topic

    // Only semicolons separate keywords, so the comma stays inside "files, opening". Both keywords
    // share the anchor and the topic.
    QTest::newRow("one anchor, two keywords, spaces trimmed")
        << R"(<h2><a name="open" data-keywords=" Open ;files, opening ">Opening a page</a></h2>)"
        << QStringList{"Open|open|Opening a page", "files, opening|open|Opening a page"};
    QTest::newRow("attributes in any order and case, single quotes")
        << R"(<A DATA-KEYWORDS='Find' HREF="#x" NAME='find'>Find</A>)"
        << QStringList{"Find|find|Find"};
    QTest::newRow("unquoted values")
        << R"(<a name=rule data-keywords=HR>Lines</a>)" << QStringList{"HR|rule|Lines"};
    QTest::newRow("entities decoded in keywords and topic")
        << R"(<a name="a" data-keywords="&lt;A&gt;; Tom &amp; Jerry">The &lt;A&gt; <b>tag</b></a>)"
        << QStringList{"<A>|a|The <A> tag", "Tom & Jerry|a|The <A> tag"};
    // Of the two semicolons after "copy", the first belongs to the keyword and the second
    // separates. The keyword stays "&copy;" because its value is decoded once only, while the
    // topic's own entity becomes the sign.
    QTest::newRow("an entity's semicolon separates nothing")
        << R"(<a name="c" data-keywords="&amp;copy;;copyright sign;R&amp;D">&copy;</a>)"
        << QStringList{"&copy;|c|\u00a9", "copyright sign|c|\u00a9", "R&D|c|\u00a9"};
    QTest::newRow("a quoted > does not end the tag")
        << R"(<a data-keywords="a > b" name="gt">More</a>)" << QStringList{"a > b|gt|More"};
    // An entry needs both a name and keywords; each of these anchors lacks at least one.
    QTest::newRow("links and anchors without keywords are not keywords")
        << R"(<a href="#open">Open</a><a name="plain">Plain</a><a data-keywords="x">no name</a>)"
        << QStringList{};
    QTest::newRow("tags that only begin with a are not anchors")
        << R"(<abbr name="x" data-keywords="abbr">A</abbr><address data-keywords="y" name="y">)"
        << QStringList{};
    // The last comment is never closed and hides the rest of the page, so z is not found.
    QTest::newRow("anchors in comments are not keywords")
        << R"(<!-- <a name="x" data-keywords="X">X</a> --><a name="y" data-keywords="Y">Y</a><!--)"
           R"( <a name="z" data-keywords="Z">)"
        << QStringList{"Y|y|Y"};
    QTest::newRow("empty keywords skipped, several anchors in order")
        << R"(<a name="one" data-keywords=";;First;">1</a> text <a name="two" data-keywords="Second">2</a>)"
        << QStringList{"First|one|1", "Second|two|2"};
    QTest::newRow("an anchor without text is titled by its name")
        << R"(<a name="lonely" data-keywords="Alone"></a>)" << QStringList{"Alone|lonely|lonely"};
    // With neither a closing quote nor an end of tag, the value runs to the end of the page, and
    // the topic falls back to the anchor's name.
    QTest::newRow("a page cut off inside a tag")
        << R"(<a name="cut" data-keywords="Cut)" << QStringList{"Cut|cut|cut"};
}

void HelpFileTest::keywords()
{
    QFETCH(QString, html);
    QFETCH(QStringList, found);
    QStringList got;
    for (const HelpKeyword &keyword : helpKeywords(html))
        got << keyword.keyword + u'|' + keyword.anchor + u'|' + keyword.topic;
    QCOMPARE(got, found);
}

void HelpFileTest::problems_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file; "/": a folder
    QTest::addColumn<QString>("problem");    // a part of the sentence; empty: none

    QTest::newRow("a good page") << QByteArray("<html><body>Caf\xc3\xa9</body></html>")
                                 << QString();
    QTest::newRow("missing") << QByteArray() << "does not exist";
    QTest::newRow("a folder") << QByteArray("/") << "is a folder";
    // A line break stands in for no content, since an empty array means that no file is written.
    QTest::newRow("empty file") << QByteArray("\n") << "is damaged: it is not an HTML page";
    QTest::newRow("not UTF-8") << QByteArray("<html>caf\xe9</html>")
                               << "is damaged: it is not valid UTF-8";
    // 0xC3 begins a two-byte character whose second byte never comes.
    QTest::newRow("cut inside a character")
        << QByteArray("<html>caf\xc3") << "is damaged: it is not valid UTF-8";
    // The length is explicit because the array would otherwise end at the zero byte: six
    // characters of tag and three bytes make 9.
    QTest::newRow("binary") << QByteArray("<html>\0\1\2", 9) << "is damaged: it holds binary";
}

void HelpFileTest::problems()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath("help file.hlp");
    if (content == "/") {
        QVERIFY(QDir().mkdir(path));
    } else if (!content.isEmpty()) {
        // The file closes at the end of this block, so its bytes are on disk before readHelpFile()
        // opens the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }

    const HelpFileText text = readHelpFile(path);
    if (problem.isEmpty()) {
        QCOMPARE(text.problem, QString());
        QCOMPARE(text.html, QString::fromUtf8(content));
    } else {
        // A refused file must name its path in the message and hand over no text at all.
        QVERIFY2(text.problem.contains(problem), qPrintable(text.problem));
        QVERIFY2(text.problem.contains(path), qPrintable(text.problem));
        QVERIFY(text.html.isEmpty());
    }
}

QTEST_MAIN(HelpFileTest)
#include "tst_help_file.moc"
