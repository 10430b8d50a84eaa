/*
 * Drives a main window through WindowFixture and checks the three editor boxes behind the tab
 * strip: which one is shown, what its slot keeps, and how sizes, title and colours follow. A test
 * that needs the window builds its own fixture and calls open() before touching it, so a slot
 * changed in one test does not start the next one changed. Tabs are reached in two ways:
 * pressTab() takes pixels and goes through the mouse, while SwitchSlot() takes a position in twips
 * directly. The rules for the settings directory, the file title and the dialog position are
 * called as free functions, without a window. The application palette is shared by the whole
 * process, so the test that changes it puts it back.
 */
#include "core/centre_dialog.h"
#include "files/settings_directory.h"
#include "window_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScrollBar>

// Qt Test finds the tests through the private slots. A slot ending in _data fills a table first,
// and the slot without that ending then runs once for each row.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void startsWithSlotOneEmptyAndUntitled();
    void tabHitRanges_data();
    void tabHitRanges();
    void pressOutsideTheStripChangesNothing();
    void titleFollowsTheActiveSlot();
    void switchKeepsEachSlotAsItWas();
    void typingMarksOnlyItsOwnSlot();
    void typingAfterASwitchGoesToTheShownSlot();
    void resizeSizesEveryBoxHiddenOnesIncluded();
    void tinyWindowGivesEmptyBoxesNotNegativeOnes();
    void settingsDirectoryRule_data();
    void settingsDirectoryRule();
    void fileTitleOf_data();
    void fileTitleOf();
    void centreDialog_data();
    void centreDialog();
    void helpPathIsTheProgramDirectory();
    void aThemeChangeReachesEveryBoxButNotTheWindowsColour();
};

void TestMainWindow::startsWithSlotOneEmptyAndUntitled()
{
    WindowFixture f;
    QVERIFY(f.open());
    QCOMPARE(f.window->objectName(), QString("Form1"));
    QCOMPARE(f.window->windowTitle(), QString("Untitled - Quillmark"));
    QCOMPARE(f.window->centralWidget()->size(), QSize(471, 314));
    QVERIFY(f.box(1).isVisible());
    QVERIFY(!f.box(2).isVisible());
    QVERIFY(!f.box(3).isVisible());
    QVERIFY(f.box(1).hasFocus());
    QCOMPARE(f.visibleStripPicture()->objectName(), QString("Picture4"));
    QCOMPARE(f.workspace().SlotOfActive(), 1);
    // The box is the central area less 2 px in width and 34 px in height: 471 - 2 = 469 and 314 -
    // 34 = 280. The bar below takes the 34 px and the full width.
    QCOMPARE(f.box(1).geometry(), QRect(1, 1, 469, 280));
    auto *bar = f.window->findChild<QWidget *>("Picture1");
    QCOMPARE(bar->geometry(), QRect(0, 280, 471, 34));
    QCOMPARE(f.visibleStripPicture()->geometry(), QRect(0, 0, 360, 33));
    // Lines wrap at the width of the shown box; a hidden one lays out once it is shown.
    QVERIFY(f.box(1).wrapsAtWidth());
    for (int n = 1; n <= 3; ++n) {
        QCOMPARE(f.box(n).horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(f.box(n).frameShape(), QFrame::NoFrame);
        QCOMPARE(f.workspace().slot(n).changeState, ChangeState::Empty);
    }
}

void TestMainWindow::tabHitRanges_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("expected");
    // x in pixels; 15 twips each, so 123 px is 1845 twips, 230 px 3450, 341 px 5115.
    QTest::newRow("left edge") << 2 << 0 << int(Qt::LeftButton) << 1;
    // The end of a range belongs to its tab: 123 * 15 = 1845 still hits First, while 124 * 15 =
    // 1860 is already Second.
    QTest::newRow("last pixel of First, 1845") << 2 << 123 << int(Qt::LeftButton) << 1;
    QTest::newRow("first pixel of Second") << 1 << 124 << int(Qt::LeftButton) << 2;
    QTest::newRow("last pixel of Second, 3450") << 1 << 230 << int(Qt::LeftButton) << 2;
    QTest::newRow("first pixel of Third") << 1 << 231 << int(Qt::LeftButton) << 3;
    QTest::newRow("last pixel of Third, 5100") << 1 << 340 << int(Qt::LeftButton) << 3;
    // Starting from Second makes a wrong hit visible: if 341 px still counted as Third, the active
    // slot would move from 2 to 3.
    QTest::newRow("5115 is no tab") << 2 << 341 << int(Qt::LeftButton) << 2;
    QTest::newRow("right end of the picture") << 3 << 359 << int(Qt::LeftButton) << 3;
    QTest::newRow("right button switches too") << 1 << 200 << int(Qt::RightButton) << 2;
    QTest::newRow("middle button switches too") << 1 << 300 << int(Qt::MiddleButton) << 3;
    // Pressing the tab that is already active must leave its box shown and its picture in place,
    // not toggle them.
    QTest::newRow("pressing the active tab") << 2 << 150 << int(Qt::LeftButton) << 2;
}

