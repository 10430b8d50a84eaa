/*
 * Checks the colours and fonts that htmlStyle gives each kind of HTML span, measured with
 * contrastRatio. The ratio itself is first compared with known values, since the other two tests
 * rest on it. Those two are data-driven: Qt Test runs the _data slot first, then the test once for
 * each row it added. One asks that a style can be read on its background, the other that styles
 * can be told apart from one another.
 */
#include "html/colour_contrast.h"
#include "html/html_styles.h"

#include <QTest>
#include <cmath>

namespace {

// Indexed by the numeric value of HtmlSpanKind, so the order must follow that enum. If the count
// grows without a name added here, the last entry is null and still compiles.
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
    void everyColourReads_data();
    void everyColourReads();
    void noTwoKindsDifferInHueAlone_data();
    void noTwoKindsDifferInHueAlone();
};

void TestHtmlStyles::luminanceOfKnownColours()
{
    QCOMPARE(contrastRatio(0x000000, 0xFFFFFF), 21.0);
    // Rounded to two decimals, as 4.478 becomes 4.48. These neighbouring greys fall on either side
    // of 4.5.
    QCOMPARE(std::round(contrastRatio(0x777777, 0xFFFFFF) * 100) / 100, 4.48); // just too light
    QCOMPARE(std::round(contrastRatio(0x767676, 0xFFFFFF) * 100) / 100, 4.54);
}

void TestHtmlStyles::everyColourReads_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<quint32>("background");
    // Light and dark palettes of common desktops, and the greys in between where neither set
    // reads as it was chosen.
    const std::pair<const char *, quint32> backgrounds[] = {
        {"white", 0xFFFFFF},     {"light grey", 0xEFF0F1}, {"mid grey", 0x808080},
        {"grey", 0x767676},      {"dark grey", 0x31363B},  {"dark", 0x1E1E1E},
        {"dark blue", 0x002B36}, {"black", 0x000000},
    };
    // Eight backgrounds by eight kinds give 64 rows, named like "comment on dark blue".
    for (const auto &[name, background] : backgrounds)
        for (int kind = 0; kind < HtmlSpanKindCount; ++kind)
            QTest::addRow("%s on %s", KindNames[kind], name) << kind << background;
}

void TestHtmlStyles::everyColourReads()
{
    QFETCH(int, kind);
    QFETCH(quint32, background);
    // Skips this row only; the other kinds still run.
    if (kind == int(HtmlSpanKind::Text))
        QSKIP("plain text is drawn in the box's own text colour");
    const HtmlStyle style = htmlStyle(HtmlSpanKind(kind), background);
    QVERIFY2(contrastRatio(style.rgb, background) >= ReadableContrast,
             qPrintable(QString::number(contrastRatio(style.rgb, background))));
}

void TestHtmlStyles::noTwoKindsDifferInHueAlone_data()
{
    QTest::addColumn<quint32>("background");
    // The cast is needed because a plain literal is an int, and the streamed type must match the
    // column's.
    QTest::newRow("light") << quint32(0xFFFFFF);
    QTest::newRow("dark") << quint32(0x1E1E1E);
}

// Told apart without seeing hue: by weight, by slant, or by lightness (1.4 : 1 at least). On a
// dark box plain text is the theme's own colour, so there only the program's colours count.
void TestHtmlStyles::noTwoKindsDifferInHueAlone()
{
    QFETCH(quint32, background);
    // Any background but pure white counts as dark here.
    const bool dark = background != 0xFFFFFF;
    for (int a = 0; a < HtmlSpanKindCount; ++a) {
        for (int b = a + 1; b < HtmlSpanKindCount; ++b) {
            // Testing a alone is enough while Text has the lowest value, since b is always
            // greater.
            if (dark && a == int(HtmlSpanKind::Text))
                continue;
            const HtmlStyle first = htmlStyle(HtmlSpanKind(a), background);
            const HtmlStyle second = htmlStyle(HtmlSpanKind(b), background);
            if (first.bold != second.bold || first.italic != second.italic)
                continue;
            // The first failing pair ends the row, so later pairs go unreported.
            QVERIFY2(contrastRatio(first.rgb, second.rgb) >= 1.4,
                     qPrintable(QStringLiteral("%1 and %2: %3")
                                    .arg(KindNames[a], KindNames[b])
                                    .arg(contrastRatio(first.rgb, second.rgb))));
        }
    }
}

QTEST_GUILESS_MAIN(TestHtmlStyles)
#include "tst_html_styles.moc"
