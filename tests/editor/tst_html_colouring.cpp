#include "box_screen.h"
#include "editor/editor_box.h"
#include "editor/html_colouring.h"
#include "editor/html_display.h"
#include "editor/line_layouts.h"
#include "editor/tag_pair_marks.h"
#include "html/html_lexer.h"
#include "html/html_styles.h"
#include "test_font.h"
#include "window_fixture.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

// The colouring of HTML in the editor box, as it is painted: the colours where tags and values
// are drawn, lines recoloured when an edit above them changes what they are, the guesses for a
// page's end put right in the background, and pieces of long lines that agree with the line
// lexed whole.
class TestHtmlColouring : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(useTestFont()); }
    void tagsAndValuesAreDrawnInTheirColours();
    void aDarkPaletteWhileRunningRecoloursTheMarkup();
    void anEditThatOpensACommentRecoloursTheLinesBelowOnScreen();
    void aLineWhoseRowsChangeMovesTheLinesBelow();
    void theEndOfALargePageIsGuessedThenPutRight_data();
    void theEndOfALargePageIsGuessedThenPutRight();
    void theEndIsKnownOnceThePairsHaveReadThePage_data()
    {
        theEndOfALargePageIsGuessedThenPutRight_data();
    }
    void theEndIsKnownOnceThePairsHaveReadThePage();
    void piecesOfLongLinesAgreeWithTheLineLexedWhole();
    void aLongConstructSettlesInAFewSlices_data();
    void aLongConstructSettlesInAFewSlices();
    void copyingGivesPlainText();
    void switchedOffTheBoxIsPlain();
};

namespace {

QRgb rgbOf(HtmlSpanKind kind, quint32 background = 0xFFFFFF)
{
    return htmlStyle(kind, background).rgb | 0xFF000000u;
}

// A box shown on its own with the colouring, in a font large enough that the strokes of its
// letters have pixels of their full colour.
struct ColouredBox
{
    EditorBox box;
    HtmlColouring *colouring;

    explicit ColouredBox(const QString &text, QSize size = QSize(480, 240))
        : colouring(new HtmlColouring(box))
    {
        QFont font = box.font();
        font.setPixelSize(22);
        box.setFont(font);
        box.resize(size);
        box.loadText(text);
        box.show();
    }
    bool ready() { return QTest::qWaitForWindowExposed(&box); }

    QImage screen() { return boxScreen(box); }
    QRect area(qsizetype from, qsizetype to) const { return textArea(box, from, to); }
};

const QRgb Black = 0xFF000000u;

} // namespace

void TestHtmlColouring::tagsAndValuesAreDrawnInTheirColours()
{
    const QString text = u"<p class=\"intro\">Words &amp; more</p>\n<!-- a note -->"_s;
    ColouredBox shown(text);
    QVERIFY(shown.ready());
    // The caret out of the way, after the text.
    shown.box.setSelection(int(text.size()), 0);
    QTest::qWait(20);
    const QImage image = shown.screen();
    const auto at = [&text](QStringView what) { return text.indexOf(what); };

    const QRect tag = shown.area(0, 2); // "<p"
    QVERIFY(pixelsOf(image, tag, rgbOf(HtmlSpanKind::ElementName)) > 10);
    QCOMPARE(pixelsOf(image, tag, Black), 0);
    const QRect name = shown.area(at(u"class"), at(u"class") + 5);
    QVERIFY(pixelsOf(image, name, rgbOf(HtmlSpanKind::AttributeName)) > 10);
    const QRect value = shown.area(at(u"\"intro\""), at(u"\"intro\"") + 7);
    QVERIFY(pixelsOf(image, value, rgbOf(HtmlSpanKind::AttributeValue)) > 10);
    QCOMPARE(pixelsOf(image, value, rgbOf(HtmlSpanKind::ElementName)), 0);
    const QRect words = shown.area(at(u"Words"), at(u"Words") + 5);
    QVERIFY(pixelsOf(image, words, Black) > 10);
    QCOMPARE(pixelsOf(image, words, rgbOf(HtmlSpanKind::ElementName)), 0);
    const QRect entity = shown.area(at(u"&amp;"), at(u"&amp;") + 5);
    QVERIFY(pixelsOf(image, entity, rgbOf(HtmlSpanKind::Entity)) > 10);
    const QRect comment = shown.area(at(u"a note"), at(u"a note") + 6);
    QVERIFY(pixelsOf(image, comment, rgbOf(HtmlSpanKind::Comment)) > 5);
    QCOMPARE(pixelsOf(image, comment, Black), 0);
}