void TestMainWindow::tabHitRanges()
{
    QFETCH(int, from);
    QFETCH(int, x);
    QFETCH(int, button);
    QFETCH(int, expected);
    WindowFixture f;
    QVERIFY(f.open());
    // Picks a position inside the wanted tab: 1700 twips lies in First (up to 1845), 3400 in
    // Second (up to 3450) and 5100 is the last hit of Third.
    f.window->SwitchSlot(from * 1700);
    QCOMPARE(f.workspace().SlotOfActive(), from);

    f.pressTab(x, Qt::MouseButton(button));
    QCOMPARE(f.workspace().SlotOfActive(), expected);
    // The picture names do not follow the slot numbers: slot 1 shows Picture4, slot 2 Picture2 and
    // slot 3 Picture3. The index is the slot number less one.
    const char *pictures[] = {"Picture4", "Picture2", "Picture3"};
    QCOMPARE(f.visibleStripPicture()->objectName(), QString(pictures[expected - 1]));
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(f.box(n).isVisible(), n == expected);
    // Compares addresses, because the active box must be the very widget of that slot and not one
    // with equal contents.
    QCOMPARE(&f.workspace().activeBox(), &f.box(expected));
}

void TestMainWindow::pressOutsideTheStripChangesNothing()
{
    WindowFixture f;
    QVERIFY(f.open());
    auto *bar = f.window->findChild<QWidget *>("Picture1");
    // The strip picture ends at 360 px and the bar at 471, so 420 lands on the bare bar beside the
    // tabs.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(420, 10));
    QCOMPARE(f.workspace().SlotOfActive(), 1);
    // The same rule without the mouse: positions past the last tab are ignored, from the first one
    // beyond it (341 px, 5115 twips) to one far outside.
    f.window->SwitchSlot(5115);
    f.window->SwitchSlot(9999);
    QCOMPARE(f.workspace().SlotOfActive(), 1);
}

void TestMainWindow::titleFollowsTheActiveSlot()
{
    WindowFixture f;
    QVERIFY(f.open());
    // Writing the path straight into the slot stands for an opened file. The title is read only
    // after leaving the slot and coming back, since it is the switch that has to bring it up to
    // date.
    f.workspace().slot(1).filePath = "/web/INDEX.HTM";
    f.pressTab(150);
    QCOMPARE(f.window->windowTitle(), QString("Untitled - Quillmark"));
    f.pressTab(50);
    QCOMPARE(f.window->windowTitle(), QString("INDEX.HTM - Quillmark"));
}

void TestMainWindow::switchKeepsEachSlotAsItWas()
{
    WindowFixture f;
    QVERIFY(f.open());
    // The text has to be much longer than the box: a scroll bar limits its value to its range, and
    // 40 would not hold with a few lines.
    QString longText;
    for (int i = 0; i < 200; ++i)
        longText += QString("line %1\n").arg(i);
    f.box(1).loadText(longText);
    f.box(1).setSelection(700, 5);
    // Scrolling comes after the selection, so that any move of the view towards the selected text
    // is over before the position to be kept is set.
    f.box(1).verticalScrollBar()->setValue(40);
    f.workspace().slot(1).filePath = "/web/a.htm";
    f.workspace().slot(1).changeState = ChangeState::Saved;

    // Goes through Second (150 px, 2250 twips) and Third (300 px, 4500 twips) back to First, so
    // box 1 is hidden and shown again before it is compared.
    f.pressTab(150);
    f.pressTab(300);
    f.pressTab(10);

    QCOMPARE(f.box(1).text(), longText);
    QCOMPARE(f.box(1).selectionStart(), 700);
    QCOMPARE(f.box(1).selectionLength(), 5);
    QCOMPARE(f.box(1).verticalScrollBar()->value(), 40);
    QCOMPARE(f.workspace().slot(1).filePath, QString("/web/a.htm"));
    QCOMPARE(f.workspace().slot(1).changeState, ChangeState::Saved);
}

