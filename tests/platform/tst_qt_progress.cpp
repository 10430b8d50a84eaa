/*
 * Checks when QtPlatform shows a progress dialog, judging by the rate of work so far, and how
 * Cancel reaches the caller. Each test goes through beginProgress, progress and endProgress, with
 * a 60 ms sleep to give the estimate a known rate.
 */
#include "platform/qt_platform.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestQtProgress : public QObject
{
    Q_OBJECT
private slots:
    void shortWorkShowsNothing();
    void longWorkShowsItsProgressAndCancel();
    void workWithoutCancel();
};

namespace {

QProgressDialog *shownDialog()
{
    // The dialog may exist while still hidden, so being visible is checked as well.
    auto *dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

QPushButton *visibleButton(QWidget &dialog)
{
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (button->isVisible())
            return button;
    }
    return nullptr;
}

} // namespace

void TestQtProgress::shortWorkShowsNothing()
{
    QWidget owner;
    QtPlatform platform;
    platform.beginProgress(&owner, u"Opening page.htm"_s, 100, true);
    QVERIFY(platform.progress(50));
    QThread::msleep(60);
    // Half done in 60 ms: the rest looks like lasting far less than the usual wait.
    QVERIFY(platform.progress(99));
    QVERIFY(!shownDialog());
    // Stricter than the check before it: not even a hidden dialog may exist under owner.
    QVERIFY(owner.findChildren<QProgressDialog *>().isEmpty());
    platform.endProgress();
}

void TestQtProgress::longWorkShowsItsProgressAndCancel()
{
    QWidget owner;
    QtPlatform platform;
    bool timerRan = false;
    // Due long before the 60 ms sleep ends, so it would fire in progress() if program timers were
    // run there.
    QTimer::singleShot(1, [&timerRan] { timerRan = true; });
    platform.beginProgress(&owner, u"Opening large.htm"_s, 1000, true);
    QThread::msleep(60);
    // One hundredth in 60 ms: 6 s to go.
    QVERIFY(platform.progress(10));
    QProgressDialog *dialog = shownDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->labelText(), u"Opening large.htm"_s);
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    // The events of the window system are handled, and no timer of the program runs.
    QVERIFY(!timerRan);
    QPushButton *cancel = visibleButton(*dialog);
    QVERIFY(cancel);
    // Still true just before the click, so the false that follows comes from Cancel.
    QVERIFY(platform.progress(20));
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!platform.progress(30));
    QVERIFY(!timerRan);
    platform.endProgress();
    // Looks the dialog up afresh, as the old pointer may no longer be valid after endProgress.
    QVERIFY(!shownDialog());
    QTRY_VERIFY(timerRan);
}

void TestQtProgress::workWithoutCancel()
{
    QWidget owner;
    QtPlatform platform;
    platform.beginProgress(&owner, u"Saving large.htm"_s, 1000, false);
    QThread::msleep(60);
    QVERIFY(platform.progress(10));
    QProgressDialog *dialog = shownDialog();
    QVERIFY(dialog);
    // The final false given to beginProgress must leave no button visible.
    QVERIFY(!visibleButton(*dialog));
    platform.endProgress();
    QVERIFY(!shownDialog());
}

QTEST_MAIN(TestQtProgress)
#include "tst_qt_progress.moc"
