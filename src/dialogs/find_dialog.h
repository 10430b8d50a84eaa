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
    QLabel *findWhatLabel_ = nullptr;         // Label1
    QLineEdit *searchField_ = nullptr;        // Text1
    QPushButton *findButton_ = nullptr;       // Command1
    QCheckBox *matchCaseBox_ = nullptr;       // Check1
    QGroupBox *originFrame_ = nullptr;        // Frame1
    QPushButton *cancelButton_ = nullptr;     // Command2
    QRadioButton *beginningOption_ = nullptr; // Option1
    QRadioButton *cursorOption_ = nullptr;    // Option2
};
