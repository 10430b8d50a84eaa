#include "dialogs/dialog_look.h"

#include <QFontMetricsF>
#include <QStringList>

QFont classicDialogFont(bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

void setClassicFont(QWidget &control, const QString &text)
{
    QFont font = classicDialogFont();
    // Room for a button's or a text box's frame.
    const qreal room = control.width() - 6;
    while (font.pointSizeF() > 6 && QFontMetricsF(font).horizontalAdvance(text) > room)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    control.setFont(font);
}

void setDialogGrey(QWidget &dialog)
{
    QPalette grey = dialog.palette();
    grey.setColor(QPalette::Window, DialogGrey);
    dialog.setPalette(grey);
    dialog.setAutoFillBackground(true);
}
