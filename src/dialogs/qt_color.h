#pragma once

#include "html/color_value.h"

#include <QColor>

// A page colour as the widgets paint it, and back.
inline QColor toQColor(ColorValue color)
{
    return QColor(color.red(), color.green(), color.blue());
}

inline ColorValue fromQColor(const QColor &color)
{
    return ColorValue::fromRgb(color.red(), color.green(), color.blue());
}
