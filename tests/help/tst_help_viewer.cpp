/*
 * Tests the help viewer through the platform's showHelp(), and the content of the two help files
 * themselves. A test that opens help finds the window afterwards among the program's top-level
 * widgets, then works its text browser, search dialog and buttons by object name. The last three
 * tests open no window: they read the page's HTML and compare it with its own anchors, the menu
 * table or a list of tags. The objects made by init() depend on one another, so cleanup() takes
 * them down in a fixed order.
 */
#include "app/menu_table.h"
#include "help/help_file.h"
#include "help/help_search_dialog.h"
#include "help/help_viewer.h"
#include "help/help_windows.h"
#include "platform/qt_platform.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

// The real help engine on the help files the build puts beside the program.
class HelpViewerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void contentsShowsTheFileFromItsStart_data();
    void contentsShowsTheFileFromItsStart();
    void aFileThatCannotBeShownIsReportedByTheViewer();
    void keywordSearchListsEveryKeywordWithAnEmptyField();
    void helpFilesLinkOnlyToTheirOwnAnchors_data();
    void helpFilesLinkOnlyToTheirOwnAnchors();
    void editorHelpNamesEveryMenuCommandAndKey();
    void tagReferenceCoversWhatTheEditorWrites();

private:
    static QString helpFile(const char *name)
    {
        return QStringLiteral(QUILLMARK_PROGRAM_DIR "/") + QLatin1String(name);
    }
    // The problem is dropped here. A file that cannot be read comes back as an empty string, which
    // the callers notice because the content they look for is missing.
    static QString pageText(const char *name)
    {
        const HelpFileText text = readHelpFile(helpFile(name));
        return text.html;
    }
    // Hidden windows are top-level widgets too, so a viewer that was closed but not deleted still
    // counts.
    static QList<HelpViewer *> viewers()
    {
        QList<HelpViewer *> found;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *viewer = qobject_cast<HelpViewer *>(top))
                found.append(viewer);
        return found;
    }
    // Null for no viewer and also for more than one, so a check on the result proves that no
    // second window was opened.
    static HelpViewer *viewer()
    {
        const QList<HelpViewer *> found = viewers();
        return found.size() == 1 ? found.first() : nullptr;
    }
    // Keeps the page's order and its duplicates: a keyword that leads to two topics is listed
    // twice.
    static QStringList keywordsIn(const QString &html)
    {
        QStringList keywords;
        for (const HelpKeyword &keyword : helpKeywords(html))
            keywords << keyword.keyword;
        return keywords;
    }

    std::unique_ptr<QWidget> owner_;
    std::unique_ptr<HelpWindows> help_;
    std::unique_ptr<QtPlatform> platform_;
};

void HelpViewerTest::init()
{
    owner_ = std::make_unique<QWidget>();
    help_ = std::make_unique<HelpWindows>();
    platform_ = std::make_unique<QtPlatform>(help_.get());
}

void HelpViewerTest::cleanup()
{
    // The platform goes first because it holds a plain pointer to the help windows. A test may
    // have reset the owner already, and resetting it again does nothing.
    platform_.reset();
    help_.reset();
    owner_.reset();
}

void HelpViewerTest::contentsShowsTheFileFromItsStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("editor help") << "quillmrk.hlp"
                                 << "Quillmark Help";
    QTest::newRow("tag reference") << "quilltag.hlp"
                                   << "Quillmark HTML Codes Help";
}

void HelpViewerTest::contentsShowsTheFileFromItsStart()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    const QString file = helpFile(name.toLatin1().constData());

    platform_->showHelp(owner_.get(), file, HelpCommand::HELP_CONTENTS, QString());
    HelpViewer *shown = viewer();
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QCOMPARE(shown->problem(), QString());
    QCOMPARE(shown->windowTitle(), title);
    auto *text = shown->findChild<QTextBrowser *>(QStringLiteral("helpText"));
    QVERIFY(text->toPlainText().size() > 2000);
    QCOMPARE(text->verticalScrollBar()->value(), 0);

    // A jump within the page, then Contents again: the start, in the same window.
    text->scrollToAnchor(helpKeywords(pageText(name.toLatin1().constData())).last().anchor);
    // Polled, since the scroll bar may move only after the event loop has run.
    QTRY_VERIFY(text->verticalScrollBar()->value() > 0);
    platform_->showHelp(owner_.get(), file, HelpCommand::HELP_CONTENTS, QString());
    // Comparing the whole list shows both that the window is the same one and that it is still
    // alone.
    QCOMPARE(viewers(), QList<HelpViewer *>{shown});
    QCOMPARE(text->verticalScrollBar()->value(), 0);

    // The help window goes with the window that asked for it.
    const QPointer<HelpViewer> open = shown;
    // No event loop runs before the next check, so the viewer must be destroyed together with its
    // owner and not at some later time.
    owner_.reset();
    QVERIFY(!open);
}

