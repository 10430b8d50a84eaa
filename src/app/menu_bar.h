#pragma once

#include "app/menu_table.h"

#include <QObject>
#include <QString>
#include <array>

class QAction;
class QMenuBar;

// The main window's menu bar, built from the menu table. Other code changes what it shows
// only through the four state changes below.
class MenuBar : public QObject
{
    Q_OBJECT
public:
    static constexpr int RecentItems = 9;

    explicit MenuBar(QMenuBar &bar);

    // The action named by the table, or null.
    QAction *action(const QString &name) const;
    QAction *recentItem(int index) const { return recent_[index]; }

    void setPlayBrowserEnabled(bool enabled);
    void setRecentSeparatorVisible(bool visible);
    void setRecentItemVisible(int index, bool visible);
    // The caption is shown as given: "&" marks the access key.
    void setRecentItemCaption(int index, const QString &caption);

signals:
    // An item was chosen; index is the recent item's index, else 0.
    void commandChosen(Command command, int index);

private:
    QMenuBar &bar_;
    std::array<QAction *, RecentItems> recent_{};
};