void TestMainWindow::typingMarksOnlyItsOwnSlot()
{
    WindowFixture f;
    QVERIFY(f.open());
    // The three slots get different expected states, so a change booked on the wrong slot shows:
    // slot 1 would leave Empty, or slot 3 would leave Saved.
    f.workspace().slot(3).changeState = ChangeState::Saved;
    f.pressTab(150);
    f.box(2).setFocus();
    QTest::keyClicks(&f.box(2), "abc");
    QCOMPARE(f.box(2).text(), QString("abc"));
    QCOMPARE(f.workspace().slot(1).changeState, ChangeState::Empty);
    QCOMPARE(f.workspace().slot(2).changeState, ChangeState::Changed);
    QCOMPARE(f.workspace().slot(3).changeState, ChangeState::Saved);
}

void TestMainWindow::typingAfterASwitchGoesToTheShownSlot()
{
    // Keys typed right after pressing a tab, without clicking into the text, land where the
    // focus is: that must be the box now shown, never the hidden one.
    WindowFixture f;
    QVERIFY(f.open());
    // Asks for the focus anew on each call, because the switch just before may have moved it. A
    // failed QVERIFY in here leaves only the lambda; the failure is recorded, but the test goes on
    // to its next line.
    const auto typeIntoFocus = [](const QString &keys) {
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QTest::keyClicks(focused, keys);
    };
    f.pressTab(150);
    typeIntoFocus("two");
    f.pressTab(300);
    typeIntoFocus("three");
    f.pressTab(10);
    typeIntoFocus("one");
    QCOMPARE(f.box(1).text(), QString("one"));
    QCOMPARE(f.box(2).text(), QString("two"));
    QCOMPARE(f.box(3).text(), QString("three"));
    QVERIFY(f.box(1).hasFocus());
    // Tab is typed into the page; the focus stays in the box.
    typeIntoFocus("\t1");
    // The cursor still stands behind "one", so the tab character and the 1 are added there. Had
    // Tab moved the focus instead, the text would lack the tab character.
    QCOMPARE(f.box(1).text(), QString("one\t1"));
    QVERIFY(f.box(1).hasFocus());
}

void TestMainWindow::resizeSizesEveryBoxHiddenOnesIncluded()
{
    WindowFixture f;
    QVERIFY(f.open());
    const int menu = f.window->menuBar()->height();
    // The menu bar takes its height out of the window, so it is added to leave exactly 600 px for
    // the central area.
    f.window->resize(800, 600 + menu);
    // The new size may reach the central widget only once events are handled, so this waits for
    // it. The checks below rely on that and compare just once.
    QTRY_COMPARE(f.window->centralWidget()->size(), QSize(800, 600));
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(f.box(n).geometry(), QRect(1, 1, 798, 566));
    auto *bar = f.window->findChild<QWidget *>("Picture1");
    QCOMPARE(bar->geometry(), QRect(0, 566, 800, 34));
    // The strip picture stays at the left end at its own size.
    QCOMPARE(f.visibleStripPicture()->geometry(), QRect(0, 0, 360, 33));
    // Showing a box that was hidden during the resize must not need another layout: it already has
    // 800 - 2 = 798 by 600 - 34 = 566.
    f.pressTab(300);
    QCOMPARE(f.box(3).geometry(), QRect(1, 1, 798, 566));
}

void TestMainWindow::tinyWindowGivesEmptyBoxesNotNegativeOnes()
{
    WindowFixture f;
    QVERIFY(f.open());
    // The central widget is shrunk directly, past the limits of the window's own layout, and
    // LayoutEditors() is then called by hand. The plain sums would be 1 - 2 = -1 and 20 - 34 =
    // -14, and both must stop at 0.
    f.window->centralWidget()->resize(1, 20);
    f.window->LayoutEditors();
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(f.box(n).size(), QSize(0, 0));
}

void TestMainWindow::settingsDirectoryRule_data()
{
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("expected");
    // The system directory wins when it lies inside the windows directory. The result ends with
    // one separator, whether or not the input had it.
    QTest::newRow("system inside windows") << "/home/u/.config"
                                           << "/home/u/.config/quillmark"
                                           << "/home/u/.config/quillmark/";
    QTest::newRow("separators already there") << "/home/u/.config/"
                                              << "/home/u/.config/quillmark/"
                                              << "/home/u/.config/quillmark/";
    // A system directory outside the windows directory is passed over, and the windows directory
    // is used instead.
    QTest::newRow("system elsewhere: windows directory") << "/home/u/.config"
                                                         << "/srv/shared/quillmark"
                                                         << "/home/u/.config/";
    QTest::newRow("same directory") << "/etc"
                                    << "/etc"
                                    << "/etc/";
}

