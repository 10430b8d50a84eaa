#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

// One colour as a 24-bit number with red in bits 0 to 7, green in 8 to 15 and blue in 16 to 23.
class ColorValue
{
public:
    constexpr ColorValue() = default;
    constexpr explicit ColorValue(quint32 value) : value_(value & 0xFFFFFF) {}
    static constexpr ColorValue fromRgb(int red, int green, int blue)
    {
        return ColorValue(quint32(red & 0xFF) | quint32(green & 0xFF) << 8 |
                          quint32(blue & 0xFF) << 16);
    }

    constexpr quint32 value() const { return value_; }
    constexpr int red() const { return int(value_ & 0xFF); }
    constexpr int green() const { return int(value_ >> 8 & 0xFF); }
    constexpr int blue() const { return int(value_ >> 16 & 0xFF); }

    friend constexpr bool operator==(ColorValue, ColorValue) = default;

private:
    quint32 value_ = 0;
};

// The page colours the program starts from.
namespace PageColor {
constexpr ColorValue White(0xFFFFFF);   // page background
constexpr ColorValue Black(0x0);        // text
constexpr ColorValue Magenta(0xFF00FF); // links
constexpr ColorValue Purple(0x800080);  // visited links
constexpr ColorValue Blue(0xFF0000);    // the special colour
} // namespace PageColor

// Six upper-case hexadecimal digits, red, green, blue: "FF0000" for red.
QString FormatHtmlColor(ColorValue color);
// Reads up to six hexadecimal digits, either case, as one number 0xRRGGBB, so "FF" is blue.
// Nothing for an empty text, a character that is no hexadecimal digit, or more than six digits.
std::optional<ColorValue> ParseHtmlColor(QStringView digits);

// One component 0 to 255 in upper-case hexadecimal without leading zeros: "0", "80", "FF".
QString FormatComponent(int value);
// Reads hexadecimal digits, either case, as a component. Nothing for an empty text, a character
// that is no hexadecimal digit, or a value above FF.
std::optional<int> ParseComponent(QStringView text);
