#include "dialogs/dialog_look.h"

#include "platform/readable_palette.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>

namespace {

// Space kept clear between a push button's caption and its bevel, so the caption does not
// touch the button's edges.
constexpr int ButtonPadding = 2;

QString captionOf(const QWidget &control)
{
    QString text;
    if (auto *button = qobject_cast<const QAbstractButton *>(&control))
        text = button->text();
    else if (auto *label = qobject_cast<const QLabel *>(&control))
        text = label->text();
    else if (auto *frame = qobject_cast<const QGroupBox *>(&control))
        text = frame->title();
    return shownCaption(text);
}

} // namespace

QString shownCaption(QString caption)
{
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(u'&');
    caption.replace(u'\x01', u'&');
    return caption;
}

// The width the control's style leaves its caption, in pixels.
qreal captionRoom(QWidget &control)
{
    QStyle *style = control.style();
    if (auto *button = qobject_cast<QAbstractButton *>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        if (auto *push = qobject_cast<QPushButton *>(button)) {
            // Some styles keep a frame's width free around a button that can become the default,
            // so the option must say so or the room may come out too large.
            if (push->autoDefault() || push->isDefault())
                option.features |= QStyleOptionButton::AutoDefaultButton;
            return style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width() -
                   2 * ButtonPadding;
        }
        const QStyle::SubElement element = qobject_cast<QRadioButton *>(button)
                                               ? QStyle::SE_RadioButtonContents
                                               : QStyle::SE_CheckBoxContents;
        return style->subElementRect(element, &option, button).width();
    }
    if (qobject_cast<QGroupBox *>(&control))
        return control.width() - 2 * style->pixelMetric(QStyle::PM_LayoutLeftMargin);
    return control.contentsRect().width();
}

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

void fitClassicFont(std::initializer_list<QWidget *> group, bool bold)
{
    QFont font = classicDialogFont(bold);
    const auto fits = [&font, &group] {
        const QFontMetricsF exact(font);
        const QFontMetrics rounded(font);
        return std::all_of(group.begin(), group.end(), [&](QWidget *control) {
            // Whole pixels or fractions, whichever a caption is laid out in needs more.
            const QString caption = captionOf(*control);
            const qreal width = std::max<qreal>(std::ceil(exact.horizontalAdvance(caption)),
                                                rounded.horizontalAdvance(caption));
            return width <= captionRoom(*control);
        });
    };
    // From 8.25 to 6 in steps of 0.25 is at most nine reductions. At 6 the loop ends whether or
    // not the captions fit, so a very narrow control can still cut its text.
    while (font.pointSizeF() > 6 && !fits())
        font.setPointSizeF(font.pointSizeF() - 0.25);
    for (QWidget *control : group)
        control->setFont(font);
}

namespace {

// The grey face on the desktop's palette, with captions in black on it as on paper: the
// desktop's own text colour may be a light one, made for a dark theme.
QPalette greyPalette(QPalette palette)
{
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, DialogGrey);
        palette.setColor(group, QPalette::Button, DialogGrey);
    }
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::ButtonText, Qt::black);
    }
    palette.setColor(QPalette::Disabled, QPalette::WindowText, DialogGrey.darker(150));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, DialogGrey.darker(150));
    return withReadableDisabledText(palette);
}

// Keeps a dialog grey when the desktop's palette changes while it is open (a switch to a dark
// theme, say): its face and captions are made again from the new palette.
class GreyKeeper : public QObject
{
public:
    explicit GreyKeeper(QWidget &dialog) : QObject(&dialog), dialog_(dialog) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &dialog_ && event->type() == QEvent::ApplicationPaletteChange)
            dialog_.setPalette(greyPalette(QApplication::palette(&dialog_)));
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget &dialog_;
};

} // namespace

void setDialogGrey(QWidget &dialog)
{
    dialog.setPalette(greyPalette(dialog.palette()));
    dialog.setAutoFillBackground(true);
    dialog.installEventFilter(new GreyKeeper(dialog));
}
