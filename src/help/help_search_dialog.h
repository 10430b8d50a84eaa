#pragma once

#include "help/help_file.h"

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The help viewer's keyword search: every keyword of the file in order, the field that picks
// the first keyword at or after what is typed, and the topics of the picked keyword.
class HelpSearchDialog : public QDialog
{
    Q_OBJECT
public:
    HelpSearchDialog(const QList<HelpKeyword> &keywords, const QString &typed,
                     QWidget *parent = nullptr);

Q_SIGNALS:
    void topicChosen(const QString &anchor);

private:
    struct Entry
    {
        QString keyword;
        QList<HelpKeyword> topics;
    };

    void groupKeywords(const QList<HelpKeyword> &keywords);
    void buildWidgets();
    void connectWidgets();
    void pickFromField(const QString &typed);
    void pickRow(const QString &typed);
    void showTopics(int row);
    void display();

    QList<Entry> entries_;
    QLineEdit *field_ = nullptr;
    QListWidget *keywordList_ = nullptr;
    QListWidget *topicList_ = nullptr;
    QDialogButtonBox *buttons_ = nullptr;
    QPushButton *display_ = nullptr;
    bool followingField_ = false; // the list follows the field, not the other way round
};
