/*
 * Shows real message boxes and answers them from a timer, because messageBox() does not return
 * before the box is closed. One group of tests checks that the active window and the focus return
 * to where they were, another that the box stays off a given part of its owner and on the screen.
 * The last group tests placeClearOf() with plain rectangles, where each position can be worked out
 * by hand.
 */
#include "platform/clear_placement.h"
#include "platform/qt_platform.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

// The real message box: what it shows, how it is answered, and where the keyboard goes when
// it closes.
class MessageBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theKeyboardGoesBackWhereItWas_data();
    void theKeyboardGoesBackWhereItWas();
    void theBoxLeavesWhatItAsksAboutInSight_data();
    void theBoxLeavesWhatItAsksAboutInSight();
    void placesClearOf_data();
    void placesClearOf();
};

namespace {

// Answers the next message box with Enter once it is shown; where tells where it was.
void answerWithEnter(bool &answered, QRect *where = nullptr)
{
    QTimer::singleShot(0, [&answered, where] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            answerWithEnter(answered, where);
            return;
        }
        // Flag and position are taken before the key press, since Enter closes the box.
        answered = true;
        if (where)
            *where = box->frameGeometry();
        QTest::keyClick(box, Qt::Key_Return);
    });
}

} // namespace

void MessageBoxTest::theKeyboardGoesBackWhereItWas_data()
{
    QTest::addColumn<bool>("fromTheEditor"); // else from the dialog's own field
    QTest::newRow("a box owned by a dialog, asked from the editor") << true;
    QTest::newRow("a box owned by a dialog, asked from the dialog") << false;
}

void MessageBoxTest::theKeyboardGoesBackWhereItWas()
{
    QFETCH(bool, fromTheEditor);
    // A main window with its editor, and a modeless dialog over it with a field of its own,
    // as Find is: a search started with F3 in the editor asks under the dialog.
    QWidget window;
    auto *editor = new QPlainTextEdit(&window);
    (new QVBoxLayout(&window))->addWidget(editor);
    window.resize(400, 300);
    window.show();
    // Declared after the window, so it is destroyed first and the window never tries to delete a
    // child that lives on the stack.
    QDialog dialog(&window);
    auto *field = new QLineEdit(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The cast gives both branches a common type; the two widget classes do not convert to each
    // other.
    QWidget *asking = fromTheEditor ? static_cast<QWidget *>(editor) : field;
    // The dialog was shown last and is active, so the editor's window has to be brought back
    // before its field can hold the focus.
    asking->activateWindow();
    asking->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(asking->window()));
    QTRY_COMPARE(QApplication::focusWidget(), asking);

    bool answered = false;
    answerWithEnter(answered);
    QtPlatform platform;
    // The dialog owns the box in both rows. When the question came from the editor, handing the
    // focus to the owner would therefore be wrong.
    const MessageAnswer answer = platform.messageBox(&dialog, QStringLiteral("Cannot find \"x\""),
                                                     MessageTitle, MessageStyle::Ok);
    QVERIFY(answered);
    QCOMPARE(answer, MessageAnswer::Ok);
    // Window activation may arrive after the call returns, so these two checks wait for it.
    QTRY_COMPARE(QApplication::activeWindow(), asking->window());
    QTRY_COMPARE(QApplication::focusWidget(), asking);
}

void MessageBoxTest::theBoxLeavesWhatItAsksAboutInSight_data()
{
    // What must stay uncovered, as a part of the owner window: left, top, width and height
    // in hundredths of the window.
    QTest::addColumn<QRect>("part");
    QTest::newRow("a word in the middle, where the box would be") << QRect(45, 48, 10, 4);
    QTest::newRow("a word near the top") << QRect(5, 2, 15, 5);
    QTest::newRow("a word near the bottom") << QRect(60, 93, 15, 5);
    QTest::newRow("lines across the whole middle") << QRect(0, 40, 100, 20);
}