void TestHtmlColouring::aDarkPaletteWhileRunningRecoloursTheMarkup()
{
    const QString text = u"<p class=\"intro\">Words</p>"_s;
    ColouredBox shown(text);
    QVERIFY(shown.ready());
    shown.box.setSelection(int(text.size()), 0);
    const QPalette light = QApplication::palette();
    // The desktop switches to a dark theme while the page is shown.
    QPalette dark = light;
    dark.setColor(QPalette::Base, QColor(0x1E1E1E));
    dark.setColor(QPalette::Text, QColor(0xD4D4D4));
    QApplication::setPalette(dark);
    const auto restore = qScopeGuard([&] { QApplication::setPalette(light); });
    const QRect tag = shown.area(0, 2);
    const QRect value = shown.area(text.indexOf(u"\"intro\""), text.indexOf(u"\"intro\"") + 7);
    QTRY_VERIFY(pixelsOf(shown.screen(), tag, rgbOf(HtmlSpanKind::ElementName, 0x1E1E1E)) > 10);
    const QImage image = shown.screen();
    QCOMPARE(pixelsOf(image, tag, rgbOf(HtmlSpanKind::ElementName)), 0);
    QVERIFY(pixelsOf(image, value, rgbOf(HtmlSpanKind::AttributeValue, 0x1E1E1E)) > 10);
    QCOMPARE(pixelsOf(image, value, rgbOf(HtmlSpanKind::AttributeValue)), 0);
}

void TestHtmlColouring::anEditThatOpensACommentRecoloursTheLinesBelowOnScreen()
{
    const QString text = u"<p>one</p>\n<b>two</b>\n<i>three</i> -->\n<u>four</u>"_s;
    ColouredBox shown(text);
    QVERIFY(shown.ready());
    EditorBox &box = shown.box;
    const qsizetype two = text.indexOf(u"<b>"), four = text.indexOf(u"<u>");
    const QRgb tag = rgbOf(HtmlSpanKind::ElementName), comment = rgbOf(HtmlSpanKind::Comment);
    const auto tagsOf = [&](qsizetype at) {
        return pixelsOf(shown.screen(), shown.area(at, at + 3), tag);
    };
    const auto commentOf = [&](qsizetype at) {
        return pixelsOf(shown.screen(), shown.area(at, at + 3), comment);
    };
    QTRY_VERIFY(tagsOf(two) > 10);

    // Typed at the top, a key at a time: each repaints its own row, and the colouring the
    // rows below whose colours change, down to the end of the comment.
    box.setFocus();
    box.setSelection(0, 0);
    QTest::keyClicks(&box, u"<!--"_s);
    QTRY_VERIFY(commentOf(two + 4) > 5);
    QCOMPARE(tagsOf(two + 4), 0);
    QVERIFY(tagsOf(four + 4) > 10);

    // Taken away again, the lines are drawn as before.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.text(), text);
    QTRY_VERIFY(tagsOf(two) > 10);
    QCOMPARE(commentOf(two), 0);
}

void TestHtmlColouring::aLineWhoseRowsChangeMovesTheLinesBelow()
{
    // Bold tags take more room than the same text in a comment: the box is made as wide as
    // that line is in a comment, so that its tags wrap to two rows.
    const QString tags = QString(u"<b>"_s).repeated(8) + u" -->"_s;
    const QString text = u"top\n"_s + tags + u"\n<i>after</i>"_s;
    ColouredBox shown(text);
    QVERIFY(shown.ready());
    EditorBox &box = shown.box;
    QFont bold = box.font(), italic = box.font();
    bold.setBold(true);
    italic.setItalic(true);
    const int boldWidth = QFontMetrics(bold).horizontalAdvance(tags);
    const int commentWidth = QFontMetrics(italic).horizontalAdvance(tags);
    QVERIFY(boldWidth > commentWidth + 10);
    const int width = box.width() - box.viewport()->width() + 8 + (boldWidth + commentWidth) / 2;
    QVERIFY(width < box.width());
    box.resize(width, box.height());
    QTRY_COMPARE(box.width(), width);
    box.viewport()->repaint();
    const qsizetype line = text.indexOf(u"<b>"), after = text.indexOf(u"<i>");
    QTRY_VERIFY(box.rowRect(line)->top() < box.rowRect(line + tags.size())->top());
    const int wrapped = box.rowRect(after)->toRect().top();
    const QRgb tag = rgbOf(HtmlSpanKind::ElementName);
    QTRY_VERIFY(pixelsOf(shown.screen(), shown.area(after, after + 3), tag) > 10);

    // A comment opened above takes the line in: it fits one row, and the line below moves up
    // a row, drawn where it now is.
    box.setFocus();
    box.setSelection(0, 0);
    QTest::keyClicks(&box, u"<!--"_s);
    const qsizetype moved = after + 4;
    QTRY_COMPARE(box.rowRect(line + 4)->top(), box.rowRect(line + 4 + tags.size())->top());
    QVERIFY(box.rowRect(moved)->toRect().top() < wrapped);
    QTRY_VERIFY(pixelsOf(shown.screen(), shown.area(moved, moved + 3), tag) > 10);
    const QRect below =
        shown.area(moved, moved + 3).translated(0, wrapped - shown.area(moved, moved + 3).top());
    QCOMPARE(pixelsOf(shown.screen(), below, tag), 0);
}

