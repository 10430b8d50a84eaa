/*
 * Checks the conversions between a colour number, its three components, a QColor and the
 * hexadecimal digits used in HTML. The number keeps red in its lowest byte and blue in its
 * highest, the reverse of the HTML order, so many rows exist to catch swapped ends. Parsing yields
 * an empty optional for text it refuses, and the tests cover both complete colours and single
 * components.
 */
#include "dialogs/qt_color.h"
#include "html/color_value.h"

#include <QTest>

class TestColorValue : public QObject
{
    Q_OBJECT
private slots:
    void htmlForm_data();
    void htmlForm();
    void parseHtmlColor_data();
    void parseHtmlColor();
    void components_data();
    void components();
    void parseComponentRefuses_data();
    void parseComponentRefuses();
};

void TestColorValue::htmlForm_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<QString>("digits");
    // White, black, magenta and purple have equal red and blue, so they read the same in either
    // byte order. The pure blue, pure red and 0x0A0B0C rows are the ones that reveal a swap.
    QTest::newRow("white, page background") << 0xFFFFFFu << 255 << 255 << 255 << "FFFFFF";
    QTest::newRow("black, text") << 0x0u << 0 << 0 << 0 << "000000";
    QTest::newRow("magenta, links") << 0xFF00FFu << 255 << 0 << 255 << "FF00FF";
    QTest::newRow("purple, visited links") << 0x800080u << 128 << 0 << 128 << "800080";
    QTest::newRow("&HFF0000 is blue") << 0xFF0000u << 0 << 0 << 255 << "0000FF";
    QTest::newRow("&HFF is red") << 0xFFu << 255 << 0 << 0 << "FF0000";
    // The lowest byte, 0x0C, is red 12, then green 11 and blue 10, and each is written with two
    // digits: "0C0B0A".
    QTest::newRow("components below 16 keep a leading zero")
        << 0x0A0B0Cu << 12 << 11 << 10 << "0C0B0A";
}

// Each row is checked in both directions, to and from QColor and to and from digits, so a swap in
// one conversion cannot be hidden by the same swap in its inverse.
void TestColorValue::htmlForm()
{
    QFETCH(quint32, value);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(QString, digits);
    const ColorValue color(value);
    QCOMPARE(color, ColorValue::fromRgb(red, green, blue));
    QCOMPARE(toQColor(color), QColor(red, green, blue));
    QCOMPARE(fromQColor(QColor(red, green, blue)), color);
    QCOMPARE(FormatHtmlColor(color), digits);
    QCOMPARE(ParseHtmlColor(digits), std::optional(color));
}

void TestColorValue::parseHtmlColor_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint32>("value");
    QTest::newRow("lower-case digits") << "ff00ff" << true << 0xFF00FFu;
    QTest::newRow("mixed case") << "c0C0c0" << true << 0xC0C0C0u;
    QTest::newRow("two digits read as blue") << "FF" << true << 0xFF0000u;
    // "8" stands for "000008", which is blue 8, and blue sits in the highest byte: 0x080000.
    QTest::newRow("one digit") << "8" << true << 0x080000u;
    QTest::newRow("robustness: empty") << "" << false << 0u;
    QTest::newRow("robustness: a colour name") << "black" << false << 0u;
    QTest::newRow("robustness: seven digits") << "FF00FF0" << false << 0u;
    QTest::newRow("robustness: sign") << "-1" << false << 0u;
    QTest::newRow("robustness: space inside") << "FF 0" << false << 0u;
}

void TestColorValue::parseHtmlColor()
{
    QFETCH(QString, digits);
    QFETCH(bool, valid);
    QFETCH(quint32, value);
    const std::optional<ColorValue> color = ParseHtmlColor(digits);
    QCOMPARE(color.has_value(), valid);
    // Refused rows carry 0 merely as a filler, since there is no value to compare.
    if (valid)
        QCOMPARE(color->value(), value);
}

void TestColorValue::components_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("one digit") << 9 << "9";
    QTest::newRow("letter digit") << 15 << "F";
    QTest::newRow("two digits") << 128 << "80";
    QTest::newRow("largest") << 255 << "FF";
}

// A single component is written without a leading zero, 9 as "9", yet parsing accepts lower case
// and extra zeros: "0080" is still 128.
void TestColorValue::components()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(FormatComponent(value), text);
    QCOMPARE(ParseComponent(text), std::optional(value));
    QCOMPARE(ParseComponent(text.toLower()), std::optional(value));
    QCOMPARE(ParseComponent(QStringLiteral("00") + text), std::optional(value));
}

void TestColorValue::parseComponentRefuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("not hexadecimal") << "0g";
    // 0x100 is 256, the first number too large for a component.
    QTest::newRow("above FF") << "100";
    // Twenty digits need 80 bits, so a parser that let the number wrap in a 64-bit integer could
    // end up with a wrong value instead of a refusal.
    QTest::newRow("far above FF, no overflow") << "FFFFFFFFFFFFFFFFFFFF";
    QTest::newRow("white space") << " F";
    QTest::newRow("sign") << "-1";
}

void TestColorValue::parseComponentRefuses()
{
    QFETCH(QString, text);
    QCOMPARE(ParseComponent(text), std::nullopt);
}

QTEST_APPLESS_MAIN(TestColorValue)
#include "tst_color_value.moc"
