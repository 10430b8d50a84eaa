#include "app/menu_bar.h"
#include "app/menu_table.h"
#include "window_fixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <algorithm>

namespace {

// What a user should find in one menu of the table, top to bottom: the rows one level below
// the row that names the menu, up to the next row of its level or above, less those hidden at
// start (the recent items and their separator, which a screen reader must not find either).
QStringList expectedItems(const char *menu)
{
    QStringList rows;
    const std::span<const MenuRow> table = menuTable();
    const auto named = std::find_if(table.begin(), table.end(), [&](const MenuRow &row) {
        return qstrcmp(row.name, menu) == 0;
    });
    if (named == table.end())
        return rows;
    for (auto row = named + 1; row != table.end() && row->level > named->level; ++row) {
        if (row->level != named->level + 1 || !row->visible)
            continue;
        const QString caption = qstrcmp(row->caption, "-") == 0 ? QString() : row->caption;
        for (int i = 0; i < row->count; ++i)
            rows << QString("%1|%2|%3|%4|%5|0")
                        .arg(row->name, caption, row->shortcut)
                        .arg(row->visible ? QString::number(row->enabled) : QString("-"))
                        .arg(row->visible);
    }
    return rows;
}

// Qt reports a hidden action as disabled; its own enabled state shows once it is shown.
QStringList describe(const QList<QAction *> &actions)
{
    // The line for a disabled Play Browser is "mnuprint|&Play Browser||0|1|0", and for a hidden
    // recent item "mnurecent|||-|0|0". The last field tells whether the action can be checked.
    QStringList rows;
    for (const QAction *a : actions)
        rows << QString("%1|%2|%3|%4|%5|%6")
                    .arg(a->objectName(), a->text(), a->shortcut().toString())
                    .arg(a->isVisible() ? QString::number(a->isEnabled()) : QString("-"))
                    .arg(a->isVisible())
                    .arg(a->isCheckable());
    return rows;
}

} // namespace

class TestMenuBar : public QObject
{
    Q_OBJECT
private slots:
    void menusInOrder();
    void everyMenuAsTabled_data();
    void everyMenuAsTabled();
    void fileMenuWithoutSettingsShowsOneSeparatorBeforeExit();
    void stateChangesReachTheItems();
    void disabledPlayBrowserCannotBeChosen();
    void everyItemRunsABoundCommand();
    void noContextMenuOfItsOwn();
};

void TestMenuBar::menusInOrder()
{
    WindowFixture f;
    QVERIFY(f.open());
    QStringList menus;
    for (QAction *a : f.window->menuBar()->actions())
        menus << a->objectName() + "=" + a->text();
    QCOMPARE(menus, QStringList({"mnufile=&File", "mnuedit=&Edit", "mnutools=&Tools",
                                 "mnusearch=&Search", "mnuhelp=&Help"}));
}

void TestMenuBar::everyMenuAsTabled_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("File") << "mnufile" << expectedItems("mnufile");
    QTest::newRow("Edit") << "mnuedit" << expectedItems("mnuedit");
    QTest::newRow("Tools") << "mnutools" << expectedItems("mnutools");
    QTest::newRow("Quick Codes") << "mnuquickcodes" << expectedItems("mnuquickcodes");
    QTest::newRow("Search") << "mnusearch" << expectedItems("mnusearch");
    QTest::newRow("Help") << "mnuhelp" << expectedItems("mnuhelp");
}

void TestMenuBar::everyMenuAsTabled()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, expected);
    WindowFixture f;
    QVERIFY(f.open());
    // The search goes down through all children, so it also finds the Quick Codes submenu inside
    // Tools.
    auto *m = f.window->findChild<QMenu *>(menu);
    QVERIFY(m);
    QCOMPARE(describe(m->actions()), expected);
}

