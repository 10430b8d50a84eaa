#include "app/menu_bar.h"
#include "window_fixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// What a user sees in each menu, top to bottom: name, caption, shortcut, enabled, visible.
struct Item
{
    const char *name;
    const char *caption;
    const char *shortcut;
    bool enabled;
    bool visible;
};

const QList<Item> fileMenu = {
    {"mnunew", "&New", "", true, true},
    {"mnuopen", "&Open", "", true, true},
    {"mnusave", "&Save", "", true, true},
    {"mnusaveas", "Save &As", "", true, true},
    {"sep", "", "", true, true},
    {"mnupagesetup", "&Browser Setup", "", true, true},
    {"mnuprint", "&Play Browser", "", false, true},
    {"separator", "", "", true, false},
    {"mnurecent", "", "", true, false},
    {"mnurecent", "", "", true, false},
    {"mnurecent", "", "", true, false},
    {"mnurecent", "", "", true, false},
    {"mnurecent", "", "", true, false},
    {"mnurecent", "", "", true, false},
    {"mnurecent", "", "", true, false},
    {"mnurecent", "", "", true, false},
    {"mnurecent", "", "", true, false},
    {"sepe", "", "", true, true},
    {"mnuexit", "E&xit", "", true, true},
};
const QList<Item> editMenu = {
    {"mnuundo", "&Undo", "Ctrl+Z", true, true},
    {"seper", "", "", true, true},
    {"mnucut", "Cu&t", "Ctrl+X", true, true},
    {"mnucopy", "&Copy", "Ctrl+C", true, true},
    {"mnupaste", "&Paste", "Ctrl+V", true, true},
    {"mnudelete", "De&lete", "Del", true, true},
    {"sepera", "", "", true, true},
    {"mnuselectall", "Select &All", "", true, true},
    {"mnutimedate", "Time/&Date", "F5", true, true},
};
const QList<Item> toolsMenu = {
    {"mnucolor", "&Color Producer", "", true, true},
    {"mnuupdate", "&Automatic Updater", "", true, true},
    {"mnuquickcodes", "&Quick Codes", "", true, true},
};
const QList<Item> quickCodesMenu = {
    {"mnuhead", "Standard &HEAD", "F1", true, true},
    {"mnumarquee", "&Marquee", "F2", true, true},
    {"mnuimage", "&Image", "F4", true, true},
    {"mnulinkas", "&Link to Another Site", "F6", true, true},
    {"mnulinkap", "Li&nk to Another Place", "F7", true, true},
    {"mnuplaymidi", "&Play Sound File", "F8", true, true},
    {"mnuline", "Ho&rizontal Line", "F9", true, true},
    {"mnuowner", "&Ownership Information", "F11", true, true},
    {"mnuscroll", "&Table", "F12", true, true},
};
const QList<Item> searchMenu = {
    {"mnufind", "&Find...", "", true, true},
    {"mnufindnext", "Find &Next", "F3", true, true},
};
const QList<Item> helpMenu = {
    {"mnuhelptopics", "&Help Topics", "", true, true},
    {"mnusearchhelp", "&Search For Help On. . .", "", true, true},
    {"seperatorin", "", "", true, true},
    {"mnuquilltags", "HT&ML Codes Help", "", true, true},
    {"seperato", "", "", true, true},
    {"mnuabout", "&About Quillmark", "", true, true},
};

// Qt reports a hidden action as disabled; its own enabled state shows once it is shown.
QStringList describe(const QList<QAction *> &actions)
{
    QStringList rows;
    for (const QAction *a : actions)
        rows << QString("%1|%2|%3|%4|%5|%6")
                    .arg(a->objectName(), a->text(), a->shortcut().toString())
                    .arg(a->isVisible() ? QString::number(a->isEnabled()) : QString("-"))
                    .arg(a->isVisible())
                    .arg(a->isCheckable());
    return rows;
}

QStringList describe(const QList<Item> &items)
{
    QStringList rows;
    for (const Item &i : items)
        rows << QString("%1|%2|%3|%4|%5|0")
                    .arg(i.name, i.caption, i.shortcut)
                    .arg(i.visible ? QString::number(i.enabled) : QString("-"))
                    .arg(i.visible);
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
    QTest::newRow("File") << "mnufile" << describe(fileMenu);
    QTest::newRow("Edit") << "mnuedit" << describe(editMenu);
    QTest::newRow("Tools") << "mnutools" << describe(toolsMenu);
    QTest::newRow("Quick Codes") << "mnuquickcodes" << describe(quickCodesMenu);
    QTest::newRow("Search") << "mnusearch" << describe(searchMenu);
    QTest::newRow("Help") << "mnuhelp" << describe(helpMenu);
}

void TestMenuBar::everyMenuAsTabled()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, expected);
    WindowFixture f;
    QVERIFY(f.open());
    auto *m = f.window->findChild<QMenu *>(menu);
    QVERIFY(m);
    QCOMPARE(describe(m->actions()), expected);
}

void TestMenuBar::fileMenuWithoutSettingsShowsOneSeparatorBeforeExit()
{
    WindowFixture f;
    QVERIFY(f.open());
    auto *file = f.window->findChild<QMenu *>("mnufile");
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
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(f.box(n).contextMenuPolicy(), Qt::NoContextMenu);
    QVERIFY(f.window->findChildren<QToolBar *>().isEmpty());
}

QTEST_MAIN(TestMenuBar)
#include "tst_menu_bar.moc"
