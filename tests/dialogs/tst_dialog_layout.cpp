#include "dialogs/dialog_look.h"
#include "help/help_search_dialog.h"
#include "html/colour_contrast.h"
#include "test_font.h"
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
#include <QScopeGuard>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <algorithm>
#include <cmath>

// Every dialog as the user sees it, with whatever fonts this desktop has: each caption fits
// its control and each control lies inside its dialog. A fixed layout drawn for a narrow face
// clips its captions under a wider one; this looks at the widgets, not at a copy of their
// geometry. And each caption, enabled or not, stands out from what lies behind it in the
// pixels the dialog draws: a disabled caption in the grey of its face is no caption at all.

namespace {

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
        const QString caption = shownCaption(captionOf(*control));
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

// Where a control draws its caption, in its own coordinates: the caption's own box, so that
// a neighbour that overlaps the control is not taken for its ink.
QRect captionArea(QWidget &control)
{
    QStyle *style = control.style();
    QRect room = control.contentsRect();
    int alignment = Qt::AlignLeft | Qt::AlignVCenter;
    if (auto *button = qobject_cast<QAbstractButton *>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement element = QStyle::SE_PushButtonContents;
        alignment = Qt::AlignCenter;
        if (qobject_cast<QRadioButton *>(button))
            element = QStyle::SE_RadioButtonContents;
        else if (qobject_cast<QCheckBox *>(button))
            element = QStyle::SE_CheckBoxContents;
        if (element != QStyle::SE_PushButtonContents)
            alignment = Qt::AlignLeft | Qt::AlignVCenter;
        room = style->subElementRect(element, &option, button);
    } else if (auto *group = qobject_cast<QGroupBox *>(&control)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        return style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    } else if (auto *label = qobject_cast<QLabel *>(&control)) {
        alignment = int(label->alignment());
    }
    return style->itemTextRect(control.fontMetrics(), room, alignment, true,
                               shownCaption(captionOf(control))) &
           room;
}

// How strongly the caption in area (dialog coordinates) of a shot of the dialog stands out:
// the background is the colour most of the area has, and the caption's ink the few pixels
// that differ most from it (a few, so that one stray pixel does not count as a caption).
double captionContrast(const QImage &shot, QRectF area)
{
    const qreal ratio = shot.devicePixelRatio();
    const QRect pixels =
        QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect() & shot.rect();
    QHash<QRgb, int> counts;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xff000000];
    if (counts.isEmpty())
        return 0;
    const QRgb background =
        std::max_element(counts.cbegin(), counts.cend(), [](int a, int b) { return a < b; }).key();
    QList<double> strengths;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        strengths.insert(strengths.end(), it.value(), contrastRatio(it.key(), background));
    const qsizetype inkPixels = std::min<qsizetype>(4, strengths.size());
    std::nth_element(strengths.begin(), strengths.begin() + inkPixels - 1, strengths.end(),
                     std::greater<>());
    return strengths[inkPixels - 1];
}

// Captions that are drawn in a colour the user picks, to show that colour: the five items of
// the Colors dialog's preview.
bool showsAPickedColour(QWidget &control)
{
    return control.window()->objectName() == u"Form5" && qobject_cast<QRadioButton *>(&control) &&
           control.parentWidget() != control.window();
}

// Captions that stand out from their background by less than 3 : 1, as the dialog draws
// them now and with their control disabled.
QStringList contrastFaults(QDialog &dialog)
{
    constexpr double Readable = 3.0;
    QStringList faults;
    for (QWidget *control : dialog.findChildren<QWidget *>()) {
        if (!control->isVisibleTo(&dialog) || control->isWindow() || showsAPickedColour(*control))
            continue;
        if (shownCaption(captionOf(*control)).trimmed().isEmpty())
            continue;
        const QString name = control->objectName().isEmpty()
                                 ? QString::fromLatin1(control->metaObject()->className())
                                 : control->objectName();
        const QRect area = captionArea(*control);
        const QRectF inDialog(control->mapTo(&dialog, area.topLeft()), area.size());
        const bool enabled = control->isEnabled();
        for (const bool disabled : {!enabled, true}) {
            control->setEnabled(!disabled);
            const double found = captionContrast(dialog.grab().toImage(), inDialog);
            if (found < Readable)
                faults << QStringLiteral("\"%1\" of %2 (%3) stands out by %4 : 1")
                              .arg(shownCaption(captionOf(*control)), name,
                                   disabled ? QStringLiteral("disabled")
                                            : QStringLiteral("enabled"))
                              .arg(found, 0, 'f', 2);
            if (disabled == !enabled && !enabled)
                break;
        }
        control->setEnabled(enabled);
    }
    faults.removeDuplicates();
    return faults;
}

