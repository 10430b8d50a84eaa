#include "editor/caret_moves.h"
#include "editor/line_layouts.h"
#include "text/text_buffer.h"

#include <QFontInfo>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextOption>

using namespace Qt::StringLiterals;

// A line too long to lay out at once is laid out in pieces whose rows are those of the whole
// line laid out at once, and the caret moves over them as over one layout.
class TestLineLayouts : public QObject
{
    Q_OBJECT
private slots:
    void rowsAreThoseOfTheWholeLine_data();
    void rowsAreThoseOfTheWholeLine();
    void caretMovesAsInTheWholeLine();
    void rowsHoldAfterEdits();
};

namespace {

constexpr qreal Width = 397;

// Fonts-dejavu-core is installed by scripts/deps.
QFont pinnedFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    return font;
}

// The line laid out whole, as a piece of a short line is.
struct WholeLine
{
    QTextLayout layout;

    explicit WholeLine(const QString &text) : layout(text, pinnedFont())
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTabStopDistance(80);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(Width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
    }
    QList<qsizetype> rowStarts() const
    {
        QList<qsizetype> starts;
        for (int i = 0; i < layout.lineCount(); ++i)
            starts.append(layout.lineAt(i).textStart());
        return starts;
    }
};

// A buffer holding one line and its layouts at Width, in the pinned font.
struct Pieces
{
    TextBuffer buffer;
    LineLayouts layouts{buffer};

    explicit Pieces(const QString &text)
    {
        buffer.setText(text, LineEnding::Lf);
        layouts.setFont(pinnedFont());
        layouts.setWidth(Width);
        layouts.textReplaced();
    }
    QList<LinePiece> all()
    {
        QList<LinePiece> pieces{layouts.firstPiece(0)};
        while (!layouts.isLastPiece(pieces.last()))
            pieces.append(layouts.nextPiece(pieces.last()));
        return pieces;
    }
    // Where each row of the view begins, the pieces laid out from the first on.
    QList<qsizetype> rowStarts()
    {
        QList<qsizetype> starts;
        for (const LinePiece &piece : all()) {
            const QTextLayout &layout = layouts.layout(piece);
            for (int i = layouts.joinsPrevious(piece) ? 1 : 0; i < layout.lineCount(); ++i)
                starts.append(piece.start + layout.lineAt(i).textStart());
        }
        return starts;
    }
};

QString repeated(const QString &part, qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += part;
    return text;
}

QString wordsOfManyLengths(qsizetype length)
{
    static const QStringList words = {"a", "link",      "extraordinarily",    "of", "the", "words,",
                                      "x", "seventeen", "quite-long-compound"};
    QString text;
    for (int i = 0; text.size() < length; ++i)
        text += words[(i * 7) % words.size()] + (i % 11 == 0 ? "  " : " ");
    return text;
}

} // namespace

void TestLineLayouts::rowsAreThoseOfTheWholeLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("5000 digits") << repeated("0123456789", 5000);
    QTest::newRow("words") << wordsOfManyLengths(20000);
    QTest::newRow("e and a combining acute") << repeated(u"e\u0301"_qs, 9000);
    QTest::newRow("words without room for them")
        << repeated(repeated("w", 300) + " " + repeated("i", 2300) + " ", 12000);
    QTest::newRow("ideographs") << repeated(u"\u6587\u5B57\u3002"_qs, 9000);
}

void TestLineLayouts::rowsAreThoseOfTheWholeLine()
{
    QFETCH(QString, text);
    QCOMPARE(QFontInfo(pinnedFont()).family(), u"DejaVu Sans");
    Pieces pieces(text);
    QVERIFY(pieces.all().size() > 1);
    QCOMPARE(pieces.rowStarts(), WholeLine(text).rowStarts());
    // No piece begins inside a character as the eye sees it.
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    for (const LinePiece &piece : pieces.all()) {
        clusters.setPosition(piece.start);
        QVERIFY2(clusters.isAtBoundary(), qPrintable(QString::number(piece.start)));
    }
}

void TestLineLayouts::caretMovesAsInTheWholeLine()
{
    // The cluster line is cut inside no cluster; the caret steps over whole ones.
    for (const QString &text :
         {wordsOfManyLengths(9000), repeated("0123456789", 5000), repeated(u"e\u0301"_qs, 9000)}) {
        Pieces pieces(text);
        pieces.rowStarts(); // every piece laid out, its lead known
        const CaretMoves moves(pieces.buffer, pieces.layouts);
        const WholeLine whole(text);
        const QTextLayout &layout = whole.layout;
        for (qsizetype at = 0; at < text.size(); at = moves.nextCharacter(at)) {
            QCOMPARE(moves.nextCharacter(at), layout.nextCursorPosition(int(at)));
            QCOMPARE(moves.previousCharacter(moves.nextCharacter(at)), at);
        }
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine row = layout.lineAt(i);
            const qsizetype end = row.textStart() + row.textLength();
            const bool last = i + 1 == layout.lineCount();
            const qsizetype rowEnd = last ? end : layout.previousCursorPosition(int(end));
            for (const qsizetype at : {qsizetype(row.textStart()), rowEnd}) {
                QCOMPARE(moves.rowStart(at), row.textStart());
                QCOMPARE(moves.rowEnd(at), rowEnd);
                QCOMPARE(moves.xOf(at), row.cursorToX(int(at)));
                for (const qreal x : {qreal(3), Width / 2, Width - 20}) {
                    QCOMPARE(moves.rowBelow(at, x), last ? -1 : layout.lineAt(i + 1).xToCursor(x));
                    QCOMPARE(moves.rowAbove(at, x),
                             i == 0 ? -1 : layout.lineAt(i - 1).xToCursor(x));
                }
            }
        }
    }
}

void TestLineLayouts::rowsHoldAfterEdits()
{
    // Edits change where the rows of every piece after them end, and may move the cuts.
    QString text = wordsOfManyLengths(30000);
    Pieces pieces(text);
    pieces.rowStarts();
    const auto edit = [&](qsizetype from, qsizetype removed, const QString &added) {
        pieces.buffer.replace(from, removed, added);
        pieces.layouts.textChanged(from, removed, added.size());
        text.replace(from, removed, added);
    };
    edit(10, 0, "xyz");
    QCOMPARE(pieces.rowStarts(), WholeLine(text).rowStarts());
    const LinePiece second = pieces.all().at(1);
    edit(second.start - 1, 2, repeated("0123456789", 3000));
    QCOMPARE(pieces.rowStarts(), WholeLine(text).rowStarts());
    edit(second.start + 700, 2500, "");
    edit(text.size() - 10, 5, u"e\u0301 e\u0301"_qs);
    QCOMPARE(pieces.rowStarts(), WholeLine(text).rowStarts());
    // The last piece, laid out first, begins from a guess; laid out in order, it is put right.
    Pieces far(text);
    far.layouts.layout(far.layouts.lastPiece(0));
    QCOMPARE(far.rowStarts(), WholeLine(text).rowStarts());
}

QTEST_MAIN(TestLineLayouts)
#include "tst_line_layouts.moc"
