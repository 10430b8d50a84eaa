#pragma once

#include "help/help_file.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class HelpSearchDialog;
class QPushButton;
class QTextBrowser;

// The program's help engine: a window that shows one HTML help file, from its start or at a
// topic picked in its keyword search. It reports a file it cannot show in its own page.
class HelpViewer : public QWidget
{
    Q_OBJECT
public:
    explicit HelpViewer(QWidget *parent = nullptr);

    // The file from its start.
    void showContents(const QString &file);
    // The file's keyword search, with typed in its field.
    void searchKeywords(const QString &file, const QString &typed);

    QString file() const { return file_; }
    // Why the file cannot be shown; empty when it is shown.
    QString problem() const { return problem_; }
    // The keyword search while it is open.
    HelpSearchDialog *searchDialog() const;

private:
    bool load(const QString &file);
    void openSearch(const QString &typed);
    void followLink(const QUrl &url);
    void goToAnchor(const QString &anchor);
    void goBack();
    void bringToFront();

    QTextBrowser *browser_ = nullptr;
    QPushButton *contentsButton_ = nullptr;
    QPushButton *searchButton_ = nullptr;
    QPushButton *backButton_ = nullptr;
    QString file_;
    QString problem_;
    QList<HelpKeyword> keywords_;
    QList<int> history_; // scroll positions to go back to
    QPointer<HelpSearchDialog> search_;
};
