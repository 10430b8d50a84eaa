#include "dialogs/find_dialog.h"

#include "app/editor_box.h"
#include "app/workspace.h"
#include "dialogs/dialog_look.h"
#include "platform/platform.h"
#include "search/find_step.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

FindDialog::FindDialog(Workspace &workspace, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      workspace_(workspace)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Find"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // The inner area is placed near the top-left corner of the screen, not centred.
    setGeometry(px(60), px(330), px(5250), px(1485));
    setFixedSize(px(5250), px(1485));
    setDialogGrey(*this);
    setFont(classicDialogFont(true));

    label1_ = place(new QLabel(QStringLiteral("Fi&nd what:"), this), "Label1", 120, 240, 855, 255);
    text1_ = place(new QLineEdit(this), "Text1", 1035, 210, 2895, 315);
    label1_->setBuddy(text1_);
    command1_ =
        place(new QPushButton(QStringLiteral("&Find"), this), "Command1", 4080, 165, 1095, 375);
    command1_->setDefault(true);
    command1_->setEnabled(false);
    check1_ =
        place(new QCheckBox(QStringLiteral(" Match &case"), this), "Check1", 120, 960, 1215, 255);
    frame1_ =
        place(new QGroupBox(QStringLiteral("Origination"), this), "Frame1", 1560, 600, 2175, 735);
    command2_ =
        place(new QPushButton(QStringLiteral("Cancel"), this), "Command2", 4080, 600, 1095, 375);
    option1_ = place(new QRadioButton(QStringLiteral("Beginning"), frame1_), "Option1", 120, 360,
                     1095, 255);
    option2_ =
        place(new QRadioButton(QStringLiteral("Cursor"), frame1_), "Option2", 1320, 360, 735, 255);
    for (QWidget *control :
         std::initializer_list<QWidget *>{label1_, command1_, check1_, command2_})
        fitClassicFont(*control);
    fitClassicFont(*option1_, false);
    fitClassicFont(*option2_, false);
    option1_->setChecked(true);

    setTabOrder(text1_, command1_);
    setTabOrder(command1_, check1_);
    setTabOrder(check1_, command2_);
    setTabOrder(command2_, option1_);
    setTabOrder(option1_, option2_);
    text1_->setFocus();

    connect(text1_, &QLineEdit::textChanged, this, &FindDialog::searchTextChanged);
    connect(command1_, &QPushButton::clicked, this, &FindDialog::FindNext);
    // Esc and the close box reach reject() too; with WA_DeleteOnClose each destroys the dialog.
    connect(command2_, &QPushButton::clicked, this, &QDialog::reject);
}

void FindDialog::searchTextChanged()
{
    command1_->setEnabled(true);
    command1_->setText(QStringLiteral("Find"));
    option1_->setEnabled(true);
    option1_->setChecked(true);
}

FindDialog::Search FindDialog::PrepareSearch() const
{
    return Search{workspace_.activeBox().text(), text1_->text(), check1_->isChecked()};
}

void FindDialog::FindNext()
{
    const Search search = PrepareSearch();
    EditorBox &box = workspace_.activeBox();
    const qsizetype start =
        option1_->isChecked() ? 0 : qsizetype(box.selectionStart()) + box.selectionLength();
    const std::optional<qsizetype> match =
        findText(search.text, search.searchText, start, search.matchCase);
    if (!match) {
        ReportNotFound(search.searchText);
        return;
    }
    box.setSelection(int(*match), int(search.searchText.size()));
    command1_->setText(QStringLiteral("Find Next"));
    option2_->setChecked(true);
    option1_->setEnabled(false);
}

void FindDialog::ReportNotFound(const QString &searchText)
{
    // A dialog that was never shown (F3 before "Find...") cannot own the message.
    QWidget *owner = isVisible() ? static_cast<QWidget *>(this) : &workspace_.window;
    workspace_.platform.messageBox(owner, QStringLiteral("Cannot find \"") + searchText + u'"',
                                   MessageTitle, MessageStyle::Ok | MessageStyle::IconInformation);
    option1_->setEnabled(true);
}
