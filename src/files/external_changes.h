#pragma once

#include "text/file_stamp.h"

#include <QObject>
#include <array>
#include <optional>

class PromptQueue;
class QFileSystemWatcher;
class QTimer;
class Workspace;
struct DocumentSlot;

// Notices when another program changes, replaces or removes a slot's file, and tells the
// user once for each change: an unchanged slot is offered a reload, a changed one keeps its
// text and is only told (its next Save asks before writing over the other version), and a
// removed file is reported while the slot keeps its text and path. A file touched with the
// same bytes is no change. Looked at whenever the file or its folder changes, and when the
// main window becomes active again; the user is told only while the window is active.
class ExternalChanges : public QObject
{
    Q_OBJECT
public:
    ExternalChanges(Workspace &workspace, PromptQueue &prompts, QObject *parent = nullptr);

    // The main window became active.
    void windowActivated();
    // The slot read or wrote its file, or has none any more.
    void slotSaved(DocumentSlot &slot);

private:
    // Notes what changed on disk; asks about it while the window is active.
    void noteChanges();
    void askSoon();
    void ask();
    void watchFiles();
    // Whether slot's file is not what the slot last read or wrote; a file only touched is
    // no change, and the slot takes its new stamp. *now is the file's stamp as it is.
    bool changedOnDisk(DocumentSlot &slot, FileStamp *now);
    void tell(DocumentSlot &slot);

    Workspace &workspace_;
    PromptQueue &prompts_;
    QFileSystemWatcher *watcher_ = nullptr;
    QTimer *soon_ = nullptr;
    bool posted_ = false;
    // For each slot, the file as it was when its change was last noted, and when the user
    // was last told about it.
    std::array<std::optional<FileStamp>, 3> noted_;
    std::array<std::optional<FileStamp>, 3> told_;
};

// The texts the user sees, "\r" line breaks.
QString reloadQuestion(const QString &path);
QString changedWhileEditedNotice(const QString &path);
QString removedNotice(const QString &path);