// Captions that stand side by side and are read together, by dialog: each group is drawn in
// one font size, however much a wider face makes one of them shrink.
QStringList groupFaults(QDialog &dialog)
{
    static const QHash<QString, QList<QStringList>> Groups = {
        {"Form3", {{"Label1", "Command1", "Check1", "Command2", "Frame1"}, {"Option1", "Option2"}}},
        {"Form5",
         {{"cmdClose", "Command2", "Command4", "Command1", "Command3"},
          {"Option1", "Option2", "Option3", "Option4", "Option5"},
          {"lblRed", "lblGreen", "lblBlue"}}},
        {"Form2", {{"Command1", "Command2", "Command3"}}},
    };
    QStringList faults;
    for (const QStringList &group : Groups.value(dialog.objectName())) {
        QStringList sizes;
        for (const QString &name : group) {
            auto *control = dialog.findChild<QWidget *>(name);
            sizes << (control ? QString::number(control->font().pointSizeF()) : "missing");
        }
        QStringList different = sizes;
        different.removeDuplicates();
        if (different.size() != 1)
            faults << QStringLiteral("%1 are drawn in sizes %2")
                          .arg(group.join(QStringLiteral(", ")), sizes.join(QStringLiteral(", ")));
    }
    return faults;
}

// A dark theme's palette, as desktops set it: light text on dark faces and boxes.
QPalette darkPalette()
{
    QPalette dark(QColor(0x353535), QColor(0x2B2B2B));
    dark.setColor(QPalette::WindowText, QColor(0xE0E0E0));
    dark.setColor(QPalette::ButtonText, QColor(0xE0E0E0));
    dark.setColor(QPalette::Base, QColor(0x1E1E1E));
    dark.setColor(QPalette::Text, QColor(0xD4D4D4));
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        dark.setColor(QPalette::Disabled, role, QColor(0x7F7F7F));
    return dark;
}

} // namespace

class TestDialogLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(useTestFont()); }
    void fromTheMenu_data();
    void fromTheMenu();
    void helpSearch();
};

void TestDialogLayout::fromTheMenu_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("palette");
    const std::pair<const char *, const char *> dialogs[] = {
        {"mnufind", "Form3"},
        {"mnucolor", "Form5"},
        {"mnupagesetup", "Form2"},
        {"mnuabout", "Form4"},
    };
    for (const auto &[item, dialog] : dialogs) {
        QTest::addRow("%s", item) << item << dialog << "light";
        QTest::addRow("%s, dark palette", item) << item << dialog << "dark";
        QTest::addRow("%s, dark palette once it shows", item) << item << dialog << "dark later";
    }
}

void TestDialogLayout::fromTheMenu()
{
    QFETCH(QString, item);
    QFETCH(QString, dialog);
    QFETCH(QString, palette);
    const QPalette light = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(light); });
    if (palette == u"dark")
        QApplication::setPalette(darkPalette());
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
        if (palette == u"dark later") {
            QApplication::setPalette(darkPalette());
            QCoreApplication::processEvents();
        }
        faults =
            layoutFaults(*shownDialog) + contrastFaults(*shownDialog) + groupFaults(*shownDialog);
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
    const QStringList faults = layoutFaults(dialog) + contrastFaults(dialog);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_MAIN(TestDialogLayout)
#include "tst_dialog_layout.moc"
