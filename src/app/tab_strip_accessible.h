#pragma once

#include <QAccessibleWidget>
#include <array>

class TabBarPicture;

// The tab strip as a screen reader reads it: a list of three page tabs, named by their captions,
// the one in front selected; each tab's action switches to its slot, so the slots can be
// reached without a mouse.
class TabStripAccessible : public QAccessibleWidget
{
public:
    explicit TabStripAccessible(TabBarPicture *strip);
    ~TabStripAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    TabBarPicture *strip() const;

private:
    mutable std::array<QAccessible::Id, 3> tabs_{};
};

// Makes the accessibility of every tab strip this one, once per program.
void installTabStripAccessibility();
// Tells a screen reader that slot's tab is the selected one now.
void tellShownTab(TabBarPicture &strip, int slot);
