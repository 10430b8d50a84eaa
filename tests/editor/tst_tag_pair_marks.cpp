#include "box_screen.h"
#include "editor/editor_box.h"
#include "editor/html_colouring.h"
#include "editor/mark_colours.h"
#include "editor/swatch_room.h"
#include "editor/tag_pair_marks.h"
#include "html/colour_contrast.h"
#include "html/colour_swatches.h"
#include "html/tag_pairs_reference.h"
#include "tag_pair_string.h"
#include "test_font.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

using namespace Qt::StringLiterals;

// The tag pair at the caret, the marks on mistaken tags and the colour swatches of the editor
// box, as the screen shows them in a light and a dark palette, and as the reference pairing
// has them while the page is edited.
class TestTagPairMarks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(useTestFont()); }
    void colours_data();
    void colours();
    void pairMarkAndSwatchOnScreen_data();
    void pairMarkAndSwatchOnScreen();
    void pairsAndMarksAsTheReference_data();
    void pairsAndMarksAsTheReference();
    void typingInsideATagStepByStep();
    void aPartnerFarOffScreen();
    void theTooltipSaysWhatIsWrong();
    void theCaretStepsOverASwatch();
    void swatchesInPiecesOfALongLine();
    void idleOnceSettled();
};

namespace {

const quint32 Light = 0xFFFFFF, Dark = 0x1E1E1E;

// A box shown on its own with the colouring and the marks, in a font large enough that the
// strokes of its letters have pixels of their full colour.
struct MarkedBox
{
    EditorBox box;
    HtmlColouring *colouring;
    TagPairMarks *marks;

    explicit MarkedBox(const QString &text, quint32 background = Light,
                       QSize size = QSize(560, 260))
    {
        if (background != Light) {
            QPalette p = box.palette();
            p.setColor(QPalette::Base, QColor::fromRgb(background));
            p.setColor(QPalette::Text, Qt::white);
            box.setPalette(p);
        }
        colouring = new HtmlColouring(box);
        marks = new TagPairMarks(box);
        QFont font = box.font();
        font.setPixelSize(22);
        box.setFont(font);
        box.resize(size);
        box.show();
        box.loadText(text);
    }
    bool ready()
    {
        if (!QTest::qWaitForWindowExposed(&box))
            return false;
        settle();
        return true;
    }
    void settle()
    {
        while (marks->settling() || colouring->settling())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void caretAt(qsizetype position)
    {
        box.setSelection(int(position), 0);
        settle();
    }
    QImage screen() { return boxScreen(box); }
    QRect area(qsizetype from, qsizetype to) const { return textArea(box, from, to); }
};

// Pixels of a clear red, as an underline a pixel high has them, drawn smooth.
int redPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qRed(p) > qGreen(p) + 50 && qRed(p) > qBlue(p) + 50;
        }
    }
    return count;
}

} // namespace

void TestTagPairMarks::colours_data()
{
    QTest::addColumn<quint32>("background");
    QTest::newRow("white") << Light;
    QTest::newRow("dark grey") << Dark;
    QTest::newRow("black") << quint32(0x000000);
    QTest::newRow("light yellow") << quint32(0xFFFFCC);
    QTest::newRow("dark blue") << quint32(0x000040);
}

void TestTagPairMarks::colours()
{
    QFETCH(quint32, background);
    const quint32 text = relativeLuminance(background) < 0.18 ? 0xFFFFFF : 0x000000;
    const quint32 tint = pairBackground(background, text);
    // Seen as other than the background, with the text still readable on it.
    QVERIFY(contrastRatio(tint, background) > 1.3);
    QVERIFY(contrastRatio(text, tint) >= ReadableContrast);
    const quint32 red = markRed(background);
    QVERIFY2(contrastRatio(red, background) >= 3.0, qPrintable(QString::number(red, 16)));
    QVERIFY((red >> 16 & 0xFF) > (red >> 8 & 0xFF) + 40);
}

