/*
 * Opens the search dialog on four fixed keywords and checks that each gesture in the table emits
 * topicChosen once, with the expected anchor, and closes the dialog as accepted. Each row gives
 * typed text, list rows and a gesture, applied in that order because the topic list depends on the
 * current keyword.
 */
#include "help/help_search_dialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// The help viewer's keyword search on a few keywords of its own: each way the help file
// names for going to a topic goes there.
class HelpSearchDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachWayToATopicShowsIt_data();
    void eachWayToATopicShowsIt();
};

void HelpSearchDialogTest::eachWayToATopicShowsIt_data()
{
    // What is typed into the field (or nothing), the keyword and topic rows then picked in
    // the lists (-1: left as they are), and how the topic is asked for.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("keywordRow");
    QTest::addColumn<int>("topicRow");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("anchor");
    // "fi" reaches Find, whose topics keep the order they were given in: find-dialog is row 0 and
    // find-next row 1.
    QTest::newRow("Enter after typing, the first topic of the keyword")
        << "fi" << -1 << -1 << "enter in the field"
        << "find-dialog";
    QTest::newRow("Enter on the empty field: the first keyword")
        << "" << -1 << -1 << "enter in the field"
        << "colors";
    QTest::newRow("Enter on a topic picked in the list") << "fi" << -1 << 1 << "enter on the topics"
                                                         << "find-next";
    QTest::newRow("Enter on a keyword picked in the list")
        << "" << 2 << -1 << "enter on the keywords"
        << "undo";
    QTest::newRow("double-click on a keyword with one topic")
        << "" << 0 << -1 << "double-click a keyword"
        << "colors";
    // No topic row is picked here, so the one already current, the first, is shown.
    QTest::newRow("double-click on a keyword with two topics: the picked one")
        << "" << 1 << -1 << "double-click a keyword"
        << "find-dialog";
    QTest::newRow("double-click on a topic") << "" << 1 << 1 << "double-click a topic"
                                             << "find-next";
    QTest::newRow("Display") << "u" << -1 << -1 << "Display"
                             << "undo";
}

void HelpSearchDialogTest::eachWayToATopicShowsIt()
{
    QFETCH(QString, typed);
    QFETCH(int, keywordRow);
    QFETCH(int, topicRow);
    QFETCH(QString, how);
    QFETCH(QString, anchor);
    // Find comes twice and out of order on purpose. The keyword list shows it once and sorted, so
    // its rows are 0 Colors, 1 Find and 2 Undo.
    const QList<HelpKeyword> keywords = {
        {"Find", "find-dialog", "The Find dialog"},
        {"Colors", "colors", "The Colors dialog"},
        {"Find", "find-next", "Find Next"},
        {"Undo", "undo", "Undo"},
    };
    HelpSearchDialog dialog(keywords, QString());
    QSignalSpy chosen(&dialog, &HelpSearchDialog::topicChosen);
    dialog.show();
    // Waits for an active window, not just a visible one, because focusWidget() is null while no
    // window of the program is active.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("keywordField"));
    auto *keywordList = dialog.findChild<QListWidget *>(QStringLiteral("keywordList"));
    auto *topicList = dialog.findChild<QListWidget *>(QStringLiteral("topicList"));
    auto *display = dialog.findChild<QPushButton *>(QStringLiteral("displayTopic"));
    QCOMPARE(QApplication::focusWidget(), field);

    QTest::keyClicks(field, typed);
    // -1 must be skipped and not passed on, since setCurrentRow(-1) would clear the current row.
    if (keywordRow >= 0)
        keywordList->setCurrentRow(keywordRow);
    if (topicRow >= 0)
        topicList->setCurrentRow(topicRow);

    // As the mouse does it: a click, then the second press that makes it double.
    const auto doubleClick = [](QListWidget *list) {
        // visualItemRect() is in the viewport's coordinates, so the clicks go to the viewport and
        // not to the list itself.
        const QPoint item = list->visualItemRect(list->currentItem()).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item);
    };
    if (how == u"enter in the field") {
        QTest::keyClick(field, Qt::Key_Return);
    } else if (how == u"enter on the keywords") {
        keywordList->setFocus();
        QTest::keyClick(keywordList, Qt::Key_Return);
    } else if (how == u"enter on the topics") {
        topicList->setFocus();
        QTest::keyClick(topicList, Qt::Key_Return);
    } else if (how == u"double-click a keyword") {
        doubleClick(keywordList);
    } else if (how == u"double-click a topic") {
        doubleClick(topicList);
    } else {
        QTest::mouseClick(display, Qt::LeftButton);
    }
    // Exactly one signal: the first click of a double-click must not choose already, and Enter
    // must not count twice.
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first().first().toString(), anchor);
    // Accepted tells a chosen topic from a cancelled search.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.isHidden());
}

QTEST_MAIN(HelpSearchDialogTest)
#include "tst_help_search_dialog.moc"
