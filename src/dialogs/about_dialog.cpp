#include "dialogs/about_dialog.h"

#include "app/twips.h"
#include "dialogs/about_logo.h"
#include "dialogs/classic_font.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QColor DialogGrey(192, 192, 192);
const QColor Yellow(255, 255, 0);

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("About Quillmark"));
    setFixedSize(px(4950), px(5535));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, DialogGrey);
    setPalette(grey);
    setAutoFillBackground(true);

    auto *logo = new AboutLogo(this);
    logo->move(0, 0);

    auto *ok = new QPushButton(QStringLiteral("O K"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setGeometry(twipsRect(1455, 4695, 1665, 255));
    setClassicFont(*ok, ok->text());
    QPalette yellow = ok->palette();
    yellow.setColor(QPalette::Button, Yellow);
    yellow.setColor(QPalette::ButtonText, Qt::black);
    ok->setPalette(yellow);
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *credits =
        new QLabel(QStringLiteral("Quillmark 1.0 \u00b7 by the Quillmark developers"), this);
    credits->setObjectName(QStringLiteral("Label5"));
    credits->setGeometry(twipsRect(0, 5100, 4935, 420));
    credits->setAlignment(Qt::AlignCenter);
    setClassicFont(*credits, credits->text());
    QPalette yellowText = credits->palette();
    yellowText.setColor(QPalette::WindowText, Yellow);
    credits->setPalette(yellowText);
}
