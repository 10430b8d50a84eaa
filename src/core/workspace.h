#pragma once

#include "platform/system_calls.h"
#include "text/document_format.h"
#include "text/file_stamp.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class EditorBox;
class Platform;
class SettingsMenu;
class QWidget;

// Change state of a slot. Every state but Saved counts as unsaved.
enum class ChangeState { Empty, Changed, Saved };

// One of the three documents.
struct DocumentSlot
{
    int number = 1;               // 1 to 3, the position of its tab
    EditorBox *textBox = nullptr; // Text1, Text2, Text3
    QWidget *tabImage = nullptr;  // Picture4, Picture2, Picture3
    QString filePath;             // empty: untitled
    ChangeState changeState = ChangeState::Empty;
    DocumentFormat format; // how the text is written back to its file
    // The file as the slot last read or wrote it, and the check value of its bytes then: what
    // tells that another program has changed it since.
    FileStamp stamp;
    quint64 stampHash = 0;
    // The check value of the text as a save has just written it, worked out on the way, until
    // the recovery records take it.
    std::optional<quint64> savedTextHash;
    // Whether the text is exactly what those bytes read as: so after a file was read into
    // the slot; after a save nobody can tell without reading the file again.
    bool textIsFilesText = false;
};

// The exit flag: None at start; Cancel after a Cancel answer in Exit or Play Browser; Open
// once the close handling has refused a close.
enum class ExitFlag { None, Cancel, Open };

// What the shared file dialog (CMDialog1) remembers between uses.
struct FileDialogMemory
{
    QString fileName;
    int filterIndex = 1;
};

// The state the whole program shares, owned by the main window, and what every command acts
// on: the slots, the platform seam, the menu and the window that owns the dialogs.
class Workspace
{
public:
    // Entries of the recent-file list; the menu shows all but the last.
    static constexpr int RecentListLength = 10;

    Workspace(Platform &seam, QWidget &owner, SettingsMenu &settingsMenu)
        : platform(seam), window(owner), menu(settingsMenu)
    {
    }

    Platform &platform;
    QWidget &window;
    SettingsMenu &menu;

    std::array<DocumentSlot, 3> documentSlots;
    DocumentSlot *ActiveSlot = &documentSlots[0];

    QString HelpFilePath;
    QString SettingsDirectory;
    QString BrowserProgramPath;
    std::array<QString, RecentListLength> RecentList;
    // Other windows may share the settings file, so a write keeps their values and puts over
    // them only what this window changed since it last wrote: the paths it opened that the
    // file does not hold yet (oldest first), and the browser path when it was set here.
    QStringList PendingRecent;
    bool browserChanged = false;
    QString UndoText;
    ExitFlag exitFlag = ExitFlag::None;
    FileDialogMemory fileDialog;
    // Whether the user was told this run that the settings file cannot be written.
    bool settingsFailureShown = false;
    // The system calls that reading and writing files go through; a test fails them at will.
    SystemCalls *systemCalls = &realSystemCalls();

    // Told when a slot's text agrees with its file again or is a fresh empty text, once its
    // path, format and stamp say so: after New, Open, Save, Save As and a reload.
    std::function<void(DocumentSlot &)> slotSaved;
    // Told when another program has changed, replaced or removed a slot's file since the
    // slot last read or wrote it.
    std::function<void(DocumentSlot &)> fileChangedOnDisk;
    // Told when Exit ends the program normally, before it ends.
    std::function<void()> programEnding;

    int SlotOfActive() const { return ActiveSlot->number; }
    DocumentSlot &slot(int number) { return documentSlots[number - 1]; }
    EditorBox &activeBox() const { return *ActiveSlot->textBox; }
    // Sets the window title from a document's path.
    void ShowTitle(const QString &path);
    // Marks slot "saved" and tells slotSaved.
    void markSaved(DocumentSlot &slot);
};

// The file name of a path: what follows its last directory separator.
QString FileTitleOf(const QString &path);
// "Untitled - Quillmark", or the file name followed by " - Quillmark".
QString TitleFor(const QString &path);
