#pragma once

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// Message box styles and answers, with the values the program's questions are written in:
// the button set in the low four bits, the icon above it, the default button above that.
namespace MessageStyle {
constexpr int Ok = 0;
constexpr int OkCancel = 1;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int IconStop = 16;
constexpr int IconQuestion = 32;
constexpr int IconExclamation = 48;
constexpr int IconInformation = 64;
// The second button is the default, for a question whose safe answer is No.
constexpr int DefaultButton2 = 256;
} // namespace MessageStyle

enum class MessageAnswer { Ok, Cancel, Yes, No };

// The title every message box of the program carries.
inline const QString MessageTitle = QStringLiteral("Quillmark");

// One request for the open-file or save-file dialog.
struct FileDialogRequest
{
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString fileName;         // initial file name, may hold a directory
    QString filter;           // "caption|pattern|caption|pattern..."
    int filterIndex = 1;      // pair in effect when the dialog opens, counted from 1
    QString defaultExtension; // without the dot
    int flags = 0;            // FileDialogFlags
};

namespace FileDialogFlags {
constexpr int OverwritePrompt = 0x2;
constexpr int HideReadOnly = 0x4;
constexpr int FileMustExist = 0x1000;
} // namespace FileDialogFlags

// Requests to the help engine, with the values the help commands are written in.
namespace HelpCommand {
constexpr int HELP_CONTENTS = 3;     // the file from its start; the data is not used
constexpr int HELP_PARTIALKEY = 261; // the file's keyword search, the data typed in its field
} // namespace HelpCommand

struct FileDialogResult
{
    QString path;
    int filterIndex = 1;
};

// Everything the program asks of the desktop it runs on. The Qt implementation is QtPlatform;
// the tests use a scripted one that answers from a queue and records what was asked.
class Platform
{
public:
    virtual ~Platform() = default;

    // A message box; in text a line break is "\r". A box that asks about something on the
    // screen is given its rectangle (screen coordinates) in keepClear and leaves it uncovered.
    virtual MessageAnswer messageBox(QWidget *owner, const QString &text, const QString &title,
                                     int style, const QRect &keepClear = QRect()) = 0;
    // A message box with buttons of the caller's own captions ("&Restore"); the index of the
    // one pressed, or -1 when the box was closed or Esc pressed. Enter presses defaultButton.
    virtual int askChoice(QWidget *owner, const QString &text, const QString &title, int icon,
                          const QStringList &buttons, int defaultButton) = 0;
    // The platform's file dialog; nothing when it is cancelled.
    virtual std::optional<FileDialogResult> fileDialog(QWidget *owner,
                                                       const FileDialogRequest &request) = 0;
    // The platform's colour picker opening on initial; nothing when it is cancelled.
    virtual std::optional<QColor> chooseColor(QWidget *owner, const QColor &initial) = 0;

    // The help engine: shows a help file in its own window. It reports a missing or damaged
    // file itself, and tells the caller nothing.
    virtual void showHelp(QWidget *owner, const QString &helpFile, int command,
                          const QString &data) = 0;

    // The clipboard in plain text; no text on the clipboard gives an empty text.
    virtual QString clipboardText() = 0;
    virtual void setClipboardText(const QString &text) = 0;

    // Starts a program with its arguments, without a shell and without waiting for it; false
    // and a sentence saying why when it cannot be started.
    virtual bool startProgram(const QString &program, const QStringList &arguments,
                              QString *error) = 0;
    // Ends the program at once, from inside a command.
    virtual void endProgram() = 0;

    // The two per-installation directories, without a trailing separator, and the directory
    // that holds the program.
    virtual QString windowsDirectory() = 0;
    virtual QString systemDirectory() = 0;
    virtual QString programDirectory() = 0;
    // The user's state directory for the program, where unsaved text is kept for recovery;
    // empty when there is none, and then nothing is kept.
    virtual QString stateDirectory() = 0;

    virtual QDateTime currentDateTime() = 0;
    // A clock that only goes forward, in milliseconds from some start.
    virtual qint64 steadyMilliseconds() = 0;
    virtual QLocale locale() = 0;
    // Size of the screen in device-independent pixels.
    virtual QSize screenSize() = 0;
    // Shows that the program is at work (the wait cursor), from true until false.
    virtual void showBusy(bool busy) = 0;
    // Long work, such as reading or writing a page, from beginProgress until endProgress:
    // once it looks like lasting longer than the usual wait, a dialog shows how far it has got
    // (done of total) and, where cancellable, offers Cancel. progress is false once Cancel was
    // pressed. The program's own commands and timers stay still meanwhile.
    virtual void beginProgress(QWidget *owner, const QString &label, qint64 total,
                               bool cancellable) = 0;
    virtual bool progress(qint64 done) = 0;
    virtual void endProgress() = 0;
};

// Shows the program at work for as long as it lives.
class BusyWhile
{
public:
    explicit BusyWhile(Platform &platform) : platform_(platform) { platform_.showBusy(true); }
    ~BusyWhile() { platform_.showBusy(false); }
    BusyWhile(const BusyWhile &) = delete;
    BusyWhile &operator=(const BusyWhile &) = delete;

private:
    Platform &platform_;
};

// Shows the progress of long work for as long as it lives, telling the platform only every
// few megabytes so that showing it costs next to nothing.
class ProgressWhile
{
public:
    static constexpr qint64 Step = 4 * 1024 * 1024;

    ProgressWhile(Platform &platform, QWidget *owner, const QString &label, qint64 total,
                  bool cancellable)
        : platform_(platform), cancellable_(cancellable)
    {
        platform_.beginProgress(owner, label, total, cancellable);
    }
    ~ProgressWhile() { platform_.endProgress(); }
    ProgressWhile(const ProgressWhile &) = delete;
    ProgressWhile &operator=(const ProgressWhile &) = delete;

    bool cancelled() const { return cancelled_; }
    // done of the total; false once the work is cancelled.
    bool advance(qint64 done)
    {
        if (cancelled_ || done < next_)
            return !cancelled_;
        next_ = done + Step;
        cancelled_ = !platform_.progress(done) && cancellable_;
        return !cancelled_;
    }

private:
    Platform &platform_;
    bool cancellable_;
    bool cancelled_ = false;
    qint64 next_ = Step;
};
