/*
 * Checks fitClassicFont on real widgets of fixed pixel size, one control at a time and then as a
 * group. What a face needs differs between desktops, so the tests measure the caption in the font
 * the control ended up with instead of expecting set point sizes; only a caption with ample room
 * has a known size, 8.25. The group test takes its expected size from a control fitted alone.
 */
#include "dialogs/dialog_look.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

// The dialogs' fixed layouts were drawn for a narrow face; on desktops without it the font is
// made smaller until each caption fits its control.
class TestDialogLook : public QObject
{
    Q_OBJECT
private slots:
    void captionsFitTheirControls_data();
    void captionsFitTheirControls();
    void aGroupSharesTheSizeItsTightestCaptionNeeds();
};

void TestDialogLook::captionsFitTheirControls_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::newRow("option button Cursor") << "option"
                                          << "Cursor" << 49;
    QTest::newRow("option button Special Color") << "option"
                                                 << "Sp&ecial Color" << 97;
    QTest::newRow("check box Match case") << "check"
                                          << " Match &case" << 81;
    QTest::newRow("button Cursor") << "button"
                                   << "&Cursor" << 41;
    QTest::newRow("label") << "label"
                           << "What Browser would you like to use?" << 185;
    QTest::newRow("short caption keeps the full size") << "button"
                                                       << "O K" << 111;
}

void TestDialogLook::captionsFitTheirControls()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(int, width);
    QWidget dialog;
    QWidget *control = nullptr;
    // Pixels the indicator and its gap take from the caption; a push button and a label add
    // nothing, so it stays 0.
    int mark = 0;
    if (kind == "option") {
        control = new QRadioButton(caption, &dialog);
        mark = dialog.style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
               dialog.style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    } else if (kind == "check") {
        control = new QCheckBox(caption, &dialog);
        mark = dialog.style()->pixelMetric(QStyle::PM_IndicatorWidth) +
               dialog.style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    } else if (kind == "button") {
        control = new QPushButton(caption, &dialog);
    } else {
        control = new QLabel(caption, &dialog);
    }
    control->setGeometry(0, 0, width, 17);
    fitClassicFont(*control);

    const QFont font = control->font();
    QVERIFY(font.bold());
    QVERIFY(font.pointSizeF() <= 8.25);
    // The access-key mark is not drawn, so "Sp&ecial Color" is measured as "Special Color".
    const qreal advance = QFontMetricsF(font).horizontalAdvance(QString(caption).remove('&'));
    // At 6 points or less the caption may still be too wide, so a fit is demanded only above that.
    if (font.pointSizeF() > 6)
        QVERIFY2(mark + advance <= width, qPrintable(QString::number(mark + advance)));
    if (caption == "O K")
        QCOMPARE(font.pointSizeF(), 8.25);
}

void TestDialogLook::aGroupSharesTheSizeItsTightestCaptionNeeds()
{
    QWidget dialog;
    auto *alone = new QRadioButton(QStringLiteral("Cursor"), &dialog);
    auto *roomy = new QRadioButton(QStringLiteral("Beginning"), &dialog);
    auto *tight = new QRadioButton(QStringLiteral("Cursor"), &dialog);
    // The same caption and width as tight, so its size is what the group must come down to.
    alone->setGeometry(0, 0, 49, 17);
    roomy->setGeometry(0, 20, 150, 17);
    tight->setGeometry(0, 40, 49, 17);
    fitClassicFont(*alone, false);
    fitClassicFont(*roomy, false);
    // If both got the same size alone, the comparison after the group call would prove nothing.
    QVERIFY2(alone->font().pointSizeF() < roomy->font().pointSizeF(),
             "this face fits Cursor into 49 pixels at full size: the row shows nothing");

    fitClassicFont({roomy, tight}, false);
    QCOMPARE(roomy->font().pointSizeF(), alone->font().pointSizeF());
    QCOMPARE(tight->font(), roomy->font());
    // With false the face stays regular, while the default used in the test above gives bold.
    QVERIFY(!roomy->font().bold());
}

QTEST_MAIN(TestDialogLook)
#include "tst_dialog_look.moc"