void TestMenuBar::fileMenuWithoutSettingsShowsOneSeparatorBeforeExit()
{
    WindowFixture f;
    QVERIFY(f.open());
    auto *file = f.window->findChild<QMenu *>("mnufile");
    // popup() returns at once, where exec() would wait for a choice. The item geometry is read
    // after the menu is exposed, when it has been laid out.
    file->popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    // What takes room in the open menu, top to bottom.
    QStringList shown;
    for (QAction *a : file->actions()) {
        if (!file->actionGeometry(a).isEmpty())
            shown << (a->isSeparator() ? QString("-") : a->text());
    }
    QCOMPARE(shown, QStringList({"&New", "&Open", "&Save", "Save &As", "-", "&Browser Setup",
                                 "&Play Browser", "-", "E&xit"}));
    // An open popup grabs mouse and keyboard, so it is closed before the window goes.
    file->hide();
}

void TestMenuBar::stateChangesReachTheItems()
{
    WindowFixture f;
    QVERIFY(f.open());
    MenuBar &menu = f.window->menu();
    menu.showBrowserSet(true);
    QString entries[Workspace::RecentListLength];
    entries[4] = "/web/a&b.htm";
    entries[9] = "/web/last.htm";
    menu.showRecentFiles(entries, true);
    QVERIFY(menu.action("mnuprint")->isEnabled());
    QVERIFY(menu.action("separator")->isVisible());
    // Numbered as shown, without the gaps of the empty entries above it.
    QCOMPARE(menu.recentItem(4)->text(), QString("&1 /web/a&&b.htm"));
    QVERIFY(menu.recentItem(4)->isVisible());
    QVERIFY(menu.recentItem(4)->isEnabled());
    QVERIFY(!menu.recentItem(3)->isVisible());
    // The last entry of the list has no item.
    for (int i = 0; i < MenuBar::RecentItems; ++i)
        QVERIFY(i == 4 || !menu.recentItem(i)->isVisible());

    int chosenIndex = -1;
    f.window->commands().bind(Command::OpenRecent, [&](int index) { chosenIndex = index; });
    menu.recentItem(4)->trigger();
    QCOMPARE(chosenIndex, 4);
}

void TestMenuBar::disabledPlayBrowserCannotBeChosen()
{
    WindowFixture f;
    QVERIFY(f.open());
    int runs = 0;
    f.window->commands().bind(Command::PlayBrowser, [&](int) { ++runs; });
    // Triggering a disabled QAction does nothing. The second half repeats it with the item
    // enabled: one run there shows that the 0 came from the disabled state and not from a handler
    // that was never connected.
    f.window->menu().action("mnuprint")->trigger();
    QCOMPARE(runs, 0);
    f.window->menu().showBrowserSet(true);
    f.window->menu().action("mnuprint")->trigger();
    QCOMPARE(runs, 1);
}

void TestMenuBar::everyItemRunsABoundCommand()
{
    // A row whose binding was forgotten would do nothing when chosen.
    WindowFixture f;
    QVERIFY(f.open());
    QStringList unbound;
    // Rows with Command::None have nothing to run and are skipped. Names are collected instead of
    // stopping at the first, so one failure lists all the rows concerned.
    for (const MenuRow &row : menuTable()) {
        if (row.command != Command::None && !f.window->commands().isBound(row.command))
            unbound << QString::fromLatin1(row.name);
    }
    QVERIFY2(unbound.isEmpty(), qPrintable(unbound.join(u' ')));
}

void TestMenuBar::noContextMenuOfItsOwn()
{
    WindowFixture f;
    QVERIFY(f.open());
    // With this policy a right click is left to the parent widget. A QMainWindow can answer it
    // with a list of its tool bars, which is why there must be no tool bar either.
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(f.box(n).contextMenuPolicy(), Qt::NoContextMenu);
    QVERIFY(f.window->findChildren<QToolBar *>().isEmpty());
}

QTEST_MAIN(TestMenuBar)
#include "tst_menu_bar.moc"