void TestHtmlColouring::theEndOfALargePageIsGuessedThenPutRight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("tagAtEnd");
    // A comment opened at the top and never closed makes everything below it a comment.
    QString lines = u"<!-- never closed\n"_s;
    for (int i = 0; i < 5000; ++i)
        lines += u"<b>bold</b> words\n"_s;
    QTest::newRow("many lines") << lines << lines.lastIndexOf(u"<b>");
    QString line = u"<!-- never closed "_s;
    while (line.size() < 200 * 1000)
        line += u"<b>bold</b> words "_s;
    QTest::newRow("one long line") << line << line.lastIndexOf(u"<b>");
}

void TestHtmlColouring::theEndOfALargePageIsGuessedThenPutRight()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, tagAtEnd);
    ColouredBox shown(text);
    QVERIFY(shown.ready());
    EditorBox &box = shown.box;
    QTRY_VERIFY(!shown.colouring->settling());

    // Too far to work out on the key: the end is drawn from a guess, and put right while the
    // program is idle.
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(box.rowRect(tagAtEnd));
    const QRect tag = shown.area(tagAtEnd, tagAtEnd + 3);
    box.viewport()->repaint();
    QVERIFY(shown.colouring->settling());
    QVERIFY(pixelsOf(shown.screen(), tag, rgbOf(HtmlSpanKind::ElementName)) > 10);
    QTRY_VERIFY(!shown.colouring->settling());
    QTRY_VERIFY(pixelsOf(shown.screen(), tag, rgbOf(HtmlSpanKind::Comment)) > 5);
    QCOMPARE(pixelsOf(shown.screen(), tag, rgbOf(HtmlSpanKind::ElementName)), 0);

    // Settled, nothing more runs: the caret blinks, and no states are worked out.
    QTest::qWait(50);
    QVERIFY(!shown.colouring->settling());
    // Closing the comment at the top: the lines on screen are too far to follow at once,
    // and come right a moment later.
    box.setSelection(4, 0);
    QTest::keyClicks(&box, u"-->"_s);
    QTRY_VERIFY(!shown.colouring->settling());
    box.setSelection(int(box.length()), 0);
    QTRY_VERIFY(!shown.colouring->settling());
    const qsizetype moved = tagAtEnd + 3;
    const QRect after = shown.area(moved, moved + 3);
    QTRY_VERIFY(pixelsOf(shown.screen(), after, rgbOf(HtmlSpanKind::ElementName)) > 10);
    QCOMPARE(pixelsOf(shown.screen(), after, rgbOf(HtmlSpanKind::Comment)), 0);
}

void TestHtmlColouring::theEndIsKnownOnceThePairsHaveReadThePage()
{
    // With the tag pairs, which read the whole page in the background after it is loaded, the
    // colouring takes the lexer's states from them: the end is drawn right on the jump, and
    // nothing is left to work out.
    QFETCH(QString, text);
    QFETCH(qsizetype, tagAtEnd);
    EditorBox box;
    QFont font = box.font();
    font.setPixelSize(22);
    box.setFont(font);
    box.resize(480, 240);
    setHtmlDisplay(box, true);
    auto *colouring = box.findChild<HtmlColouring *>();
    auto *marks = box.findChild<TagPairMarks *>();
    QVERIFY(colouring && marks);
    // Shown, then loaded, as the program opens a page.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.loadText(text);
    QTRY_VERIFY(!marks->settling() && !colouring->settling());

    box.setFocus();
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    box.viewport()->repaint();
    QVERIFY(!colouring->settling());
    const QRect tag = textArea(box, tagAtEnd, tagAtEnd + 3);
    QVERIFY(pixelsOf(boxScreen(box), tag, rgbOf(HtmlSpanKind::Comment)) > 5);
    QCOMPARE(pixelsOf(boxScreen(box), tag, rgbOf(HtmlSpanKind::ElementName)), 0);

    // An edit above, as ever: closing the comment puts the end right.
    box.setSelection(4, 0);
    QTest::keyClicks(&box, u"-->"_s);
    QTRY_VERIFY(!marks->settling() && !colouring->settling());
    box.setSelection(int(box.length()), 0);
    const qsizetype moved = tagAtEnd + 3;
    QTRY_VERIFY(pixelsOf(boxScreen(box), textArea(box, moved, moved + 3),
                         rgbOf(HtmlSpanKind::ElementName)) > 10);
}

