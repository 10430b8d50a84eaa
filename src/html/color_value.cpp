/*
 * Converts colours to and from hexadecimal text, for whole colours and for single components. Both
 * parsers go through hexDigitValue, whose -1 makes them return nothing.
 */
#include "html/color_value.h"

namespace {

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

QString FormatHtmlColor(ColorValue color)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    QString text(6, Qt::Uninitialized);
    // Red goes first in the text although it sits in the lowest bits of the value. A part of 0x1A
    // gives "1" from its high four bits and "A" from its low four.
    const int parts[3] = {color.red(), color.green(), color.blue()};
    for (int i = 0; i < 3; ++i) {
        text[2 * i] = QLatin1Char(Digits[parts[i] >> 4]);
        text[2 * i + 1] = QLatin1Char(Digits[parts[i] & 0xF]);
    }
    return text;
}

std::optional<ColorValue> ParseHtmlColor(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 6)
        return std::nullopt;
    quint32 number = 0;
    for (const QChar c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        // Six digits at most fill 24 bits. "1A2B" becomes 0x001A2B: red 0, green 0x1A, blue 0x2B.
        number = number << 4 | quint32(digit);
    }
    return ColorValue::fromRgb(int(number >> 16), int(number >> 8 & 0xFF), int(number & 0xFF));
}

QString FormatComponent(int value)
{
    return QString::number(value, 16).toUpper();
}

std::optional<int> ParseComponent(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        // Checked after each digit, value stays at or below 4095 here, so long input cannot
        // overflow it.
        value = value * 16 + digit;
        // Leading zeros may come in any number; the value itself never passes FF.
        if (value > 0xFF)
            return std::nullopt;
    }
    return value;
}
