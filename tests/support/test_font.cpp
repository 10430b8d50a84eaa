/*
 * Sets one font for the tests; QFontInfo tells the family really used, since Qt substitutes
 * missing fonts.
 */
#include "test_font.h"

#include <QApplication>
#include <QFontInfo>

QFont testFont()
{
    return QFont(QStringLiteral("DejaVu Sans"), 9);
}

bool useTestFont()
{
    const QFont font = testFont();
    QApplication::setFont(font);
    return QFontInfo(font).family() == font.family();
}
