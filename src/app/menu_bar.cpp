#include "app/menu_bar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

MenuBar::MenuBar(QMenuBar &bar) : QObject(&bar), bar_(bar)
{
    QMenu *menu = nullptr;
    QMenu *submenu = nullptr;
    for (const MenuRow &row : menuTable()) {
        if (row.level == 0) {
            menu = bar_.addMenu(QString::fromUtf8(row.caption));
            menu->setObjectName(QString::fromUtf8(row.name));
            menu->menuAction()->setObjectName(QString::fromUtf8(row.name));
            continue;
        }
        QMenu *target = row.level == 2 ? submenu : menu;
        for (int i = 0; i < row.count; ++i) {
            QAction *action = nullptr;
            if (qstrcmp(row.caption, "-") == 0) {
                action = target->addSeparator();
            } else if (row.level == 1 && row.command == Command::None) {
                submenu = target->addMenu(QString::fromUtf8(row.caption));
                submenu->setObjectName(QString::fromUtf8(row.name));
                action = submenu->menuAction();
            } else {
                action = target->addAction(QString::fromUtf8(row.caption));
                const Command command = row.command;
                connect(action, &QAction::triggered, this,
                        [this, command, i] { emit commandChosen(command, i); });
            }
            action->setObjectName(QString::fromUtf8(row.name));
            if (*row.shortcut) {
                action->setShortcut(QKeySequence(QString::fromUtf8(row.shortcut)));
                action->setShortcutContext(Qt::WindowShortcut);
            }
            action->setEnabled(row.enabled);
            action->setVisible(row.visible);
            if (row.command == Command::OpenRecent)
                recent_[i] = action;
            // A hidden item is not kept in its menu, where a screen reader would still find
            // it as an empty item; it goes back in when it is shown.
            if (!row.visible)
                target->removeAction(action);
        }
    }
}

QAction *MenuBar::action(const QString &name) const
{
    // The search goes down through the menus. Recent items share one name, which is why they are
    // reached through recent_ instead.
    return bar_.findChild<QAction *>(name);
}

void MenuBar::showBrowserSet(bool set)
{
    action(QStringLiteral("mnuprint"))->setEnabled(set);
}

void MenuBar::showRecentFiles(std::span<const QString> entries, bool separatorVisible)
{
    // The separator and the items shown go back in before the separator above Exit, in order.
    QAction *separator = action(QStringLiteral("separator"));
    QAction *beforeExit = action(QStringLiteral("sepe"));
    QMenu *file = bar_.findChild<QMenu *>(QStringLiteral("mnufile"));
    const auto show = [file, beforeExit](QAction *item, bool shown) {
        file->removeAction(item);
        if (shown)
            file->insertAction(beforeExit, item);
        item->setVisible(shown);
    };
    show(separator, separatorVisible);
    // Numbered as shown, so an empty entry leaves no gap; item i still opens entry i.
    int shownBefore = 0;
    for (int i = 0; i < RecentItems; ++i) {
        const bool shown = i < int(entries.size()) && !entries[i].isEmpty();
        // A hidden item keeps its last caption; it is never seen.
        if (shown)
            recent_[i]->setText(recentCaption(shownBefore++, entries[i]));
        show(recent_[i], shown);
    }
}

QString recentCaption(int position, const QString &path)
{
    // A CR the file held in a path is shown as a sign, since a menu would hide it.
    return u'&' + QString::number(position + 1) + u' ' +
           QString(path).replace(u'&', QStringLiteral("&&")).replace(u'\r', QChar(0x240D));
}