void HelpViewerTest::aFileThatCannotBeShownIsReportedByTheViewer()
{
    const QString missing = helpFile("no such file.hlp");
    // Both commands run in one test, so the second request meets the window left by the first, and
    // viewer() still has to find just one.
    for (const int command : {HelpCommand::HELP_CONTENTS, HelpCommand::HELP_PARTIALKEY}) {
        platform_->showHelp(owner_.get(), missing, command, QString());
        HelpViewer *shown = viewer();
        QVERIFY(shown);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QVERIFY(shown->problem().contains(QStringLiteral("does not exist")));
        const QString page = shown->findChild<QTextBrowser *>()->toPlainText();
        QVERIFY2(page.contains(missing), qPrintable(page));
        // In its own window: no message box, nothing modal, no search over nothing.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!shown->searchDialog());
        // A message box that exists but is hidden is allowed; only a visible one fails.
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<QMessageBox *>(top) || !top->isVisible());
    }
}

void HelpViewerTest::keywordSearchListsEveryKeywordWithAnEmptyField()
{
    const QString file = helpFile("quillmrk.hlp");
    QStringList keywords = keywordsIn(pageText("quillmrk.hlp"));
    // The dialog shows a keyword once however many topics it has, so the expected list must drop
    // its repeats.
    keywords.removeDuplicates();
    // Guards the comparison below, which would also hold for two empty lists.
    QVERIFY(keywords.size() > 30);

    platform_->showHelp(owner_.get(), file, HelpCommand::HELP_PARTIALKEY, QString());
    HelpViewer *shown = viewer();
    QVERIFY(shown);
    HelpSearchDialog *search = shown->searchDialog();
    QVERIFY(search);
    QVERIFY(QTest::qWaitForWindowExposed(search));
    auto *field = search->findChild<QLineEdit *>(QStringLiteral("keywordField"));
    auto *list = search->findChild<QListWidget *>(QStringLiteral("keywordList"));
    QCOMPARE(field->text(), QString());
    QStringList listed;
    for (int row = 0; row < list->count(); ++row)
        listed << list->item(row)->text();
    // Both lists are sorted by the same rule, so this compares what is listed and not the order in
    // which the dialog shows it.
    QStringList sortedKeywords = keywords;
    sortedKeywords.sort(Qt::CaseInsensitive);
    listed.sort(Qt::CaseInsensitive);
    QCOMPARE(listed, sortedKeywords);

    // Typing picks the first keyword at or after the text, whatever its case.
    QTest::keyClicks(field, QStringLiteral("save a"));
    QCOMPARE(list->currentItem()->text(), QStringLiteral("Save As"));
    // The list follows the typing, but the field keeps just what was typed, with no completion and
    // no change of case.
    QCOMPARE(field->text(), QStringLiteral("save a"));

    auto *text = shown->findChild<QTextBrowser *>(QStringLiteral("helpText"));
    // Picking a keyword must leave the page where it is; only Display moves it.
    QCOMPARE(text->verticalScrollBar()->value(), 0);
    QTest::mouseClick(search->findChild<QPushButton *>(QStringLiteral("displayTopic")),
                      Qt::LeftButton);
    QTRY_VERIFY(!shown->searchDialog());
    QTRY_VERIFY(text->verticalScrollBar()->value() > 0);
    // Back returns to the place before the jump, which was the start of the page.
    QTest::mouseClick(shown->findChild<QPushButton *>(QStringLiteral("helpBack")), Qt::LeftButton);
    QCOMPARE(text->verticalScrollBar()->value(), 0);
}

void HelpViewerTest::helpFilesLinkOnlyToTheirOwnAnchors_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("editor help") << "quillmrk.hlp";
    QTest::newRow("tag reference") << "quilltag.hlp";
}

