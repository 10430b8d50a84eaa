/*
 * Picks a font by family preference and shrinks it per control, measuring the text against the
 * control's width, which must therefore be set beforehand.
 */
#include "dialogs/classic_font.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QWidget>

QFont classicDialogFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setBold(true);
    return font;
}

void setClassicFont(QWidget &control, const QString &text)
{
    QFont font = classicDialogFont();
    // Room for a button's or a text box's frame.
    const qreal room = control.width() - 6;
    // A control 100 wide leaves 94 for text; from 8.25 at most nine quarter-point steps reach the
    // floor of 6.
    while (font.pointSizeF() > 6 && QFontMetricsF(font).horizontalAdvance(text) > room)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    control.setFont(font);
}