void TestTagPairMarks::pairMarkAndSwatchOnScreen_data()
{
    QTest::addColumn<quint32>("background");
    QTest::newRow("light") << Light;
    QTest::newRow("dark") << Dark;
}

void TestTagPairMarks::pairMarkAndSwatchOnScreen()
{
    QFETCH(quint32, background);
    const QString page = u"<B>bold</B> <FONT COLOR=\"#00C000\">x</FONT>\n<TABLE>\n"_s;
    MarkedBox shown(page, background);
    QVERIFY(shown.ready());
    const qsizetype open = page.indexOf(u"B>"), close = page.indexOf(u"/B>") + 1;
    const qsizetype table = page.indexOf(u"TABLE");
    const qsizetype value = page.indexOf(u"#00C000");
    const quint32 tint =
        pairBackground(background, shown.box.palette().color(QPalette::Text).rgb());

    // The caret elsewhere: no pair drawn.
    shown.caretAt(page.indexOf(u"bold") + 1);
    QImage before = shown.screen();
    QVERIFY(pixelsOf(before, shown.area(open, open + 1), tint) < 5);

    shown.caretAt(close + 1); // in "</B>"'s name, at its end
    QCOMPARE(shown.marks->shownPair(), std::optional(TagPair{open, 1, close, 1}));
    QImage after = shown.screen();
    QVERIFY(pixelsOf(after, shown.area(open, open + 1), tint) > 20);
    QVERIFY(pixelsOf(after, shown.area(close, close + 1), tint) > 20);
    QVERIFY(pixelsOf(after, shown.area(open + 2, close - 2), tint) < 5);

    // The caret moved off the name: the pair goes again.
    shown.caretAt(close + 3);
    QCOMPARE(shown.marks->shownPair(), std::nullopt);
    QVERIFY(pixelsOf(shown.screen(), shown.area(open, open + 1), tint) < 5);

    // The unclosed TABLE's name is underlined in red, below the text.
    QCOMPARE(shown.marks->marksIn(table, table + 1).size(), 1);
    const QRect name = shown.area(table, table + 5);
    QVERIFY(redPixels(after, name.adjusted(0, name.height() * 2 / 3, 0, 3)) > 10);
    QVERIFY(redPixels(after, name.adjusted(0, 0, 0, -name.height() / 3)) < 3);
    QCOMPARE(redPixels(after, shown.area(0, close + 2)), 0);

    // The swatch: the value's colour in the room before it, not over the value itself.
    const QRect room = shown.area(value - 1, value);
    QVERIFY(pixelsOf(after, room, 0x00C000) > 25);
    QCOMPARE(pixelsOf(after, shown.area(value + 1, value + 7), 0x00C000), 0);
}

void TestTagPairMarks::pairsAndMarksAsTheReference_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("nesting") << u"<DIV><DIV><B>a</B></DIV>\n</DIV>"_s;
    QTest::newRow("omitted ends and voids")
        << u"<UL><LI>one<LI>two<BR></UL>\n<P>a<P>b<IMG SRC=x>"_s;
    QTest::newRow("unclosed, unopened, crossed") << u"<TABLE><B><I>x</B></I></SPAN>\n"_s;
    QTest::newRow("comments, script, values")
        << u"<!-- <B> --><SCRIPT>if (a<b) x='</B>'</SCRIPT><A TITLE=\"<I>\">x</A>"_s;
    QTest::newRow("split over two lines") << u"<B\n CLASS=x>y</B\n>"_s;
    QTest::newRow("case") << u"<Table><tr><td>x</TD></tr></TABLE>"_s;
}

void TestTagPairMarks::pairsAndMarksAsTheReference()
{
    QFETCH(QString, page);
    MarkedBox shown(page);
    QVERIFY(shown.ready());
    const ReferenceTagPairs reference = referenceTagPairs(page);
    QCOMPARE(shown.marks->marksIn(0, page.size()), reference.marks);
    for (qsizetype at = 0; at <= page.size(); ++at) {
        shown.caretAt(at);
        QCOMPARE(shown.marks->shownPair(), reference.pairAt(at));
    }
}

