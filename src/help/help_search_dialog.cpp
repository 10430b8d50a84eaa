#include "help/help_search_dialog.h"

#include "platform/readable_palette.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

bool keywordLess(const QString &a, const QString &b)
{
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

} // namespace

HelpSearchDialog::HelpSearchDialog(const QList<HelpKeyword> &keywords, const QString &typed,
                                   QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("helpSearch"));
    setWindowTitle(QStringLiteral("Search"));
    setPalette(withReadableDisabledText(palette()));
    groupKeywords(keywords);
    buildWidgets();
    connectWidgets();
    field_->setText(typed);
    pickFromField(typed);
    field_->setFocus();
}

void HelpSearchDialog::groupKeywords(const QList<HelpKeyword> &keywords)
{
    // One entry per keyword, its topics in the order they stand in the file.
    QList<HelpKeyword> sorted = keywords;
    std::stable_sort(sorted.begin(), sorted.end(), [](const HelpKeyword &a, const HelpKeyword &b) {
        return keywordLess(a.keyword, b.keyword);
    });
    for (const HelpKeyword &keyword : sorted) {
        if (entries_.isEmpty() || entries_.last().keyword != keyword.keyword)
            entries_.append({keyword.keyword, {}});
        entries_.last().topics.append(keyword);
    }
}

void HelpSearchDialog::buildWidgets()
{
    auto *fieldLabel = new QLabel(QStringLiteral("&Type a word, or choose one from the list:"));
    field_ = new QLineEdit;
    field_->setObjectName(QStringLiteral("keywordField"));
    fieldLabel->setBuddy(field_);
    keywordList_ = new QListWidget;
    keywordList_->setObjectName(QStringLiteral("keywordList"));
    for (const Entry &entry : entries_)
        keywordList_->addItem(entry.keyword);
    auto *topicLabel = new QLabel(QStringLiteral("&Topics found:"));
    topicList_ = new QListWidget;
    topicList_->setObjectName(QStringLiteral("topicList"));
    topicList_->setMaximumHeight(topicList_->fontMetrics().height() * 6);
    topicLabel->setBuddy(topicList_);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Cancel);
    display_ = buttons_->addButton(QStringLiteral("&Display"), QDialogButtonBox::AcceptRole);
    display_->setObjectName(QStringLiteral("displayTopic"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fieldLabel);
    layout->addWidget(field_);
    layout->addWidget(keywordList_, 1);
    layout->addWidget(topicLabel);
    layout->addWidget(topicList_);
    layout->addWidget(buttons_);
    // Only a button that already lies in the dialog can become its default: made default
    // before, the dialog does not know it and, when shown, takes the first button after the
    // field instead, which is Cancel.
    display_->setDefault(true);
    resize(360, 440);
}

void HelpSearchDialog::connectWidgets()
{
    connect(field_, &QLineEdit::textEdited, this, &HelpSearchDialog::pickFromField);
    connect(keywordList_, &QListWidget::currentRowChanged, this, [this](int row) {
        showTopics(row);
        // A keyword the user picks in the list stands in the field, as if typed.
        if (row >= 0 && !followingField_)
            field_->setText(entries_[row].keyword);
    });
    // Enter or a double-click on a keyword goes to its topic picked below, the first unless
    // another was picked.
    connect(keywordList_, &QListWidget::itemActivated, this, &HelpSearchDialog::display);
    connect(topicList_, &QListWidget::itemActivated, this, &HelpSearchDialog::display);
    connect(display_, &QPushButton::clicked, this, &HelpSearchDialog::display);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void HelpSearchDialog::pickFromField(const QString &typed)
{
    followingField_ = true;
    pickRow(typed);
    followingField_ = false;
}

void HelpSearchDialog::pickRow(const QString &typed)
{
    if (typed.isEmpty() || entries_.isEmpty()) {
        keywordList_->setCurrentRow(entries_.isEmpty() ? -1 : 0);
        return;
    }
    // The first keyword that sorts at or after the typed text, as a dictionary is searched.
    const auto at = std::lower_bound(
        entries_.cbegin(), entries_.cend(), typed, [](const Entry &entry, const QString &text) {
            return entry.keyword.compare(text, Qt::CaseInsensitive) < 0;
        });
    const int row = int(std::min<qsizetype>(at - entries_.cbegin(), entries_.size() - 1));
    keywordList_->setCurrentRow(row);
    keywordList_->scrollToItem(keywordList_->item(row), QAbstractItemView::PositionAtTop);
}

void HelpSearchDialog::showTopics(int row)
{
    topicList_->clear();
    if (row < 0 || row >= entries_.size()) {
        display_->setEnabled(false);
        return;
    }
    for (const HelpKeyword &topic : entries_[row].topics)
        topicList_->addItem(topic.topic);
    topicList_->setCurrentRow(0);
    display_->setEnabled(true);
}

void HelpSearchDialog::display()
{
    const int row = keywordList_->currentRow();
    const int topic = topicList_->currentRow();
    if (row < 0 || topic < 0)
        return;
    Q_EMIT topicChosen(entries_[row].topics[topic].anchor);
    accept();
}