void MessageBoxTest::theBoxLeavesWhatItAsksAboutInSight()
{
    QFETCH(QRect, part);
    QWidget window;
    window.setGeometry(150, 120, 500, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Frame and box are both measured in screen coordinates with their borders, so they can be
    // compared directly.
    const QRect frame = window.frameGeometry();
    // Multiplying before dividing keeps the whole numbers exact: 48 hundredths of 327 gives 156,
    // while dividing first would give 144. For a frame of 500 by 300 at 150,120 the first row
    // becomes 375,264 with a size of 50 by 12.
    const QRect keepClear(frame.left() + frame.width() * part.left() / 100,
                          frame.top() + frame.height() * part.top() / 100,
                          frame.width() * part.width() / 100, frame.height() * part.height() / 100);

    bool answered = false;
    QRect where;
    answerWithEnter(answered, &where);
    QtPlatform platform;
    platform.messageBox(&window,
                        QStringLiteral("The Highlighted Date was found.\r\rDo you want to replace "
                                       "it with today's date?\r\rPress No to find next date, "
                                       "Cancel to quit"),
                        MessageTitle, MessageStyle::YesNoCancel | MessageStyle::IconInformation,
                        keepClear);
    // Checked first, because an empty rectangle intersects nothing and would pass the next check
    // without a box.
    QVERIFY(answered);
    QVERIFY2(!where.intersects(keepClear),
             qPrintable(QStringLiteral("the box at %1,%2 %3x%4 covers it")
                            .arg(where.x())
                            .arg(where.y())
                            .arg(where.width())
                            .arg(where.height())));
    // The available area leaves out task bars and docks, so the box may not lie under those
    // either.
    QVERIFY(window.screen()->availableGeometry().contains(where));
}

void MessageBoxTest::placesClearOf_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("keepClear");
    QTest::addColumn<QPoint>("placed");
    // On a screen of 1000 by 800, with a gap of 10.
    QTest::newRow("nothing covered: it stays")
        << QRect(300, 300, 200, 100) << QRect(50, 50, 40, 10) << QPoint(300, 300);
    QTest::newRow("nothing to keep clear")
        << QRect(300, 300, 200, 100) << QRect() << QPoint(300, 300);
    // Below gives 320 + 10 + 10 = 340, a move of 40. Above would be 320 - 10 - 100 = 210, a move
    // of 90, and either side a move of 130, so the shortest one wins.
    QTest::newRow("covered: below, the nearest side")
        << QRect(300, 300, 200, 100) << QRect(380, 320, 40, 10) << QPoint(300, 340);
    // Above gives 390 - 10 - 100 = 280, only 20 away, against 110 for going below.
    QTest::newRow("covered near its foot: above")
        << QRect(300, 300, 200, 100) << QRect(380, 390, 40, 10) << QPoint(300, 280);
    // Below would start at 720 and end at 820, past the foot of the screen at 800.
    QTest::newRow("no room below at the screen's foot: above")
        << QRect(300, 650, 200, 100) << QRect(380, 700, 40, 10) << QPoint(300, 590);
    QTest::newRow("no room above at the screen's top: below")
        << QRect(300, 0, 200, 100) << QRect(380, 5, 40, 10) << QPoint(300, 25);
    // The column fills the full height, so only the sides remain: right is 250 + 100 + 10 = 360, a
    // move of 60, and left would be 40, a move of 260.
    QTest::newRow("a whole column: beside it")
        << QRect(300, 300, 200, 100) << QRect(250, 0, 100, 800) << QPoint(360, 300);
    // The frame would end at 1100, so its left edge moves back to 1000 - 200 = 800 while it goes
    // below to 340.
    QTest::newRow("moved along the side to stay on the screen")
        << QRect(900, 300, 200, 100) << QRect(950, 320, 40, 10) << QPoint(800, 340);
    // Above would start at -10, below would end at 860, and the sides have no width left. Covering
    // the area is then accepted over leaving the screen.
    QTest::newRow("no room anywhere: it stays")
        << QRect(300, 300, 200, 100) << QRect(0, 100, 1000, 650) << QPoint(300, 300);
}

void MessageBoxTest::placesClearOf()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, keepClear);
    QFETCH(QPoint, placed);
    QCOMPARE(placeClearOf(frame, keepClear, QRect(0, 0, 1000, 800), 10), placed);
}

QTEST_MAIN(MessageBoxTest)
#include "tst_message_box.moc"
