#include "platform/help_search_dialog.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTimer>

// Every dialog as the user sees it, with whatever fonts this desktop has: each caption fits
// its control and each control lies inside its dialog. A fixed layout drawn for a narrow face
// clips its captions under a wider one; this looks at the widgets, not at a copy of their
// geometry.

namespace {

QString shown(QString caption)
{
    // "&&" shows one "&"; a single "&" only marks the access key.
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(u'&');
    caption.replace(u'\x01', u'&');
    return caption;
}

// The room a control gives its caption, in pixels.
int captionRoom(QWidget &control)
{
    QStyle *style = control.style();
    if (auto *button = qobject_cast<QAbstractButton *>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement element = QStyle::SE_PushButtonContents;
        if (qobject_cast<QRadioButton *>(button))
            element = QStyle::SE_RadioButtonContents;
        else if (qobject_cast<QCheckBox *>(button))
            element = QStyle::SE_CheckBoxContents;
        return style->subElementRect(element, &option, button).width();
    }
    if (auto *group = qobject_cast<QGroupBox *>(&control))
        return group->width() - 2 * style->pixelMetric(QStyle::PM_LayoutLeftMargin);
    return control.contentsRect().width();
}

QString captionOf(QWidget &control)
{
    if (auto *button = qobject_cast<QAbstractButton *>(&control))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(&control))
        return label->wordWrap() ? QString() : label->text();
    if (auto *group = qobject_cast<QGroupBox *>(&control))
        return group->title();
    return {};
}

// What is wrong with the dialog as shown: captions that do not fit, controls outside it.
QStringList layoutFaults(QDialog &dialog)
{
    QStringList faults;
    const QRect inside = dialog.rect();
    for (QWidget *control : dialog.findChildren<QWidget *>()) {
        if (!control->isVisibleTo(&dialog) || control->isWindow())
            continue;
        const QString name = control->objectName().isEmpty()
                                 ? QString::fromLatin1(control->metaObject()->className())
                                 : control->objectName();
        const QString caption = shown(captionOf(*control));
        // A control is what shows a caption or takes the keyboard; a picture that runs a
        // pixel past the edge (the About logo is 331 pixels in a box of 330) is only clipped.
        if (caption.isEmpty() && control->focusPolicy() == Qt::NoFocus)
            continue;
        const QRect place(control->mapTo(&dialog, QPoint(0, 0)), control->size());
        if (!inside.contains(place))
            faults << QStringLiteral("%1 lies outside the dialog").arg(name);
        if (caption.isEmpty())
            continue;
        const int width = QFontMetrics(control->font()).horizontalAdvance(caption);
        if (width > captionRoom(*control))
            faults << QStringLiteral("\"%1\" of %2 needs %3 pixels, has %4")
                          .arg(caption, name)
                          .arg(width)
                          .arg(captionRoom(*control));
    }
    return faults;
}

} // namespace

class TestDialogLayout : public QObject
{
    Q_OBJECT
private slots:
    void fromTheMenu_data();
    void fromTheMenu();
    void helpSearch();
};

void TestDialogLayout::fromTheMenu_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("Find") << "mnufind"
                          << "Form3";
    QTest::newRow("Colors") << "mnucolor"
                            << "Form5";
    QTest::newRow("Browser Setup") << "mnupagesetup"
                                   << "Form2";
    QTest::newRow("About") << "mnuabout"
                           << "Form4";
}

void TestDialogLayout::fromTheMenu()
{
    QFETCH(QString, item);
    QFETCH(QString, dialog);
    WindowFixture f;
    QVERIFY(f.open());
    // A modal dialog is looked at while it runs, then closed; the modeless Find stays open.
    QStringList faults;
    bool seen = false;
    const auto look = [&] {
        auto *shownDialog = f.window->findChild<QDialog *>(dialog);
        if (!shownDialog || !shownDialog->isVisible())
            return;
        seen = true;
        faults = layoutFaults(*shownDialog);
        if (shownDialog->isModal())
            shownDialog->reject();
    };
    // A timer of this scope, so it can never fire in a later test.
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, look);
    timer.start(0);
    f.window->findChild<QAction *>(item)->trigger();
    if (!seen)
        look();
    QVERIFY2(seen, "the dialog did not show");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestDialogLayout::helpSearch()
{
    const QList<HelpKeyword> keywords = {
        {QStringLiteral("Colors"), QStringLiteral("a"), QStringLiteral("The Colors dialog")},
        {QStringLiteral("Find"), QStringLiteral("b"), QStringLiteral("Finding text")},
    };
    HelpSearchDialog dialog(keywords, QString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QStringList faults = layoutFaults(dialog);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_MAIN(TestDialogLayout)
#include "tst_dialog_layout.moc"
