/*
 * Builds a fixed-size dialog around one path field and writes the field back to the caller's
 * string only on O K. Browse merely fills the field, so a picked program still needs O K, while
 * Cancel, Esc or the close button leaves the caller's path as it was. The string and the platform
 * are held by reference, so both must outlive the dialog.
 */
#include "dialogs/browser_setup_dialog.h"

#include "core/twips.h"
#include "dialogs/dialog_look.h"
#include "platform/platform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

BrowserSetupDialog::BrowserSetupDialog(QString &browserProgramPath, Platform &platform,
                                       QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      browserProgramPath_(browserProgramPath), platform_(platform)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Browser Setup"));
    // Given in twips: (3000 + 7) / 15 makes 200 pixels and (1455 + 7) / 15 makes 97.
    setFixedSize(px(3000), px(1455));
    setDialogGrey(*this);

    // Made in tab order.
    auto *label1 = new QLabel(QStringLiteral("What Browser would you like to use?"), this);
    place(label1, "Label1", 120, 120, 2775, 255);
    label1->setAlignment(Qt::AlignCenter);
    fitClassicFont(*label1);

    pathField_ = new QLineEdit(this);
    place(pathField_, "Text1", 120, 480, 1935, 285);
    label1->setBuddy(pathField_);
    pathField_->setFont(classicDialogFont());
    pathField_->setText(browserProgramPath_);

    auto *browse = new QPushButton(QStringLiteral("Browse"), this);
    place(browse, "Command1", 2160, 480, 735, 255);
    // Push buttons in a dialog are auto-default; left so, Browse would take Enter from O K while
    // it has the focus.
    browse->setAutoDefault(false);

    auto *ok = new QPushButton(QStringLiteral("O K"), this);
    place(ok, "Command2", 600, 960, 735, 375);
    ok->setDefault(true);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    place(cancel, "Command3", 1680, 960, 735, 375);
    cancel->setAutoDefault(false);
    fitClassicFont({browse, ok, cancel});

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
    const std::optional<FileDialogResult> chosen = platform_.fileDialog(this, request);
    // Nothing was picked, so the field keeps what it held.
    if (!chosen)
        return;
    pathField_->setText(chosen->path);
}

void BrowserSetupDialog::Ok()
{
    // Blanks at either end are slips of typing or pasting; no program path needs them.
    browserProgramPath_ = pathField_->text().trimmed();
    // Closes the dialog after the path is stored, so the caller finds the new value once exec
    // returns.
    accept();
}
