#include "files/external_changes.h"

#include "core/prompt_queue.h"
#include "core/workspace.h"
#include "files/disk_stamp.h"
#include "files/file_commands.h"
#include "platform/platform.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>
#include <QWidget>

namespace {

// Changes on disk come in bursts (a temporary file, a rename, a time set): one look after
// the burst.
constexpr int SettleMs = 100;

} // namespace

QString reloadQuestion(const QString &path)
{
    return QStringLiteral("The file ") + path +
           QStringLiteral(" has been changed by another program.\r\rDo you want to reload it?");
}

QString changedWhileEditedNotice(const QString &path)
{
    return QStringLiteral("The file ") + path +
           QStringLiteral(" has been changed by another program while your text in Quillmark "
                          "has unsaved changes.\r\rYour text is kept. Saving it will ask "
                          "before writing over the other version.");
}

QString removedNotice(const QString &path)
{
    return QStringLiteral("The file ") + path +
           QStringLiteral(" has been removed by another program.\r\rYour text is kept in "
                          "Quillmark. Saving it will ask before writing it there again.");
}

ExternalChanges::ExternalChanges(Workspace &workspace, PromptQueue &prompts, QObject *parent)
    : QObject(parent), workspace_(workspace), prompts_(prompts)
{
    watcher_ = new QFileSystemWatcher(this);
    soon_ = new QTimer(this);
    soon_->setSingleShot(true);
    soon_->setInterval(SettleMs);
    connect(soon_, &QTimer::timeout, this, &ExternalChanges::noteChanges);
    connect(watcher_, &QFileSystemWatcher::fileChanged, soon_, qOverload<>(&QTimer::start));
    connect(watcher_, &QFileSystemWatcher::directoryChanged, soon_, qOverload<>(&QTimer::start));
}

void ExternalChanges::windowActivated()
{
    noteChanges();
}

void ExternalChanges::slotSaved(DocumentSlot &slot)
{
    noted_[slot.number - 1].reset();
    told_[slot.number - 1].reset();
    watchFiles();
}

bool ExternalChanges::changedOnDisk(DocumentSlot &slot, FileStamp *now)
{
    if (slot.filePath.isEmpty() || !slot.stamp.exists)
        return false;
    *now = stampOfFile(slot.filePath);
    if (*now == slot.stamp)
        return false;
    // Known to differ already: the bytes are not read again at every change of the folder.
    if (noted_[slot.number - 1] == *now)
        return true;
    if (stillTheSame(slot.filePath, *now, slot.stamp, slot.stampHash)) {
        slot.stamp = *now;
        return false;
    }
    return true;
}

void ExternalChanges::noteChanges()
{
    bool toTell = false;
    for (DocumentSlot &slot : workspace_.documentSlots) {
        const int index = slot.number - 1;
        FileStamp now;
        if (!changedOnDisk(slot, &now)) {
            noted_[index].reset();
            told_[index].reset();
            continue;
        }
        // Told at once, whether the window is active or not: a recovery record that starts
        // from this file needs a whole copy of the text now.
        if (noted_[index] != now) {
            noted_[index] = now;
            if (workspace_.fileChangedOnDisk)
                workspace_.fileChangedOnDisk(slot);
        }
        toTell = toTell || told_[index] != now;
    }
    watchFiles();
    if (toTell && workspace_.window.isActiveWindow())
        askSoon();
}

void ExternalChanges::askSoon()
{
    // One look waits in the queue at a time; it looks at every slot when its turn comes.
    if (posted_)
        return;
    posted_ = true;
    prompts_.post([this] {
        posted_ = false;
        ask();
    });
}

void ExternalChanges::ask()
{
    if (!workspace_.window.isActiveWindow())
        return;
    for (DocumentSlot &slot : workspace_.documentSlots) {
        FileStamp now;
        if (changedOnDisk(slot, &now) && told_[slot.number - 1] != now) {
            tell(slot);
            // One question at a time: the next slot's turn comes after this one.
            askSoon();
            break;
        }
    }
    watchFiles();
}

void ExternalChanges::tell(DocumentSlot &slot)
{
    Platform &platform = workspace_.platform;
    QWidget *owner = &workspace_.window;
    const QString path = slot.filePath;
    if (!stampOfFile(path).exists) {
        platform.messageBox(owner, removedNotice(path), MessageTitle,
                            MessageStyle::Ok | MessageStyle::IconExclamation);
    } else if (slot.changeState == ChangeState::Saved) {
        if (platform.messageBox(owner, reloadQuestion(path), MessageTitle,
                                MessageStyle::YesNo | MessageStyle::IconQuestion) ==
                MessageAnswer::Yes &&
            ReloadDocument(workspace_, slot))
            return;
    } else {
        platform.messageBox(owner, changedWhileEditedNotice(path), MessageTitle,
                            MessageStyle::Ok | MessageStyle::IconExclamation);
    }
    // As the file is now: a change made while the question was open is no new question.
    told_[slot.number - 1] = stampOfFile(path);
}

void ExternalChanges::watchFiles()
{
    QStringList wanted;
    for (const DocumentSlot &slot : workspace_.documentSlots) {
        if (slot.filePath.isEmpty())
            continue;
        const QFileInfo info(slot.filePath);
        // The folder too: a file replaced by renaming another over it, or created again,
        // shows there.
        if (QFileInfo(info.absolutePath()).isDir())
            wanted << info.absolutePath();
        if (info.exists())
            wanted << info.absoluteFilePath();
    }
    wanted.removeDuplicates();
    QStringList watched = watcher_->files() + watcher_->directories();
    QStringList gone;
    for (const QString &path : watched) {
        if (!wanted.contains(path))
            gone << path;
    }
    if (!gone.isEmpty())
        watcher_->removePaths(gone);
    QStringList added;
    for (const QString &path : wanted) {
        if (!watched.contains(path))
            added << path;
    }
    if (!added.isEmpty())
        watcher_->addPaths(added);
}