void TestTagPairMarks::typingInsideATagStepByStep()
{
    // Typed a key at a time, in the middle of a page, with the caret in each tag as it grows.
    const QString typed = u"<TABLE BORDER=1><TR\n><TD>x</TD></TR></TABLE></B>"_s;
    const QString around = u"<P>before <B>\n after</P>"_s;
    MarkedBox shown(around);
    QVERIFY(shown.ready());
    shown.caretAt(around.indexOf(u"<B>") + 3);
    for (const QChar c : typed) {
        if (c == u'\n')
            QTest::keyClick(&shown.box, Qt::Key_Return);
        else
            QTest::keyClicks(&shown.box, QString(c));
        shown.settle();
        const QString page = shown.box.text().toString();
        const ReferenceTagPairs reference = referenceTagPairs(page);
        QCOMPARE(shown.marks->marksIn(0, page.size()), reference.marks);
        QCOMPARE(shown.marks->shownPair(), reference.pairAt(shown.box.cursorPosition()));
    }
    // And taken back a key at a time.
    while (shown.box.text() != around) {
        QTest::keyClick(&shown.box, Qt::Key_Backspace);
        shown.settle();
        const QString page = shown.box.text().toString();
        QCOMPARE(shown.marks->marksIn(0, page.size()), referenceTagPairs(page).marks);
        QCOMPARE(shown.marks->shownPair(),
                 referenceTagPairs(page).pairAt(shown.box.cursorPosition()));
    }
}

void TestTagPairMarks::aPartnerFarOffScreen()
{
    QString page = u"<DIV CLASS=a>\n"_s;
    for (int i = 0; i < 20000; ++i)
        page += u"<P>Line <B>%1</B> of text\n"_s.arg(i);
    page += u"</DIV>\n"_s;
    MarkedBox shown(page);
    QVERIFY(shown.ready());
    shown.caretAt(2);
    const qsizetype close = page.lastIndexOf(u"DIV");
    QCOMPARE(shown.marks->shownPair(), std::optional(TagPair{1, 3, close, 3}));
    QVERIFY(pixelsOf(shown.screen(), shown.area(1, 4),
                     pairBackground(Light, shown.box.palette().color(QPalette::Text).rgb())) > 20);
    // The end tag's name as the caret goes there: the same pair.
    shown.caretAt(close + 1);
    QCOMPARE(shown.marks->shownPair(), std::optional(TagPair{1, 3, close, 3}));
    QVERIFY(pixelsOf(shown.screen(), shown.area(close, close + 3),
                     pairBackground(Light, shown.box.palette().color(QPalette::Text).rgb())) > 20);
}