void TestHtmlColouring::piecesOfLongLinesAgreeWithTheLineLexedWhole()
{
    // Long lines of markup with constructs of every length, some longer than a piece, and
    // short lines between; random edits anywhere. Every piece's formats, asked for in any
    // order, are those of its line lexed whole from the state above.
    const QStringList parts = {
        u"<a href=\"x.htm\">"_s,
        u"</a> "_s,
        u"text "_s,
        u"&amp; "_s,
        u"<!-- "_s,
        u" --> "_s,
        u"<script> "_s,
        u"</script> "_s,
        u"'"_s,
        u"\""_s,
        u"<"_s,
        u"-"_s,
        u"<b>"_s,
        u"<!DOCTYPE html> "_s,
        QString(3000, u'x'),
    };
    QRandomGenerator random(1997);
    const auto markup = [&](qsizetype length) {
        QString line;
        while (line.size() < length)
            line += parts[random.bounded(int(parts.size()))];
        return line;
    };
    QString text;
    for (int i = 0; i < 6; ++i)
        text += markup(i % 2 ? 40 : 30000) + u'\n';

    EditorBox box;
    box.loadText(text);
    auto *colouring = new HtmlColouring(box);
    LineLayouts layouts(box.buffer());

    struct Range
    {
        qsizetype start, length;
        QRgb colour;
        bool operator==(const Range &) const = default;
    };
    const auto colours = [](const QList<QTextLayout::FormatRange> &ranges) {
        QList<Range> out;
        for (const QTextLayout::FormatRange &r : ranges)
            out.append({r.start, r.length, r.format.foreground().color().rgba()});
        return out;
    };
    const auto expected = [&](const LinePiece &piece) {
        const TextBuffer &buffer = box.buffer();
        HtmlLineState state;
        QList<HtmlSpan> spans;
        for (qsizetype line = 0; line < piece.line; ++line)
            state = htmlLineEndState(
                buffer.text(buffer.lineStart(line), buffer.lineEnd(line) - buffer.lineStart(line)),
                state);
        const qsizetype lineStart = buffer.lineStart(piece.line);
        lexHtmlLine(buffer.text(lineStart, buffer.lineEnd(piece.line) - lineStart), state, spans);
        QList<Range> out;
        const qsizetype from = piece.start - lineStart, to = from + piece.length;
        for (const HtmlSpan &span : spans) {
            const qsizetype a = std::max(span.start, from);
            const qsizetype b = std::min(span.start + span.length, to);
            if (span.kind != HtmlSpanKind::Text && a < b)
                out.append({a - from, b - a, rgbOf(span.kind)});
        }
        return out;
    };
    const auto pieces = [&] {
        QList<LinePiece> all{layouts.firstPiece(0)};
        while (!layouts.isLastPiece(all.last()))
            all.append(layouts.nextPiece(all.last()));
        return all;
    };

    for (int round = 0; round < 60; ++round) {
        // Forwards, as a reader pages down; then backwards and at random, until the colouring
        // has worked out what it guessed.
        QList<LinePiece> all = pieces();
        if (round % 3 == 1)
            std::reverse(all.begin(), all.end());
        else if (round % 3 == 2)
            std::shuffle(all.begin(), all.end(), random);
        bool guessed = false;
        for (const LinePiece &piece : std::as_const(all)) {
            const LineFormats formats = colouring->formats(piece);
            if (formats.provisional) {
                guessed = true;
                colouring->shownProvisional(piece.start, piece.end());
                continue;
            }
            QCOMPARE(colours(formats.ranges), expected(piece));
        }
        if (guessed)
            QTRY_VERIFY(!colouring->settling());

        // An edit somewhere: a part typed in, a stretch taken out, a line split or joined.
        const int at = random.bounded(box.length() + 1);
        const int count = random.bounded(std::min(box.length() - at, 50) + 1);
        const QString put = random.bounded(4) == 0 ? u"\n"_s : parts[random.bounded(6)];
        box.setSelection(at, random.bounded(2) ? count : 0);
        box.replaceSelection(put);
        layouts.textChanged(0, 0, 0);
    }
}