void HelpViewerTest::helpFilesLinkOnlyToTheirOwnAnchors()
{
    QFETCH(QString, name);
    // The shortest match ends each comment at its own closing mark, and the option lets it run
    // over several lines.
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QString html = pageText(name.toLatin1().constData()).remove(comment);
    QVERIFY(!html.isEmpty());
    // A name needs at least one character, while the link pattern below also accepts an empty
    // target, so that an empty link is caught and not passed over.
    static const QRegularExpression anchor(QStringLiteral(R"re(<a\s[^>]*name="([^"]+)")re"));
    static const QRegularExpression link(QStringLiteral(R"re(<a\s[^>]*href="([^"]*)")re"));
    QSet<QString> anchors;
    // All anchors are gathered before any link is looked at, since a link may point further down
    // the page.
    for (const QRegularExpressionMatch &match : anchor.globalMatch(html)) {
        QVERIFY2(!anchors.contains(match.captured(1)), qPrintable("twice: " + match.captured(1)));
        anchors.insert(match.captured(1));
    }
    int links = 0;
    for (const QRegularExpressionMatch &match : link.globalMatch(html)) {
        const QString target = match.captured(1);
        QVERIFY2(target.startsWith(u'#'), qPrintable("leaves the file: " + target));
        // "#open" is looked up as "open". A bare "#" leaves an empty string, which no anchor can
        // match.
        QVERIFY2(anchors.contains(target.mid(1)), qPrintable("no anchor for " + target));
        ++links;
    }
    // Without a minimum, a pattern that matched nothing would let the test pass.
    QVERIFY(links > 10);
}

void HelpViewerTest::editorHelpNamesEveryMenuCommandAndKey()
{
    // The document removes tags and decodes entities, so captions are looked for in the text a
    // reader sees.
    QTextDocument document;
    document.setHtml(pageText("quillmrk.hlp"));
    const QString text = document.toPlainText();
    QStringList missing;
    for (const MenuRow &row : menuTable()) {
        // The ampersand only marks the access key: "&Save" is looked for as "Save". Separators and
        // rows without a caption are skipped together with their keys.
        const QString caption = QString::fromLatin1(row.caption).remove(u'&');
        if (caption.isEmpty() || caption == u"-")
            continue;
        if (!text.contains(caption))
            missing << caption;
        // A key by its whole name: F1 is not found inside F11.
        const QString key = QString::fromLatin1(row.shortcut);
        // The character before may be neither part of a word nor a plus, so F1 is not found inside
        // Ctrl+F1 either. Escaping makes the plus in a key such as Ctrl+S literal.
        const QRegularExpression named(QStringLiteral("(?<![\\w+])") +
                                       QRegularExpression::escape(key) + QStringLiteral("(?!\\w)"));
        if (!key.isEmpty() && !text.contains(named))
            missing << key;
    }
    // These dialog names are listed by hand and checked apart from the menu rows.
    for (const char *dialog : {"Browser Setup", "Colors", "Find", "About Quillmark"})
        if (!text.contains(QLatin1String(dialog)))
            missing << QLatin1String(dialog);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
}

void HelpViewerTest::tagReferenceCoversWhatTheEditorWrites()
{
    // Every tag and attribute of the quick codes and the Colors dialog is a search keyword.
    QStringList keywords = keywordsIn(pageText("quilltag.hlp"));
    // The list below is in capitals, so an entry such as "&copy;" has to become "&COPY;" to match.
    for (QString &keyword : keywords)
        keyword = keyword.toUpper();
    const QStringList written = {
        "!DOCTYPE", "HTML", "HEAD", "TITLE", "BASE", "BODY", "MARQUEE", "IMG", "BR", "A", "EMBED",
        "HR", "ADDRESS", "TABLE", "TR", "TD", "FONT", "HREF", "SRC", "WIDTH", "ALIGN", "SIZE",
        "ROWSPAN", "BEHAVIOR", "AUTOSTART", "LOOP", "BGCOLOR", "TEXT", "LINK", "VLINK", "ALINK",
        "COLOR", "&COPY;", "MAILTO:",
        // and the common tags of a hand-written page
        "P", "H1", "UL", "OL", "LI", "B", "I", "PRE", "BLOCKQUOTE", "CENTER", "META", "COLSPAN"};
    QStringList missing;
    // Entries are compared whole, so "A" is not satisfied by "TABLE".
    for (const QString &name : written)
        if (!keywords.contains(name))
            missing << name;
    // Every missing name is gathered first, so that one failure reports them all.
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
}

QTEST_MAIN(HelpViewerTest)
#include "tst_help_viewer.moc"