void TestTagPairMarks::theTooltipSaysWhatIsWrong()
{
    const QString page = u"<P>Some text <TABLE BORDER=1>\n<B><I>x</B></I>"_s;
    MarkedBox shown(page);
    QVERIFY(shown.ready());
    const auto tipAt = [&](QPoint point) {
        QHelpEvent event(QEvent::ToolTip, point, shown.box.viewport()->mapToGlobal(point));
        QApplication::sendEvent(shown.box.viewport(), &event);
        // A tip goes a moment after it is told to.
        QTest::qWait(400);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const qsizetype table = page.indexOf(u"TABLE");
    QCOMPARE(tipAt(shown.area(table + 1, table + 3).center()),
             Qt::convertFromPlainText(u"<TABLE> is not closed"_s));
    const qsizetype crossed = page.indexOf(u"/B") + 1;
    QCOMPARE(tipAt(shown.area(crossed, crossed + 1).center()),
             Qt::convertFromPlainText(u"</B> closes <I>, which is still open"_s));
    // Over plain text, or past the end of the line: no tip.
    QCOMPARE(tipAt(shown.area(4, 8).center()), QString());
    const QRect row = shown.area(table, table + 5);
    QCOMPARE(tipAt(QPoint(shown.box.viewport()->width() - 30, row.center().y())), QString());
}

void TestTagPairMarks::theCaretStepsOverASwatch()
{
    const QString page = u"<BODY BGCOLOR=\"#FF0000\">"_s;
    MarkedBox shown(page);
    QVERIFY(shown.ready());
    const qsizetype value = page.indexOf(u'#');
    const QRect quote = shown.area(value - 1, value);
    // A click in the middle of the swatch puts the caret on one side of it or the other.
    const QRect before = shown.box.caretRectAt(value - 1), after = shown.box.caretRectAt(value);
    QVERIFY(after.center().x() - before.center().x() >
            QFontMetrics(shown.box.font()).horizontalAdvance(u'"') + 6);
    QTest::mouseClick(shown.box.viewport(), Qt::LeftButton, {}, quote.center());
    QVERIFY(shown.box.cursorPosition() == value - 1 || shown.box.cursorPosition() == value);
    // One step right from before the quote is past the quote and the swatch, at the value.
    shown.caretAt(value - 1);
    QTest::keyClick(&shown.box, Qt::Key_Right);
    QCOMPARE(shown.box.cursorPosition(), value);
    // The selection and its copy are the text alone.
    shown.box.setSelection(0, int(page.size()));
    QCOMPARE(shown.box.selectedText(), page);
    QTest::keyClick(&shown.box, Qt::Key_Insert, Qt::ControlModifier);
}

void TestTagPairMarks::swatchesInPiecesOfALongLine()
{
    // A line far too long to be laid out whole, its values in tags and in a STYLE attribute
    // that run across the pieces' ends.
    QString line;
    for (int i = 0; line.size() < 40000; ++i)
        line += u"<TD BGCOLOR=\"#%1\" STYLE=\"color: red; border: 1px solid #0F0\">cell</TD>"_s.arg(
            i * 2654435761u % 0xFFFFFF, 6, 16, QChar(u'0'));
    MarkedBox shown(line);
    QVERIFY(shown.ready());
    QList<qsizetype> expected;
    for (const ColourSwatch &swatch : colourSwatches(line, {}))
        expected.append(swatch.start);
    // Pieces of every length the room falls in: a value at a piece's start has none.
    for (const qsizetype length : {2048, 1999, 37}) {
        QList<qsizetype> found, starts;
        for (qsizetype start = 0; start < line.size(); start += length) {
            const LinePiece piece{0, start, std::min(length, line.size() - start)};
            starts.append(start);
            for (const QTextLayout::FormatRange &range : shown.colouring->formats(piece).ranges) {
                if (range.format.hasProperty(SwatchColourProperty))
                    found.append(start + range.start + range.length);
            }
        }
        QList<qsizetype> wanted = expected;
        wanted.removeIf([&](qsizetype at) { return starts.contains(at); });
        QCOMPARE(found, wanted);
    }
}

void TestTagPairMarks::idleOnceSettled()
{
    QString page;
    for (int i = 0; i < 6000; ++i)
        page += u"<P>Line <B>%1</B> <A HREF=\"#x\">of</A> text\n"_s.arg(i);
    MarkedBox shown(page);
    QVERIFY(shown.ready());
    QVERIFY(!shown.marks->settling());
    // An edit wakes the settling for a slice or a few, then it sleeps again.
    shown.caretAt(page.size() / 2);
    QTest::keyClicks(&shown.box, u"<I>"_s);
    QVERIFY(shown.marks->settling());
    int slices = 0;
    while (shown.marks->settling()) {
        QCoreApplication::processEvents();
        ++slices;
    }
    QVERIFY2(slices < 10, qPrintable(QString::number(slices)));
    // Bytes against the characters of the page, one byte each in a file.
    QVERIFY(shown.marks->memoryUse() < page.size() / 10);
}

QTEST_MAIN(TestTagPairMarks)
#include "tst_tag_pair_marks.moc"
