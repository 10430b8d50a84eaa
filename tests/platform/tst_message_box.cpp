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
};

namespace {

// Answers the next message box with Enter once it is shown.
void answerWithEnter(bool &answered)
{
    QTimer::singleShot(0, [&answered] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            answerWithEnter(answered);
            return;
        }
        answered = true;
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
    QDialog dialog(&window);
    auto *field = new QLineEdit(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QWidget *asking = fromTheEditor ? static_cast<QWidget *>(editor) : field;
    asking->activateWindow();
    asking->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(asking->window()));
    QTRY_COMPARE(QApplication::focusWidget(), asking);

    bool answered = false;
    answerWithEnter(answered);
    QtPlatform platform;
    const MessageAnswer answer = platform.messageBox(&dialog, QStringLiteral("Cannot find \"x\""),
                                                     MessageTitle, MessageStyle::Ok);
    QVERIFY(answered);
    QCOMPARE(answer, MessageAnswer::Ok);
    QTRY_COMPARE(QApplication::activeWindow(), asking->window());
    QTRY_COMPARE(QApplication::focusWidget(), asking);
}

QTEST_MAIN(MessageBoxTest)
#include "tst_message_box.moc"