void TestMainWindow::settingsDirectoryRule()
{
    QFETCH(QString, windows);
    QFETCH(QString, system);
    QFETCH(QString, expected);
    QCOMPARE(SettingsDirectoryFor(windows, system), expected);
}

void TestMainWindow::fileTitleOf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("full path") << "/web/INDEX.HTM"
                               << "INDEX.HTM";
    QTest::newRow("no directory") << "INDEX.HTM"
                                  << "INDEX.HTM";
    QTest::newRow("spaces kept") << "/my pages/a b.htm"
                                 << "a b.htm";
    // Nothing follows the last separator, so the title is empty. The window title is then " -
    // Quillmark" and not "Untitled", which an empty path gives.
    QTest::newRow("ends with separator") << "/web/"
                                         << "";
}

void TestMainWindow::fileTitleOf()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(FileTitleOf(path), title);
    QCOMPARE(TitleFor(path), title + " - Quillmark");
}

void TestMainWindow::centreDialog_data()
{
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<QPoint>("expected");
    // Screen 1024 x 768: the dialog's middle at 512 across and 326 down (42.5 %).
    QTest::newRow("ordinary dialog") << QSize(200, 100) << QPoint(412, 276);
    // The middle would put the top edge at 326 - 350 = -24, so it is held at 0 and the title bar
    // stays within reach. That starts at heights above 85 %, twice the 42.5 %.
    QTest::newRow("taller than 85 % of the screen") << QSize(200, 700) << QPoint(412, 0);
    // Only the top edge is held at 0. Across, the sum stands as it is: 512 - 600 = -88, so both
    // sides stick out equally.
    QTest::newRow("wider than the screen") << QSize(1200, 100) << QPoint(-88, 276);
}

void TestMainWindow::centreDialog()
{
    QFETCH(QSize, dialog);
    QFETCH(QPoint, expected);
    QDialog d;
    d.resize(dialog);
    // The screen size is passed in, so the expected positions do not depend on the screen the test
    // runs on.
    CentreDialog(d, QSize(1024, 768));
    QCOMPARE(d.pos(), expected);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestMainWindow::helpPathIsTheProgramDirectory()
{
    WindowFixture f;
    // Set before open(), so the start already finds it. The space in the name must come through
    // unchanged in the help path.
    f.platform.programDir = "/opt/quill mark";
    QVERIFY(f.open());
    QCOMPARE(f.workspace().HelpFilePath, QString("/opt/quill mark/quillmrk.hlp"));
    QCOMPARE(f.workspace().SettingsDirectory, f.home.path() + "/quillmark/");
}

void TestMainWindow::aThemeChangeReachesEveryBoxButNotTheWindowsColour()
{
    WindowFixture f;
    QVERIFY(f.open());
    // Preset Colors gives the window a background of its own.
    QPalette windowColour = f.window->palette();
    windowColour.setColor(QPalette::Window, Qt::magenta);
    f.window->setPalette(windowColour);
    const QPalette light = QApplication::palette();
    // Puts the palette back on every way out, also when a failed comparison returns early.
    // Otherwise the dark colours would stay for the tests that follow in this process.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(light); });
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x2B2B2B));
    dark.setColor(QPalette::Base, QColor(0x1E1E1E));
    dark.setColor(QPalette::Text, QColor(0xD4D4D4));
    dark.setColor(QPalette::Highlight, QColor(0x3D6BA8));
    QApplication::setPalette(dark);
    for (int n = 1; n <= 3; ++n) {
        // Waits for the first colour only; once the new palette has reached the box, its other
        // colours are there as well.
        QTRY_COMPARE(f.box(n).palette().color(QPalette::Base), QColor(0x1E1E1E));
        QCOMPARE(f.box(n).palette().color(QPalette::Text), QColor(0xD4D4D4));
        QCOMPARE(f.box(n).palette().color(QPalette::Window), QColor(0x2B2B2B));
        // A selection shows as the theme shows it, also while a dialog has the focus.
        QCOMPARE(f.box(n).palette().color(QPalette::Inactive, QPalette::Highlight),
                 QColor(0x3D6BA8));
    }
    // A child normally inherits a colour set on its window. The menu bar must show the theme's
    // colour here, not the magenta.
    QCOMPARE(f.window->menuBar()->palette().color(QPalette::Window), QColor(0x2B2B2B));
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