void TestHtmlColouring::aLongConstructSettlesInAFewSlices_data()
{
    QTest::addColumn<QString>("text");
    // Each holds one construct longer than a slice reads, at the end of a long line.
    const qsizetype length = 600 * 1000;
    const auto filled = [length](QStringView pattern) {
        return pattern.toString().repeated(length / pattern.size() + 1);
    };
    const QString xs(length, u'x');
    QTest::newRow("words") << filled(u"word ") + u"end"_s;
    QTest::newRow("a quoted value") << u"<a href=\""_s + xs + u"\">e</a>"_s;
    QTest::newRow("a picture's data on the last line")
        << u"<p>A picture:</p>\n<IMG SRC=\"data:image/png;base64,"_s + filled(u"iVBORw0KGgo+/") +
               u"\">"_s;
    QTest::newRow("an unquoted value") << u"<a href="_s + xs + u">e</a>"_s;
    QTest::newRow("a comment") << u"<!--"_s + filled(u"a - b -- c ") + u"-->"_s;
    QTest::newRow("a script") << u"<script>"_s + filled(u"if (a<b) c--; ") + u"</script>"_s;
    // The lexer cannot stop inside these: the read grows from slice to slice, kept.
    QTest::newRow("a tag's name") << u"<a"_s + xs + u">e"_s;
    QTest::newRow("a reference's digits") << u"&#"_s + QString(length, u'1') + u";e"_s;
}

void TestHtmlColouring::aLongConstructSettlesInAFewSlices()
{
    // Ctrl+End and a key: the end of the line is drawn from a guess, and the places along it
    // are worked out in slices, each going on from where the last one stopped.
    QFETCH(QString, text);
    ColouredBox shown(text);
    QVERIFY(shown.ready());
    EditorBox &box = shown.box;
    QTRY_VERIFY(!shown.colouring->settling());
    struct SliceCounter : QObject
    {
        int slices = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            slices += event->type() == QEvent::Timer;
            return false;
        }
    } counter;
    shown.colouring->installEventFilter(&counter);
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_K);
    box.viewport()->repaint();
    QVERIFY(shown.colouring->settling());
    constexpr int Slices = 6;
    QTRY_VERIFY(!shown.colouring->settling() || counter.slices > Slices);
    QVERIFY2(counter.slices <= Slices, qPrintable(QString::number(counter.slices)));

    // Settled: the end is drawn from what the line holds, and nothing more runs.
    LineLayouts layouts(box.buffer());
    LinePiece piece = layouts.firstPiece(box.buffer().lineCount() - 1);
    while (!layouts.isLastPiece(piece))
        piece = layouts.nextPiece(piece);
    QVERIFY(!shown.colouring->formats(piece).provisional);
    const int settled = counter.slices;
    QTest::qWait(200);
    QCOMPARE(counter.slices, settled);
}

void TestHtmlColouring::copyingGivesPlainText()
{
    WindowFixture fixture;
    QVERIFY(fixture.open());
    EditorBox &box = fixture.box(1);
    const QString page = u"<p class=\"x\">one &amp; two</p>\n<!-- note -->\n"_s;
    box.loadText(page);
    box.setSelection(0, box.length());
    fixture.window->commands().run(Command::Copy);
    QCOMPARE(fixture.platform.clipboard, page);
}

void TestHtmlColouring::switchedOffTheBoxIsPlain()
{
    ColouredBox shown(u"<p class=\"intro\">Words</p>"_s);
    QVERIFY(shown.ready());
    setHtmlColouring(shown.box, false);
    QTRY_COMPARE(pixelsOf(shown.screen(), shown.area(0, 2), rgbOf(HtmlSpanKind::ElementName)), 0);
    QVERIFY(pixelsOf(shown.screen(), shown.area(0, 2), Black) > 10);
    setHtmlColouring(shown.box, true);
    QTRY_VERIFY(pixelsOf(shown.screen(), shown.area(0, 2), rgbOf(HtmlSpanKind::ElementName)) > 10);
}

QTEST_MAIN(TestHtmlColouring)
#include "tst_html_colouring.moc"
