#include "html/colour_contrast.h"
#include "html/html_styles.h"

#include <QTest>
#include <cmath>

namespace {

const char *const KindNames[HtmlSpanKindCount] = {
    "text",    "element name", "attribute name", "attribute value",
    "comment", "entity",       "declaration",    "script body",
};

} // namespace

class TestHtmlStyles : public QObject
{
    Q_OBJECT
private slots:
    void luminanceOfKnownColours();
    void everyColourReadsOnWhite_data();
    void everyColourReadsOnWhite();
    void noTwoKindsDifferInHueAlone();
};

void TestHtmlStyles::luminanceOfKnownColours()
{
    QCOMPARE(contrastRatio(0x000000, 0xFFFFFF), 21.0);
    QCOMPARE(std::round(contrastRatio(0x777777, 0xFFFFFF) * 100) / 100, 4.48); // just too light
    QCOMPARE(std::round(contrastRatio(0x767676, 0xFFFFFF) * 100) / 100, 4.54);
}

void TestHtmlStyles::everyColourReadsOnWhite_data()
{
    QTest::addColumn<int>("kind");
    for (int kind = 0; kind < HtmlSpanKindCount; ++kind)
        QTest::newRow(KindNames[kind]) << kind;
}

void TestHtmlStyles::everyColourReadsOnWhite()
{
    QFETCH(int, kind);
    const HtmlStyle style = htmlStyle(HtmlSpanKind(kind));
    QVERIFY2(contrastRatio(style.rgb, 0xFFFFFF) >= 4.5,
             qPrintable(QString::number(contrastRatio(style.rgb, 0xFFFFFF))));
}

// Told apart without seeing hue: by weight, by slant, or by lightness (1.4 : 1 at least).
void TestHtmlStyles::noTwoKindsDifferInHueAlone()
{
    for (int a = 0; a < HtmlSpanKindCount; ++a) {
        for (int b = a + 1; b < HtmlSpanKindCount; ++b) {
            const HtmlStyle first = htmlStyle(HtmlSpanKind(a));
            const HtmlStyle second = htmlStyle(HtmlSpanKind(b));
            if (first.bold != second.bold || first.italic != second.italic)
                continue;
            QVERIFY2(contrastRatio(first.rgb, second.rgb) >= 1.4,
                     qPrintable(QStringLiteral("%1 and %2: %3")
                                    .arg(KindNames[a], KindNames[b])
                                    .arg(contrastRatio(first.rgb, second.rgb))));
        }
    }
}

QTEST_GUILESS_MAIN(TestHtmlStyles)
#include "tst_html_styles.moc"
