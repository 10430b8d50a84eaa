/*
 * Lays out a modeless search window in twips and runs one search step at a time against whichever
 * box is active when the step starts. Each step reads the text, the settings and the starting
 * point afresh, so the dialog stores no match position: the selection in the box marks how far the
 * search has come. The two origin options choose between that selection and the top of the text,
 * and each outcome of a step, like an edit of the search text, adjusts them for the next one.
 */
#include "dialogs/find_dialog.h"

#include "core/workspace.h"
#include "dialogs/dialog_look.h"
#include "editor/editor_box.h"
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
    // The search field is in neither of the groups fitted below, so it takes its font from the
    // dialog; the fitted controls get their own.
    setFont(classicDialogFont(true));

    findWhatLabel_ =
        place(new QLabel(QStringLiteral("Fi&nd what:"), this), "Label1", 120, 240, 855, 255);
    searchField_ = place(new QLineEdit(this), "Text1", 1035, 210, 2895, 315);
    findWhatLabel_->setBuddy(searchField_);
    findButton_ =
        place(new QPushButton(QStringLiteral("&Find"), this), "Command1", 4080, 165, 1095, 375);
    findButton_->setDefault(true);
    findButton_->setEnabled(false);
    matchCaseBox_ =
        place(new QCheckBox(QStringLiteral(" Match &case"), this), "Check1", 120, 960, 1215, 255);
    originFrame_ =
        place(new QGroupBox(QStringLiteral("Origination"), this), "Frame1", 1560, 600, 2175, 735);
    cancelButton_ =
        place(new QPushButton(QStringLiteral("Cancel"), this), "Command2", 4080, 600, 1095, 375);
    // Both options are children of the frame: their places count from its corner, and checking one
    // unchecks the other, which lets FindNext() ask about Beginning alone.
    beginningOption_ = place(new QRadioButton(QStringLiteral("Beginning"), originFrame_), "Option1",
                             120, 360, 1095, 255);
    cursorOption_ = place(new QRadioButton(QStringLiteral("Cursor"), originFrame_), "Option2", 1320,
                          360, 735, 255);
    // One size for the bold captions and one for the two origins, so neighbours match; the
    // search button is fitted with the longer of the captions it shows.
    findButton_->setText(QStringLiteral("Find Next"));
    fitClassicFont({findWhatLabel_, findButton_, matchCaseBox_, cancelButton_, originFrame_});
    findButton_->setText(QStringLiteral("&Find"));
    fitClassicFont({beginningOption_, cursorOption_}, false);
    beginningOption_->setChecked(true);

    setTabOrder(searchField_, findButton_);
    setTabOrder(findButton_, matchCaseBox_);
    setTabOrder(matchCaseBox_, cancelButton_);
    setTabOrder(cancelButton_, beginningOption_);
    setTabOrder(beginningOption_, cursorOption_);
    searchField_->setFocus();

    connect(searchField_, &QLineEdit::textChanged, this, &FindDialog::searchTextChanged);
    connect(findButton_, &QPushButton::clicked, this, &FindDialog::FindNext);
    // Esc and the close box reach reject() too; with WA_DeleteOnClose each destroys the dialog.
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

// New search text starts a new search: this takes back what a match leaves behind in FindNext(),
// namely the changed caption, the check on Cursor and the disabled Beginning.
void FindDialog::searchTextChanged()
{
    findButton_->setEnabled(true);
    findButton_->setText(QStringLiteral("Find"));
    beginningOption_->setEnabled(true);
    beginningOption_->setChecked(true);
}

FindDialog::Search FindDialog::PrepareSearch() const
{
    return Search{workspace_.activeBox().text(), searchField_->text(), matchCaseBox_->isChecked()};
}

void FindDialog::FindNext()
{
    const Search search = PrepareSearch();
    EditorBox &box = workspace_.activeBox();
    // From the cursor, the step starts behind the selection, so the match just found is not found
    // again: a match of 3 characters at 10 gives a start of 13.
    const qsizetype start =
        beginningOption_->isChecked() ? 0 : qsizetype(box.selectionStart()) + box.selectionLength();
    const std::optional<qsizetype> match =
        findText(search.text, search.searchText, start, search.matchCase);
    if (!match) {
        ReportNotFound(search.searchText);
        return;
    }
    // The match is selected with the length of the search text, and this selection is what the
    // next step continues from.
    box.setSelection(int(*match), int(search.searchText.size()));
    findButton_->setText(QStringLiteral("Find Next"));
    // Checking Cursor makes the next step go on behind this match. Beginning stays disabled until
    // the search text changes or a step finds nothing.
    cursorOption_->setChecked(true);
    beginningOption_->setEnabled(false);
}

void FindDialog::ReportNotFound(const QString &searchText)
{
    // A dialog that was never shown (F3 before "Find...") cannot own the message.
    QWidget *owner = isVisible() ? static_cast<QWidget *>(this) : &workspace_.window;
    workspace_.platform.messageBox(owner, QStringLiteral("Cannot find \"") + searchText + u'"',
                                   MessageTitle, MessageStyle::Ok | MessageStyle::IconInformation);
    // Beginning can be chosen again, but the check is not moved: if Cursor is checked, the next
    // step still starts behind the selection.
    beginningOption_->setEnabled(true);
}
