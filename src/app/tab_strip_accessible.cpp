/*
 * Presents the painted tab bar to assistive technology as a list of three tabs. The factory makes
 * the list for a bar, and the list makes each tab's interface when it is first asked for. A tab
 * takes its place and selection from the bar, and its Press action emits tabChosen, which switches
 * slots as a mouse press does. In the other direction, tellShownTab announces a switch already
 * made.
 */
#include "app/tab_strip_accessible.h"

#include "app/tab_geometry.h"
#include "app/tab_strip.h"

namespace {

const QString PressAction = QStringLiteral("Press");

// One tab of the strip: no widget of its own, so an interface of its own.
class PageTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    PageTabAccessible(TabStripAccessible *strip, int slot) : strip_(strip), slot_(slot) {}

    bool isValid() const override { return strip_->isValid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return strip_->window(); }
    QAccessibleInterface *parent() const override { return strip_; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? QString::fromLatin1(TabCaptions[slot_ - 1]) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const TabExtent extent = DrawnTabs[slot_ - 1];
        const QRect strip = strip_->rect();
        // Both edges of an extent belong to the tab, hence the 1 added: First, from 20 to 118, is
        // 99 pixels wide.
        return QRect(strip.left() + extent.left, strip.top(), extent.right - extent.left + 1,
                     strip.height());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        state.selected = strip_->strip()->shownTab() == slot_;
        state.focusable = false;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast to the second base must come before the conversion to void *, since that base
        // lies at another address within the object.
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }

    QStringList actionNames() const override { return {PressAction}; }
    void doAction(const QString &name) override
    {
        if (name == PressAction)
            emit strip_->strip()->tabChosen(slot_);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    TabStripAccessible *strip_;
    int slot_;
};

QAccessibleInterface *tabStripFactory(const QString &, QObject *object)
{
    if (auto *strip = qobject_cast<TabBarPicture *>(object))
        return new TabStripAccessible(strip);
    // Null leaves any other object to the remaining factories.
    return nullptr;
}

} // namespace

void installTabStripAccessibility()
{
    // A static's initialiser runs once, so a second main window does not install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(tabStripFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

TabStripAccessible::TabStripAccessible(TabBarPicture *strip)
    : QAccessibleWidget(strip, QAccessible::PageTabList, QStringLiteral("Documents"))
{
}

TabStripAccessible::~TabStripAccessible()
{
    for (const QAccessible::Id id : tabs_) {
        // An id of 0 marks a tab never asked for. The others hold a pointer to this list, so they
        // must go with it.
        if (id)
            QAccessible::deleteAccessibleInterface(id);
    }
}

TabBarPicture *TabStripAccessible::strip() const
{
    return static_cast<TabBarPicture *>(widget());
}

int TabStripAccessible::childCount() const
{
    return 3;
}

QAccessibleInterface *TabStripAccessible::child(int index) const
{
    if (index < 0 || index >= 3)
        return nullptr;
    // Qt's registry owns the interface from here on; only its id is kept, and later calls look it
    // up.
    if (!tabs_[index])
        tabs_[index] = QAccessible::registerAccessibleInterface(
            new PageTabAccessible(const_cast<TabStripAccessible *>(this), index + 1));
    return QAccessible::accessibleInterface(tabs_[index]);
}

int TabStripAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    for (int i = 0; i < 3; ++i) {
        if (tabs_[i] && QAccessible::accessibleInterface(tabs_[i]) == child)
            return i;
    }
    return -1;
}

QAccessibleInterface *TabStripAccessible::childAt(int x, int y) const
{
    // A point between drawn tabs, such as 120 pixels from the left, finds none, though a mouse
    // press there picks First.
    for (int i = 0; i < 3; ++i) {
        if (QAccessibleInterface *tab = child(i); tab && tab->rect().contains(x, y))
            return tab;
    }
    return nullptr;
}

void tellShownTab(TabBarPicture &strip, int slot)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&strip);
    QAccessibleInterface *tab = list ? list->child(slot - 1) : nullptr;
    if (!tab)
        return;
    QAccessible::State changed;
    // The bit says that selection changed, not its new value. A listener reads that from state(),
    // so the strip pictures must be switched before this call.
    changed.selected = true;
    QAccessibleStateChangeEvent event(tab, changed);
    QAccessible::updateAccessibility(&event);
}
