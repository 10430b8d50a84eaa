/*
 * Builds a fixed-size box in its constructor: the logo at the top left, then a button and a
 * credits label, both placed after it. The dialog itself paints the strip below the logo, from the
 * logo's height down to its own bottom edge, in the colour the logo's gradient ends on, so the two
 * meet without a seam.
 */
#include "dialogs/about_dialog.h"

#include "core/twips.h"
#include "dialogs/about_logo.h"
#include "dialogs/dialog_look.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

const QColor Yellow(255, 255, 0);

} // namespace

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("About Quillmark"));
    setFixedSize(px(4950), px(5535));
    setDialogGrey(*this);

    auto *logo = new AboutLogo(this);
    logo->move(0, 0);

    // Created after the logo, so it is stacked above it wherever the two overlap.
    auto *ok = new QPushButton(QStringLiteral("O K"), this);
    place(ok, "Command1", 1455, 4695, 1665, 255);
    fitClassicFont(*ok);
    QPalette yellow = ok->palette();
    yellow.setColor(QPalette::Button, Yellow);
    yellow.setColor(QPalette::ButtonText, Qt::black);
    ok->setPalette(yellow);
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The credits line lies on the strip under the logo, which carries on the logo's sky:
    // yellow on the dialog's grey would hardly read.
    auto *credits =
        new QLabel(QStringLiteral("Quillmark 1.0 \u00b7 by the Quillmark developers"), this);
    place(credits, "Label5", 0, 5100, 4935, 420);
    credits->setAlignment(Qt::AlignCenter);
    fitClassicFont(*credits);
    QPalette yellowText = credits->palette();
    yellowText.setColor(QPalette::WindowText, Yellow);
    credits->setPalette(yellowText);
}

void AboutDialog::paintEvent(QPaintEvent *event)
{
    // The base class paints first; filling the strip before it could let the dialog's own painting
    // cover the strip.
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(QRect(0, AboutLogo::Height, width(), height() - AboutLogo::Height),
                     LogoSkyBottom);
}
