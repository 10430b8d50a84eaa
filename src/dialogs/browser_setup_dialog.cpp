#include "dialogs/browser_setup_dialog.h"

#include "app/twips.h"
#include "app/workspace.h"
#include "dialogs/classic_font.h"
#include "platform/platform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QColor DialogGrey(192, 192, 192);

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

} // namespace

BrowserSetupDialog::BrowserSetupDialog(Workspace &workspace, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      workspace_(workspace)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Browser Setup"));
    setFixedSize(px(3000), px(1455));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, DialogGrey);
    setPalette(grey);
    setAutoFillBackground(true);

    // Made in tab order.
    auto *label1 = new QLabel(QStringLiteral("What Browser would you like to use?"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(twipsRect(120, 120, 2775, 255));
    label1->setAlignment(Qt::AlignCenter);
    setClassicFont(*label1, label1->text());

    text1_ = new QLineEdit(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setGeometry(twipsRect(120, 480, 1935, 285));
    text1_->setFont(classicDialogFont());

    auto *browse = new QPushButton(QStringLiteral("Browse"), this);
    browse->setObjectName(QStringLiteral("Command1"));
    browse->setGeometry(twipsRect(2160, 480, 735, 255));
    setClassicFont(*browse, browse->text());
    browse->setAutoDefault(false);

    auto *ok = new QPushButton(QStringLiteral("O K"), this);
    ok->setObjectName(QStringLiteral("Command2"));
    ok->setGeometry(twipsRect(600, 960, 735, 375));
    setClassicFont(*ok, ok->text());
    ok->setDefault(true);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command3"));
    cancel->setGeometry(twipsRect(1680, 960, 735, 375));
    setClassicFont(*cancel, cancel->text());
    cancel->setAutoDefault(false);

    connect(browse, &QPushButton::clicked, this, &BrowserSetupDialog::Browse);
    connect(ok, &QPushButton::clicked, this, &BrowserSetupDialog::Ok);
    // Esc rejects a QDialog by itself, as the cancel button does.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void BrowserSetupDialog::Browse()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.filter = QString::fromLatin1(ProgramFilter);
    request.filterIndex = 1;
    request.defaultExtension = QString::fromLatin1(ProgramExtension);
    request.flags = BrowseFlags;
    const std::optional<FileDialogResult> chosen = workspace_.platform.fileDialog(this, request);
    if (!chosen)
        return;
    chosenFile_ = chosen->path;
    text1_->setText(chosenFile_);
}

void BrowserSetupDialog::Ok()
{
    workspace_.BrowserProgramPath = chosenFile_;
    accept();
}
