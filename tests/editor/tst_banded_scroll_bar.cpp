/*
 * Sets up a QScrollBar and a BandedScrollBar alike, presses both at the same point and compares
 * their values and their grabbed images pixel by pixel. Each data row names the point to press,
 * with -1 for no press. Where there is a press, the images are compared while the button is down
 * and once more after its release.
 */
#include "editor/banded_scroll_bar.h"

#include <QTest>

// The editor's scroll bar is painted in bands for speed; it must look exactly as Qt's own bar
// does, at rest and while its parts are pressed.
class TestBandedScrollBar : public QObject
{
    Q_OBJECT
private slots:
    void looksAsTheStandardBar_data();
    void looksAsTheStandardBar();
};

namespace {

// Both bars come from this one template, so that range, page step, value and size cannot drift
// apart between them.
template <typename Bar> std::unique_ptr<Bar> makeBar()
{
    auto bar = std::make_unique<Bar>(Qt::Vertical);
    bar->setRange(0, 1000);
    bar->setPageStep(80);
    bar->setValue(430);
    bar->resize(16, 333);
    bar->show();
    return bar;
}

} // namespace

void TestBandedScrollBar::looksAsTheStandardBar_data()
{
    QTest::addColumn<int>("pressAt");
    QTest::newRow("at rest") << -1;
    QTest::newRow("slider held") << 170;
    QTest::newRow("groove held below the slider") << 300;
    QTest::newRow("arrow held") << 5;
}

void TestBandedScrollBar::looksAsTheStandardBar()
{
    QFETCH(int, pressAt);
    const auto standard = makeBar<QScrollBar>();
    const auto banded = makeBar<BandedScrollBar>();
    QVERIFY(QTest::qWaitForWindowExposed(standard.get()));
    QVERIFY(QTest::qWaitForWindowExposed(banded.get()));
    if (pressAt >= 0) {
        QTest::mousePress(standard.get(), Qt::LeftButton, Qt::NoModifier, QPoint(8, pressAt));
        QTest::mousePress(banded.get(), Qt::LeftButton, Qt::NoModifier, QPoint(8, pressAt));
    }
    // Compared before the images, so that a different position is reported as such and not as
    // differing pixels.
    QCOMPARE(banded->value(), standard->value());
    QCOMPARE(banded->grab().toImage(), standard->grab().toImage());
    if (pressAt >= 0) {
        QTest::mouseRelease(standard.get(), Qt::LeftButton, Qt::NoModifier, QPoint(8, pressAt));
        QTest::mouseRelease(banded.get(), Qt::LeftButton, Qt::NoModifier, QPoint(8, pressAt));
        QCOMPARE(banded->grab().toImage(), standard->grab().toImage());
    }
}

QTEST_MAIN(TestBandedScrollBar)
#include "tst_banded_scroll_bar.moc"
