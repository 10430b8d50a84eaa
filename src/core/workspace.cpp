/*
 * Derives window titles from document paths and marks a slot saved, changing its state before
 * slotSaved hears of it.
 */
#include "core/workspace.h"

#include <QWidget>

void Workspace::ShowTitle(const QString &path)
{
    window.setWindowTitle(TitleFor(path));
}

void Workspace::markSaved(DocumentSlot &slot)
{
    slot.changeState = ChangeState::Saved;
    if (slotSaved)
        slotSaved(slot);
}

QString FileTitleOf(const QString &path)
{
    qsizetype cut = path.lastIndexOf(u'/');
#ifdef Q_OS_WIN
    cut = std::max(cut, path.lastIndexOf(u'\\'));
#endif
    // Without a separator cut is -1, so mid(0) keeps the whole string; "/a/b.htm" has cut 2 and
    // gives "b.htm".
    return path.mid(cut + 1);
}

QString TitleFor(const QString &path)
{
    return (path.isEmpty() ? QStringLiteral("Untitled") : FileTitleOf(path)) +
           QStringLiteral(" - Quillmark");
}
