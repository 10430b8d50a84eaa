#pragma once

#include "app/menu_table.h"
#include "core/settings_menu.h"

#include <QObject>
#include <QString>
#include <array>

class QAction;
class QMenuBar;

// The main window's menu bar, built from the menu table. Other code changes what it shows
// only through the settings it is given to show.
class MenuBar : public QObject, public SettingsMenu
{
    Q_OBJECT
public:
    static constexpr int RecentItems = RecentMenuItems;

    explicit MenuBar(QMenuBar &bar);

    // The action named by the table, or null.
    QAction *action(const QString &name) const;
    QAction *recentItem(int index) const { return recent_[index]; }

    void showBrowserSet(bool set) override;
    void showRecentFiles(std::span<const QString> entries, bool separatorVisible) override;

signals:
    // An item was chosen; index is the recent item's index, else 0.
    void commandChosen(Command command, int index);

private:
    QMenuBar &bar_;
    std::array<QAction *, RecentItems> recent_{};
};

// The caption of the recent item shown at position (0 for the first shown): "&", its number,
// one space and the path, with an "&" in the path doubled so that the path shows as it stands.
QString recentCaption(int position, const QString &path);
