/*
 * Drives the Colors dialog through the real main window and checks both what the dialog shows and
 * what it leaves on the page. A test may first load HTML into editor box 1; openColors then
 * triggers the menu action and runs the test's steps inside the dialog's modal loop. Steps reach
 * controls by object name and send real key and mouse events, and once the dialog has closed the
 * test compares page text, caret and change state. A new window fixture per test keeps recoloured
 * windows and queued colour answers from reaching the next one.
 */
#include "core/workspace.h"
#include "dialogs/colors_dialog.h"
#include "dialogs/qt_color.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using Item = ColorsDialog::Item;
using Steps = std::function<void(ColorsDialog &)>;

namespace {

// The same grey as #C0C0C0 in the test pages, since 0xC0 is 192.
const QColor Grey(192, 192, 192);

// Returns null for a missing name or a widget of another type, after a warning that names it, so a
// renamed control can be identified in the log even when the caller goes on to use the pointer.
template <typename T> T *child(QWidget &dialog, const char *name)
{
    T *widget = dialog.findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qWarning("no %s", name);
    return widget;
}

// component is 0 for red, 1 for green and 2 for blue, with no range check; box() uses the same
// numbering, so bar(d, 1) and box(d, 1) show the same component.
QScrollBar *bar(QWidget &dialog, int component)
{
    static const char *const names[] = {"hsbRed", "hsbGreen", "hsbBlue"};
    return child<QScrollBar>(dialog, names[component]);
}

QLineEdit *box(QWidget &dialog, int component)
{
    static const char *const names[] = {"Text1", "Text2", "Text3"};
    return child<QLineEdit>(dialog, names[component]);
}

// Decimal values from 0 to 255, in the order red, green, blue.
QList<int> barValues(QWidget &dialog)
{
    return {bar(dialog, 0)->value(), bar(dialog, 1)->value(), bar(dialog, 2)->value()};
}

// The same three components as upper-case hexadecimal without a leading zero: a bar at 128 goes
// with "80", one at 0 with "0".
QStringList boxTexts(QWidget &dialog)
{
    return {box(dialog, 0)->text(), box(dialog, 1)->text(), box(dialog, 2)->text()};
}

// The order background, text, link, visited link, special is relied on by the expected lists and
// by the indexes colors[0] to colors[4] in loadsPageColors.
QList<ColorValue> allColors(const ColorsDialog &dialog)
{
    QList<ColorValue> colors;
    for (Item item : {Item::Background, Item::Text, Item::Link, Item::VisitedLink, Item::Special})
        colors << dialog.itemColor(item);
    return colors;
}

// Clicks the middle of the widget, so the control reacts as it would to a user; a missing widget
// gives a warning and no click.
void click(QWidget &dialog, const char *name)
{
    QWidget *widget = child<QWidget>(dialog, name);
    if (widget)
        QTest::mouseClick(widget, Qt::LeftButton);
}

// Reads the palette through the widget's own foreground role, because a label and a button need
// not draw their caption with the same role.
QColor captionColor(QWidget &dialog, const char *option)
{
    const QWidget *widget = child<QWidget>(dialog, option);
    return widget->palette().color(widget->foregroundRole());
}

QColor backgroundOf(QWidget &dialog, const char *name)
{
    const QWidget *widget = child<QWidget>(dialog, name);
    return widget->palette().color(widget->backgroundRole());
}

// Types into a hexadecimal box after putting the caret at its end.
void typeInto(QLineEdit *edit, const QString &keys)
{
    edit->setFocus();
    // Passing false drops a selection instead of extending it, so the keys are added to the text
    // already there rather than replacing it.
    edit->end(false);
    QTest::keyClicks(edit, keys);
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row,
// with init and cleanup around every row, so rows cannot influence one another.
class TestColorsDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layout();
    void tabOrder();
    void loadsPageColors_data();
    void loadsPageColors();
    void freshOnEachOpening();
    void scrollBarsRecolour();
    void typingInBoxes();
    void invalidBoxText_data();
    void invalidBoxText();
    void optionButtonMovesBarsOnly();
    void setupWithoutTag_data();
    void setupWithoutTag();
    void setupWritesTagReadBackByNextOpening();
    void setupKeepsAlink();
    void cursor_data();
    void cursor();
    void defaultColors();
    void presetColors();
    void presetColorsCancelled();
    void closingLeavesText_data();
    void closingLeavesText();

private:
    // Box 1 belongs to workspace slot 1, whose changeState the tests compare after the dialog has
    // closed.
    EditorBox &page() { return *window_->editor(1); }
    // Opens the dialog from the menu and runs steps on it while it is modal; a dialog the
    // steps leave open is cancelled.
    void openColors(const Steps &steps);

    // Owns the window and the scripted platform; the two raw pointers below point into it and are
    // valid from init to cleanup.
    std::unique_ptr<WindowFixture> fixture_;
    ScriptedPlatform *platform_ = nullptr;
    MainWindow *window_ = nullptr;
};

void TestColorsDialog::init()
{
    fixture_ = std::make_unique<WindowFixture>();
    // A failure here makes Qt Test skip the test function, so no test runs with the pointers below
    // unset.
    QVERIFY(fixture_->open());
    platform_ = &fixture_->platform;
    window_ = fixture_->window.get();
}

void TestColorsDialog::cleanup()
{
    fixture_.reset();
}

// trigger() does not return while the modal dialog runs, so the steps are handed to a timer that
// fires inside the dialog's own event loop. A failed check in the steps returns from the steps
// alone; the dialog is then still visible and is rejected, which lets trigger() return.
void TestColorsDialog::openColors(const Steps &steps)
{
    // A timer of this scope, so it can never fire in a later test when no dialog opens.
    bool opened = false;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [&] {
        // Without a Colors dialog as the active modal widget, opened stays false and the check
        // after trigger() reports it.
        auto *dialog = qobject_cast<ColorsDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        opened = true;
        steps(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    // Must be started before trigger(), which would otherwise block with nothing to run the steps
    // or close the dialog.
    timer.start(0);
    QAction *action = window_->findChild<QAction *>(QStringLiteral("mnucolor"));
    QVERIFY(action);
    action->trigger();
    QVERIFY2(opened, "the Colors dialog did not open modally");
    QVERIFY(!QApplication::activeModalWidget());
}

// Opened on an empty page, so the boxes, bars and checked option are those of the default colours
// with Text selected.
void TestColorsDialog::layout()
{
    openColors([this](ColorsDialog &d) {
        QCOMPARE(d.objectName(), QStringLiteral("Form5"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Colors"));
        QVERIFY(d.isModal());
        QCOMPARE(d.parentWidget(), window_);
        // Placed by its layout, not centred: the inner area at 90, 4695 twips.
        QCOMPARE(d.geometry(), QRect(6, 313, 264, 160));
        // Equal minimum and maximum sizes mean the user cannot resize the dialog.
        QCOMPARE(d.minimumSize(), d.maximumSize());
        QCOMPARE(d.palette().color(QPalette::Window), Grey);
        QVERIFY(d.font().bold());

        // Positions and sizes are in twips. A null caption skips the text comparison; the
        // ampersands are part of the expected text because text() returns the mnemonic marker too.
        struct Row
        {
            const char *name, *caption;
            int left, top, width, height;
        };
        // geometry() is relative to the parent, so the Option rows are measured from the corner of
        // Picture2 and the others from the dialog's.
        const Row rows[] = {
            {"Picture2", nullptr, 0, 0, 2415, 1215},
            {"Option1", "Sp&ecial Color", 600, 0, 1455, 375},
            {"Option2", "&Text", 120, 360, 735, 375},
            {"Option3", "&Visited Link", 960, 360, 1335, 375},
            {"Option4", "&Link", 120, 720, 735, 375},
            {"Option5", "&Background", 960, 720, 1335, 375},
            {"cmdClose", "&Setup", 2520, 120, 615, 255},
            {"Command2", "&Cursor", 3240, 120, 615, 255},
            {"Command4", "Preset Colors", 2520, 480, 1335, 255},
            {"Command1", "&Default", 2535, 840, 615, 255},
            {"Command3", "Cancel", 3240, 840, 615, 255},
            {"lblRed", "&Red", 120, 1320, 735, 255},
            {"hsbRed", nullptr, 720, 1320, 2535, 240},
            {"Text1", "0", 3360, 1320, 495, 285},
            {"lblGreen", "&Green", 120, 1680, 735, 255},
            {"hsbGreen", nullptr, 720, 1680, 2535, 240},
            {"Text2", "0", 3360, 1680, 495, 285},
            {"lblBlue", "&Blue", 120, 2040, 735, 255},
            {"hsbBlue", nullptr, 720, 2040, 2535, 240},
            {"Text3", "0", 3360, 2040, 495, 285},
        };
        // Fifteen twips make a pixel, and adding 7 before the integer division rounds to the
        // nearest one: 2415 gives 2422 / 15 = 161.
        const auto twips = [](int t) { return (t + 7) / 15; };
        for (const Row &row : rows) {
            QWidget *widget = child<QWidget>(d, row.name);
            QVERIFY(widget);
            QCOMPARE(widget->geometry(),
                     QRect(twips(row.left), twips(row.top), twips(row.width), twips(row.height)));
            QVERIFY(widget->font().bold());
            if (!row.caption)
                continue;
            QString caption;
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                caption = button->text();
            else if (auto *label = qobject_cast<QLabel *>(widget))
                caption = label->text();
            else if (auto *edit = qobject_cast<QLineEdit *>(widget))
                caption = edit->text();
            QCOMPARE(caption, QString::fromLatin1(row.caption));
        }
        // The Option rows above hold only with this parent. Sharing it also makes the radio
        // buttons exclude one another.
        for (const char *option : {"Option1", "Option2", "Option3", "Option4", "Option5"})
            QCOMPARE(child<QWidget>(d, option)->parentWidget(), child<QWidget>(d, "Picture2"));
        QCOMPARE(backgroundOf(d, "Picture2"), QColor(Qt::white));
        QVERIFY(child<QRadioButton>(d, "Option2")->isChecked());
        // Red, green and blue, deep enough to read on the grey.
        QCOMPARE(captionColor(d, "lblRed"), QColor(176, 0, 0));
        QCOMPARE(captionColor(d, "lblGreen"), QColor(0, 100, 0));
        QCOMPARE(captionColor(d, "lblBlue"), QColor(0, 0, 255));
        // Push buttons in a QDialog are autoDefault unless told otherwise, and Enter pressed in a
        // hexadecimal box would then click one of them.
        for (QPushButton *button : d.findChildren<QPushButton *>())
            QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->text()));
        // The steps of 1 and 35 are what scrollBarsRecolour counts on for its arrow and page keys.
        for (int c = 0; c < 3; ++c) {
            QScrollBar *b = bar(d, c);
            QCOMPARE(b->orientation(), Qt::Horizontal);
            QCOMPARE(b->minimum(), 0);
            QCOMPARE(b->maximum(), 255);
            QCOMPARE(b->singleStep(), 1);
            QCOMPARE(b->pageStep(), 35);
            QCOMPARE(b->value(), 0);
        }
    });
}

void TestColorsDialog::tabOrder()
{
    openColors([](ColorsDialog &d) {
        QStringList visited{d.focusWidget() ? d.focusWidget()->objectName() : QString()};
        // There are 17 stops, so 17 Tabs lead through them and back to hsbRed; with the starting
        // widget the list has 18 names.
        for (int i = 0; i < 17; ++i) {
            QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
            visited << d.focusWidget()->objectName();
        }
        const QStringList expected = {"hsbRed",   "hsbGreen", "hsbBlue", "cmdClose", "Command2",
                                      "Command1", "Command3", "Option5", "Text1",    "Text2",
                                      "Text3",    "Option2",  "Option4", "Option3",  "Option1",
                                      "Picture2", "Command4", "hsbRed"};
        QCOMPARE(visited, expected);
    });
}

void TestColorsDialog::loadsPageColors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<ColorValue>>("colors"); // background, text, link, visited, special
    QTest::addColumn<bool>("optionsTakeBackground");
    QTest::addColumn<QList<int>>("bars");
    QTest::addColumn<QStringList>("boxes");

    // In the order of allColors. ColorValue keeps red in the lowest byte, so "#ff8000" on a page
    // is expected as 0x0080FF further down.
    const QList<ColorValue> defaults = {PageColor::White, PageColor::Black, PageColor::Magenta,
                                        PageColor::Purple, PageColor::Blue};
    QTest::newRow("empty page: defaults")
        << "" << defaults << false << QList{0, 0, 0} << QStringList{"0", "0", "0"};
    // The TEXT= here stands outside a BODY tag and must not be taken for the text colour.
    QTest::newRow("page without a BODY tag: defaults")
        << "<HTML><HEAD></HEAD><P>TEXT=\"#FF0000\"</P>" << defaults << false << QList{0, 0, 0}
        << QStringList{"0", "0", "0"};
    QTest::newRow("grey background reaches the option buttons")
        << R"(<BODY BGCOLOR="#C0C0C0">)"
        << QList{ColorValue(0xC0C0C0), PageColor::Black, PageColor::Magenta, PageColor::Purple,
                 PageColor::Blue}
        << true << QList{0, 0, 0} << QStringList{"0", "0", "0"};
    // LINK is not read from VLINK; the bars show the text colour.
    QTest::newRow("text and visited link read, link by its own name")
        << "<html><body text=\"#ff8000\" vlink=\"#00FF00\">"
        << QList{PageColor::White, ColorValue(0x0080FF), PageColor::Magenta, ColorValue(0x00FF00),
                 PageColor::Blue}
        << false << QList{255, 128, 0} << QStringList{"FF", "80", "0"};
}

void TestColorsDialog::loadsPageColors()
{
    QFETCH(QString, text);
    QFETCH(QList<ColorValue>, colors);
    QFETCH(bool, optionsTakeBackground);
    QFETCH(QList<int>, bars);
    QFETCH(QStringList, boxes);
    // Loaded before the dialog opens, because the dialog takes its colours from the page on
    // opening.
    page().loadText(text);
    // The application's window colour, not the dialog's grey: the option buttons show it in the
    // rows where the page sets no background.
    const QColor standard = QApplication::palette().color(QPalette::Window);
    openColors([&](ColorsDialog &d) {
        QCOMPARE(allColors(d), colors);
        QCOMPARE(backgroundOf(d, "Picture2"), toQColor(colors[0]));
        QCOMPARE(captionColor(d, "Option2"), toQColor(colors[1]));
        QCOMPARE(captionColor(d, "Option4"), toQColor(colors[2]));
        QCOMPARE(captionColor(d, "Option3"), toQColor(colors[3]));
        QCOMPARE(captionColor(d, "Option1"), toQColor(colors[4]));
        const QColor options = optionsTakeBackground ? toQColor(colors[0]) : standard;
        for (const char *option : {"Option1", "Option2", "Option3", "Option4", "Option5"}) {
            QCOMPARE(backgroundOf(d, option), options);
            // As painted: the corner away from the caption and the round button.
            QWidget *widget = child<QWidget>(d, option);
            QCOMPARE(widget->grab().toImage().pixelColor(widget->width() - 2, 1), options);
        }
        QCOMPARE(barValues(d), bars);
        QCOMPARE(boxTexts(d), boxes);
    });
    // openColors has cancelled the dialog by now, so opening and cancelling must leave the page as
    // loaded.
    QCOMPARE(page().text(), text);
}

// The first opening turns the link from magenta to white by moving green to 255 and is then
// cancelled; the second must show neither that colour nor the Link selection.
void TestColorsDialog::freshOnEachOpening()
{
    openColors([](ColorsDialog &d) {
        click(d, "Option4");
        QTest::keyClick(bar(d, 1), Qt::Key_End);
        QCOMPARE(d.itemColor(Item::Link), ColorValue(0xFFFFFF));
    });
    openColors([](ColorsDialog &d) {
        QCOMPARE(d.selectedItem(), Item::Text);
        QCOMPARE(d.itemColor(Item::Link), PageColor::Magenta);
        QCOMPARE(barValues(d), (QList{0, 0, 0}));
        QCOMPARE(boxTexts(d), (QStringList{"0", "0", "0"}));
    });
}

// Keys move the red bar, and each move must reach the box, the preview caption and the item's
// colour.
void TestColorsDialog::scrollBarsRecolour()
{
    page().loadText(R"(<BODY BGCOLOR="#C0C0C0" TEXT="#000000">)");
    openColors([](ColorsDialog &d) {
        QScrollBar *red = bar(d, 0);
        red->setFocus();
        QTest::keyClick(red, Qt::Key_Right);
        QCOMPARE(red->value(), 1);
        QCOMPARE(box(d, 0)->text(), QStringLiteral("1"));
        // 1 plus the page step of 35 is 36, which the box shows as hexadecimal 24.
        QTest::keyClick(red, Qt::Key_PageDown);
        QCOMPARE(red->value(), 36);
        QCOMPARE(box(d, 0)->text(), QStringLiteral("24"));
        // Left goes from 36 to 35 and Page Up from 35 to exactly 0.
        QTest::keyClick(red, Qt::Key_Left);
        QTest::keyClick(red, Qt::Key_PageUp);
        QCOMPARE(red->value(), 0);
        QTest::keyClick(red, Qt::Key_End);
        QCOMPARE(red->value(), 255);
        QCOMPARE(box(d, 0)->text(), QStringLiteral("FF"));
        QCOMPARE(captionColor(d, "Option2"), QColor(255, 0, 0));
        QCOMPARE(d.itemColor(Item::Text), ColorValue(0xFF));
        click(d, "cmdClose");
    });
    // TEXT is rewritten where it stands, while the missing link attributes are put in before the
    // existing ones, in lower case and with a space before the equals sign.
    QCOMPARE(page().text(),
             QStringLiteral(
                 R"(<BODY vlink ="#800080" link ="#FF00FF" BGCOLOR="#C0C0C0" TEXT="#FF0000">)"));
}

void TestColorsDialog::typingInBoxes()
{
    openColors([](ColorsDialog &d) {
        QLineEdit *blue = box(d, 2);
        blue->setFocus();
        // With the "0" selected, the 8 replaces it.
        blue->selectAll();
        QTest::keyClick(blue, Qt::Key_8);
        QCOMPARE(bar(d, 2)->value(), 8);
        QCOMPARE(d.itemColor(Item::Text), ColorValue::fromRgb(0, 0, 8));
        // The second digit must land behind the 8, so the update made after the first key has to
        // leave the caret at the end: "8" gives 8, then "80" gives 128.
        QTest::keyClick(blue, Qt::Key_0);
        QCOMPARE(blue->text(), QStringLiteral("80"));
        QCOMPARE(bar(d, 2)->value(), 128);
        QCOMPARE(captionColor(d, "Option2"), QColor(0, 0, 128));

        // "0" followed by f reads as 15 and is shown in the component form.
        typeInto(box(d, 0), QStringLiteral("f"));
        QCOMPARE(box(d, 0)->text(), QStringLiteral("F"));
        QCOMPARE(bar(d, 0)->value(), 15);
        QCOMPARE(d.itemColor(Item::Text), ColorValue::fromRgb(15, 0, 128));
    });
}

void TestColorsDialog::invalidBoxText_data()
{
    // Typed when the box shows 12 with the caret at its end, after selecting all if clear.
    QTest::addColumn<bool>("clear");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("emptied") << true << ""
                             << "";
    QTest::newRow("not hexadecimal") << false << "g"
                                     << "12g";
    // 12 followed by 3 reads as hexadecimal 123, which is 291 and above the bar's maximum of 255.
    QTest::newRow("above FF") << false << "3"
                              << "123";
}

void TestColorsDialog::invalidBoxText()
{
    QFETCH(bool, clear);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    openColors([&](ColorsDialog &d) {
        d.activateWindow();
        // Activation may arrive later, and QApplication::focusWidget(), compared below, is null
        // while no window of the application is active.
        QTRY_COMPARE(QApplication::activeWindow(), &d);
        QLineEdit *green = box(d, 1);
        green->setFocus();
        green->selectAll();
        QTest::keyClicks(green, QStringLiteral("12"));
        // A valid value first: 0x12 differs from the initial 0, so the checks below can tell a bar
        // that stayed put from one that was reset.
        QCOMPARE(bar(d, 1)->value(), 0x12);
        if (clear) {
            green->selectAll();
            QTest::keyClick(green, Qt::Key_Backspace);
        }
        QTest::keyClicks(green, typed);
        // Left as typed; the bar and the colour do not move.
        QCOMPARE(green->text(), shown);
        QCOMPARE(bar(d, 1)->value(), 0x12);
        QCOMPARE(d.itemColor(Item::Text), ColorValue::fromRgb(0, 0x12, 0));
        // Leaving the box shows the bar's value again.
        QTest::keyClick(green, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box(d, 2));
        QCOMPARE(green->text(), QStringLiteral("12"));
        QCOMPARE(bar(d, 1)->value(), 0x12);
        QCOMPARE(d.itemColor(Item::Text), ColorValue::fromRgb(0, 0x12, 0));
    });
}

// Choosing another item sets the bars to its colour. Those moves must not count as edits: going
// from 0, 0, 128 to 255, 0, 255 may not recolour an item on the way, which the comparison with
// before checks.
void TestColorsDialog::optionButtonMovesBarsOnly()
{
    page().loadText(R"(<BODY BGCOLOR="#C0C0C0" TEXT="#000080">)");
    openColors([](ColorsDialog &d) {
        const QList<ColorValue> before = allColors(d);
        QCOMPARE(barValues(d), (QList{0, 0, 128}));
        click(d, "Option4");
        QCOMPARE(d.selectedItem(), Item::Link);
        QCOMPARE(barValues(d), (QList{255, 0, 255}));
        QCOMPARE(boxTexts(d), (QStringList{"FF", "0", "FF"}));
        click(d, "Option5");
        QCOMPARE(barValues(d), (QList{192, 192, 192}));
        click(d, "Option3");
        QCOMPARE(barValues(d), (QList{128, 0, 128}));
        QCOMPARE(allColors(d), before);
    });
}

void TestColorsDialog::setupWithoutTag_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caret");
    // What Setup writes when there is no BODY tag: a whole element with the default colours, where
    // ALINK gets the same value as VLINK.
    const QString element = R"(<BODY BGCOLOR="#FFFFFF" TEXT="#000000" LINK="#FF00FF" )"
                            R"(VLINK="#800080" ALINK="#800080"></BODY>)";
    const QString head = "<HTML><HEAD><TITLE>t</TITLE></HEAD>";
    QTest::newRow("empty page") << "" << element << int(element.size());
    // The element goes directly behind </HEAD>, before the line break, and the caret ends up
    // behind the element.
    QTest::newRow("after the HEAD element")
        << head + "\n</HTML>" << head + element + "\n</HTML>" << int(head.size() + element.size());
    QTest::newRow("no </HEAD: at the beginning")
        << "<P>Hello</P>" << element + "<P>Hello</P>" << int(element.size());
}

void TestColorsDialog::setupWithoutTag()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, caret);
    page().loadText(before);
    // The caret starts at the end of the text, away from the expected place, so a caret that
    // simply stayed there would fail in each row.
    page().setSelection(int(before.size()), 0);
    // Set after loading, so that Changed below can come from Setup alone.
    window_->workspace().slot(1).changeState = ChangeState::Saved;
    openColors([](ColorsDialog &d) { click(d, "cmdClose"); });
    QCOMPARE(page().text(), after);
    QCOMPARE(page().selectionStart(), caret);
    QCOMPARE(page().selectionLength(), 0);
    QCOMPARE(window_->workspace().slot(1).changeState, ChangeState::Changed);
}

// Proves that the dialog can read its own output, including the space it writes before each equals
// sign.
void TestColorsDialog::setupWritesTagReadBackByNextOpening()
{
    page().loadText(R"(<BODY BGCOLOR="#C0C0C0">Hi</BODY>)");
    openColors([](ColorsDialog &d) { click(d, "cmdClose"); });
    const QString written =
        R"(<BODY vlink ="#800080" link ="#FF00FF" text ="#000000" BGCOLOR="#C0C0C0">Hi</BODY>)";
    QCOMPARE(page().text(), written);

    // The next opening reads each colour from its own attribute, and a change of one colour
    // rewrites that attribute alone.
    openColors([](ColorsDialog &d) {
        // The special colour has no attribute in the written tag, so it comes back as its default
        // blue.
        QCOMPARE(allColors(d), (QList{ColorValue(0xC0C0C0), PageColor::Black, PageColor::Magenta,
                                      PageColor::Purple, PageColor::Blue}));
        click(d, "Option4");
        QLineEdit *green = box(d, 1);
        green->setFocus();
        green->selectAll();
        QTest::keyClicks(green, QStringLiteral("80"));
        click(d, "cmdClose");
    });
    // "#FF00FF" occurs once in the written text, so the replacement stands for the link attribute
    // alone.
    QCOMPARE(page().text(),
             QString(written).replace(QStringLiteral("#FF00FF"), QStringLiteral("#FF80FF")));
}

void TestColorsDialog::setupKeepsAlink()
{
    const QString tag = R"(<BODY BGCOLOR="#FFFFFF" TEXT="#000000" LINK="#0000FF" )"
                        R"(VLINK="#800080" ALINK="#FF0000">)";
    page().loadText(tag);
    openColors([](ColorsDialog &d) {
        QCOMPARE(d.itemColor(Item::Link), ColorValue(0xFF0000));
        // Default changes just the link here, from blue to magenta, as the page's other three
        // colours equal the defaults already.
        click(d, "Command1");
        click(d, "Option1");
        // Gives the special colour a value unlike its default; neither it nor the visited link may
        // end up in the page's ALINK.
        QTest::keyClick(bar(d, 1), Qt::Key_End);
        click(d, "cmdClose");
    });
    QCOMPARE(page().text(), QString(tag).replace(QStringLiteral("LINK=\"#0000FF\""),
                                                 QStringLiteral("LINK=\"#FF00FF\"")));
    // "<BODY " takes 6 characters, "BGCOLOR=" 8, the quote and # 2 and the digits 6, which makes
    // 22.
    QCOMPARE(page().selectionStart(), 22); // after the background's digits, written last
}

void TestColorsDialog::cursor_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caret");
    // The opening tag has 22 characters, so the caret is at 4 + 22 = 26 without a selection; with
    // one, Hello adds 5 and the closing tag 7, giving 38.
    QTest::newRow("selection wrapped")
        << 4 << 5 << "Say <FONT COLOR=\"#0000FF\">Hello</FONT> now" << 38;
    QTest::newRow("no selection: opening tag only")
        << 4 << 0 << "Say <FONT COLOR=\"#0000FF\">Hello now" << 26;
}

void TestColorsDialog::cursor()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, after);
    QFETCH(int, caret);
    page().loadText(QStringLiteral("Say Hello now"));
    page().setSelection(start, length);
    window_->workspace().slot(1).changeState = ChangeState::Saved;
    // Text is the selected item and is black, yet the tag carries #0000FF: Cursor writes the
    // special colour, here its default blue.
    openColors([](ColorsDialog &d) { click(d, "Command2"); });
    QCOMPARE(page().text(), after);
    QCOMPARE(page().selectionStart(), caret);
    QCOMPARE(page().selectionLength(), 0);
    QCOMPARE(window_->workspace().slot(1).changeState, ChangeState::Changed);
}

void TestColorsDialog::defaultColors()
{
    page().loadText(R"(<BODY BGCOLOR="#C0C0C0" TEXT="#FF0000" LINK="#00FF00">)");
    openColors([](ColorsDialog &d) {
        click(d, "Option1");
        // The page has no attribute for the special colour, so it is moved off its default by
        // hand; otherwise its reset would go unnoticed.
        QTest::keyClick(bar(d, 0), Qt::Key_End);
        // Selecting Text, which is red on this page, lets the bars show whether they follow the
        // reset to black.
        click(d, "Option2");
        click(d, "Command1");
        QCOMPARE(allColors(d), (QList{PageColor::White, PageColor::Black, PageColor::Magenta,
                                      PageColor::Purple, PageColor::Blue}));
        QCOMPARE(backgroundOf(d, "Picture2"), QColor(Qt::white));
        // The preview turns white, but the option buttons stay in the page's grey.
        QCOMPARE(backgroundOf(d, "Option4"), Grey);
        QCOMPARE(barValues(d), (QList{0, 0, 0}));
        QCOMPARE(boxTexts(d), (QStringList{"0", "0", "0"}));
    });
}

void TestColorsDialog::presetColors()
{
    const QColor chosen(0, 128, 255);
    // Queued beforehand, because the scripted platform answers the colour request at once while
    // Command4 is being clicked.
    platform_->colorAnswers.enqueue(chosen);
    openColors([&](ColorsDialog &d) {
        click(d, "Option3");
        click(d, "Command4");
        // One request, recorded with red although the selected visited link is purple.
        QCOMPARE(platform_->colorRequests, QList{QColor(255, 0, 0)});
        QCOMPARE(d.itemColor(Item::VisitedLink), fromQColor(chosen));
        QCOMPARE(captionColor(d, "Option3"), chosen);
        QCOMPARE(barValues(d), (QList{0, 128, 255}));
        QCOMPARE(boxTexts(d), (QStringList{"0", "80", "FF"}));
    });
    // Kept after the dialog has gone; the menu bar, the tab bar and the editor boxes keep
    // their own colours.
    QCOMPARE(window_->palette().color(QPalette::Window), chosen);
    QCOMPARE(window_->centralWidget()->palette().color(QPalette::Window), chosen);
    const QColor platformWindow = QApplication::palette().color(QPalette::Window);
    for (const char *name : {"Picture1", "Text1"})
        QCOMPARE(window_->findChild<QWidget *>(name)->palette().color(QPalette::Window),
                 platformWindow);
    QCOMPARE(window_->menuBar()->palette().color(QPalette::Window), platformWindow);
}

void TestColorsDialog::presetColorsCancelled()
{
    const QColor windowBefore = window_->palette().color(QPalette::Window);
    // An empty answer stands for a cancelled colour choice.
    platform_->colorAnswers.enqueue(std::nullopt);
    openColors([&](ColorsDialog &d) {
        click(d, "Option4");
        const QList<ColorValue> before = allColors(d);
        click(d, "Command4");
        QCOMPARE(platform_->colorRequests.size(), 1);
        QCOMPARE(allColors(d), before);
        QCOMPARE(d.selectedItem(), Item::Link);
        QCOMPARE(barValues(d), (QList{255, 0, 255}));
        // Cancelling the colour choice must not close the Colors dialog along with it.
        QVERIFY(d.isVisible());
    });
    QCOMPARE(window_->palette().color(QPalette::Window), windowBefore);
}

void TestColorsDialog::closingLeavesText_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Cancel button") << "cancel";
    QTest::newRow("Esc key") << "escape";
    QTest::newRow("system menu close") << "close";
}

void TestColorsDialog::closingLeavesText()
{
    QFETCH(QString, way);
    const QString text = R"(<BODY TEXT="#000000">Hello)";
    page().loadText(text);
    // Selects Hello: the tag before it is 21 characters long.
    page().setSelection(21, 5);
    window_->workspace().slot(1).changeState = ChangeState::Saved;
    bool closed = false;
    openColors([&](ColorsDialog &d) {
        // Changes a colour first, so that closing has something to discard.
        QTest::keyClick(bar(d, 0), Qt::Key_End);
        if (way == u"cancel")
            click(d, "Command3");
        else if (way == u"escape")
            QTest::keyClick(bar(d, 0), Qt::Key_Escape);
        else
            d.close();
        // Recorded inside the steps, because openColors rejects a dialog left open and would hide
        // that this way of closing had failed.
        closed = !d.isVisible();
    });
    QVERIFY(closed);
    QCOMPARE(page().text(), text);
    QCOMPARE(page().selectionStart(), 21);
    QCOMPARE(page().selectionLength(), 5);
    QCOMPARE(window_->workspace().slot(1).changeState, ChangeState::Saved);
}

// Supplies main() with a QApplication; the moc include after it is needed because the Q_OBJECT
// class is defined in a source file.
QTEST_MAIN(TestColorsDialog)
#include "tst_colors_dialog.moc"
