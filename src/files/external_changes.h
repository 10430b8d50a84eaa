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
// same bytes is no change. Looked at whenever the main window becomes active again, and while
// it is active whenever the file or its folder changes.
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
    void lookSoon();
    void look();
    void watchFiles();
    // Whether slot's file is to be told about now; updates the slot's stamp when the file was
    // only touched.
    bool needsTelling(DocumentSlot &slot);
    void tell(DocumentSlot &slot);

    Workspace &workspace_;
    PromptQueue &prompts_;
    QFileSystemWatcher *watcher_ = nullptr;
    QTimer *soon_ = nullptr;
    bool posted_ = false;
    // For each slot, the file as it was when the user was last told about it.
    std::array<std::optional<FileStamp>, 3> told_;
};

// The texts the user sees, "\r" line breaks.
QString reloadQuestion(const QString &path);
QString changedWhileEditedNotice(const QString &path);
QString removedNotice(const QString &path);
