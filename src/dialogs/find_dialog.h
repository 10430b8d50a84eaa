#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Workspace;

// The Find dialog, Form3: modeless, it holds the search settings while it exists, and each
// search step looks for its search text in the active slot. Cancel, Esc and closing the
// window destroy it with its state.
class FindDialog : public QDialog
{
    Q_OBJECT
public:
    FindDialog(Workspace &workspace, QWidget *parent);

    // Selects the next match in the active slot, or says that there is none.
    void FindNext();

private:
    // What one search step works on: the active slot's text as the box holds it, never a
    // lower-cased copy (the search compares letters without their case itself). The view is
    // good until the box's text next changes.
    struct Search
    {
        QStringView text;
        QString searchText;
        bool matchCase = false;
    };

    Search PrepareSearch() const;
    void ReportNotFound(const QString &searchText);
    void searchTextChanged();

    Workspace &workspace_;
    QLabel *label1_ = nullptr;
    QLineEdit *text1_ = nullptr;
    QPushButton *command1_ = nullptr;
    QCheckBox *check1_ = nullptr;
    QGroupBox *frame1_ = nullptr;
    QPushButton *command2_ = nullptr;
    QRadioButton *option1_ = nullptr;
    QRadioButton *option2_ = nullptr;
};
