/*
 * Shows a help page in a text browser with Contents, Search and Back. Both ways in, showContents
 * and searchKeywords, go through load, which drops what belonged to the page before: the open
 * search, the scroll history and the keywords. Links and topics picked in the search meet in
 * goToAnchor, which notes the scroll position that goBack returns to.
 */
#include "help/help_viewer.h"

#include "help/help_search_dialog.h"
#include "platform/readable_palette.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString ViewerTitle = QStringLiteral("Quillmark Help");

} // namespace

HelpViewer::HelpViewer(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("helpViewer"));
    setWindowTitle(ViewerTitle);
    // Back is disabled more often than not, and must still read as a button.
    setPalette(withReadableDisabledText(palette()));

    contentsButton_ = new QPushButton(QStringLiteral("&Contents"));
    contentsButton_->setObjectName(QStringLiteral("helpContents"));
    searchButton_ = new QPushButton(QStringLiteral("&Search"));
    searchButton_->setObjectName(QStringLiteral("helpSearchButton"));
    backButton_ = new QPushButton(QStringLiteral("&Back"));
    backButton_->setObjectName(QStringLiteral("helpBack"));
    for (QPushButton *button : {contentsButton_, searchButton_, backButton_})
        button->setAutoDefault(false);

    browser_ = new QTextBrowser;
    browser_->setObjectName(QStringLiteral("helpText"));
    // Links are followed here, so a jump within the page can be undone with Back.
    browser_->setOpenLinks(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(contentsButton_);
    buttons->addWidget(searchButton_);
    buttons->addWidget(backButton_);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_, 1);
    resize(620, 560);

    // Reads the file again, so Contents also empties the Back history and gives a file that failed
    // another chance.
    connect(contentsButton_, &QPushButton::clicked, this, [this] { showContents(file_); });
    connect(searchButton_, &QPushButton::clicked, this, [this] { openSearch(QString()); });
    connect(backButton_, &QPushButton::clicked, this, &HelpViewer::goBack);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpViewer::followLink);
}

void HelpViewer::showContents(const QString &file)
{
    load(file);
    bringToFront();
}

void HelpViewer::searchKeywords(const QString &file, const QString &typed)
{
    // The window comes up either way, since a failed load puts its message in the page; only the
    // search is left out then.
    const bool loaded = load(file);
    bringToFront();
    if (loaded)
        openSearch(typed);
}

// Null once the dialog is closed: it deletes itself on closing, and the QPointer notices.
HelpSearchDialog *HelpViewer::searchDialog() const
{
    return search_;
}

bool HelpViewer::load(const QString &file)
{
    delete search_;
    history_.clear();
    backButton_->setEnabled(false);
    // Set before the file is read, so file() and the Contents button name it even when loading
    // fails.
    file_ = file;

    const HelpFileText text = readHelpFile(file);
    problem_ = text.problem;
    if (!problem_.isEmpty()) {
        keywords_.clear();
        // The message holds the file's path, and a "<" in that would otherwise be taken as markup.
        browser_->setHtml(QStringLiteral("<h2>This help cannot be shown</h2><p>%1</p>")
                              .arg(problem_.toHtmlEscaped()));
        setWindowTitle(ViewerTitle);
        searchButton_->setEnabled(false);
        return false;
    }
    keywords_ = helpKeywords(text.html);
    // Relative addresses in the page, such as an image's, resolve against the help file's own
    // location.
    browser_->document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    browser_->setHtml(text.html);
    const QString title = browser_->document()->metaInformation(QTextDocument::DocumentTitle);
    setWindowTitle(title.isEmpty() ? ViewerTitle : title);
    searchButton_->setEnabled(!keywords_.isEmpty());
    browser_->verticalScrollBar()->setValue(0);
    return true;
}

void HelpViewer::openSearch(const QString &typed)
{
    delete search_;
    search_ = new HelpSearchDialog(keywords_, typed, this);
    search_->setAttribute(Qt::WA_DeleteOnClose);
    connect(search_, &HelpSearchDialog::topicChosen, this, &HelpViewer::goToAnchor);
    // Window-modal and not waited for: the engine hands control back at once.
    search_->open();
}

// Web and mail links go to the desktop. Of other links only the fragment counts, looked up in the
// page now shown: "#tables" jumps to that anchor, and a link without a fragment does nothing.
void HelpViewer::followLink(const QUrl &url)
{
    if (url.scheme() == u"http" || url.scheme() == u"https" || url.scheme() == u"mailto") {
        QDesktopServices::openUrl(url);
        return;
    }
    if (!url.fragment().isEmpty())
        goToAnchor(url.fragment());
}

void HelpViewer::goToAnchor(const QString &anchor)
{
    // Must be read before the jump. Jumping from 0 and then from 900 leaves 0, 900 in the list;
    // Back goes to 900, then to 0, and is then disabled.
    history_.append(browser_->verticalScrollBar()->value());
    backButton_->setEnabled(true);
    browser_->scrollToAnchor(anchor);
}

void HelpViewer::goBack()
{
    if (history_.isEmpty())
        return;
    browser_->verticalScrollBar()->setValue(history_.takeLast());
    backButton_->setEnabled(!history_.isEmpty());
}

void HelpViewer::bringToFront()
{
    // show() alone would leave a minimized window minimized, while showNormal() on others would
    // undo a maximized one.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}
