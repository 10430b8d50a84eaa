#include "dialogs/dialog_look.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>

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

void fitClassicFont(QWidget &control, bool bold)
{
    QString text;
    qreal room = control.width();
    if (auto *button = qobject_cast<QAbstractButton *>(&control)) {
        text = button->text();
        // Room for the frame of a push button, or the mark of a check box or option button.
        QStyle *style = control.style();
        if (qobject_cast<QRadioButton *>(&control))
            room -= style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &control) +
                    style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &control) + 2;
        else if (qobject_cast<QCheckBox *>(&control))
            room -= style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &control) +
                    style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &control) + 2;
        else
            room -= 6;
    } else if (auto *label = qobject_cast<QLabel *>(&control)) {
        text = label->text();
    }
    text.remove(u'&');
    QFont font = classicDialogFont(bold);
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
