/*
 * Opens real message boxes through QtPlatform and answers them with key presses or by closing
 * them. Both askChoice and messageBox block until the box ends, so a WhenShown object is set up
 * first; its timer fires inside the box's event loop and hands over the box once it is visible.
 * The tests then compare the returned answer, and for choices also the captions and the text.
 */
#include "platform/qt_platform.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// While it lives: once a message box is up, hands it to act, once.
class WhenShown
{
public:
    explicit WhenShown(std::function<void(QMessageBox &)> act) : act_(std::move(act))
    {
        // The callback holds this, so the object must stay where it was built until the blocking
        // call has returned. Destroying it ends the polling along with the timer.
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // Stopped before act_ runs, because act_ may let events through and would otherwise be
            // called again for the same box.
            poll_.stop();
            act_(*box);
        });
        poll_.start(10);
    }

private:
    std::function<void(QMessageBox &)> act_;
    QTimer poll_;
};

QStringList captionsOf(const QMessageBox &box)
{
    QStringList captions;
    for (QAbstractButton *button : box.buttons()) {
        // A button the box holds but hides is left out, so the result is what the user sees.
        if (button->isVisible())
            captions << button->text();
    }
    return captions;
}

} // namespace

class TestQtMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void choiceBox_data();
    void choiceBox();
    void yesNoDefault_data();
    void yesNoDefault();
};

void TestQtMessageBox::choiceBox_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    // An answer is the index of the pressed button in the list of captions, counted from 0; -1
    // stands for none.
    QTest::newRow("Enter presses the default, Restore") << u"enter"_s << 0;
    QTest::newRow("D presses Discard") << u"d"_s << 1;
    QTest::newRow("Esc presses none") << u"esc"_s << -1;
    QTest::newRow("closing the box presses none") << u"close"_s << -1;
}

void TestQtMessageBox::choiceBox()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    QStringList shown;
    QString text;
    bool stayedOpen = false;
    const WhenShown answerer([&](QMessageBox &box) {
        shown = captionsOf(box);
        text = box.text();
        // Keys go to the box, not to a button, so the box itself has to find the default button or
        // the one whose caption marks the letter.
        if (how == u"enter")
            QTest::keyClick(&box, Qt::Key_Return);
        else if (how == u"d")
            QTest::keyClick(&box, Qt::Key_D);
        else if (how == u"esc")
            QTest::keyClick(&box, Qt::Key_Escape);
        else
            box.close();
        // Whatever did not end the box fails the test; end it so nothing hangs.
        QTimer::singleShot(200, &box, [&box, &stayedOpen] {
            stayedOpen = box.isVisible();
            if (stayedOpen)
                box.done(-2);
        });
    });
    QtPlatform platform;
    const int chosen =
        platform.askChoice(nullptr, u"Kept text:\r\rRestore it?"_s, u"Quillmark"_s,
                           MessageStyle::IconQuestion, {u"&Restore"_s, u"&Discard"_s}, 0);
    QCOMPARE(shown, QStringList({u"&Restore"_s, u"&Discard"_s}));
    // Each carriage return in the text handed over has to appear as a line break in the box.
    QCOMPARE(text, u"Kept text:\n\nRestore it?"_s);
    QVERIFY(!stayedOpen);
    QCOMPARE(chosen, answer);
}

void TestQtMessageBox::yesNoDefault_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<MessageAnswer>("enter");
    QTest::newRow("Yes, as the program's questions have it")
        << (MessageStyle::YesNo | MessageStyle::IconExclamation) << MessageAnswer::Yes;
    // DefaultButton2 moves the default from Yes to No, so the same Enter gives the other answer.
    QTest::newRow("No, for writing over another program's file")
        << (MessageStyle::YesNo | MessageStyle::IconExclamation | MessageStyle::DefaultButton2)
        << MessageAnswer::No;
}

void TestQtMessageBox::yesNoDefault()
{
    QFETCH(int, style);
    QFETCH(MessageAnswer, enter);
    // Enter alone is pressed, so the answer shows which button was the default.
    const WhenShown answerer([](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Return); });
    QtPlatform platform;
    QCOMPARE(platform.messageBox(nullptr, u"Save?"_s, u"Quillmark"_s, style), enter);
}

QTEST_MAIN(TestQtMessageBox)
#include "tst_qt_message_box.moc"
