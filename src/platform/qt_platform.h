/*
 * Stands between the program and the desktop: callers hold a Platform, and this class answers its
 * virtual calls through Qt. Most calls take what they need as arguments, while beginProgress,
 * progress and endProgress form a sequence with a dialog, a bar and a clock kept between them. A
 * free function beside the class turns the program's filter strings into the list form Qt's file
 * dialogs take.
 */
#pragma once

#include "platform/help_engine.h"
#include "platform/platform.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QWidget>
#include <memory>

// The platform seam on a real desktop, through Qt's dialogs, clipboard and process start.
class QtPlatform : public Platform
{
public:
    // Help requests go to help, which outlives the platform; without one they show nothing.
    explicit QtPlatform(HelpEngine *help = nullptr) : help_(help) {}

    MessageAnswer messageBox(QWidget *owner, const QString &text, const QString &title, int style,
                             const QRect &keepClear = QRect()) override;
    int askChoice(QWidget *owner, const QString &text, const QString &title, int icon,
                  const QStringList &buttons, int defaultButton) override;
    std::optional<FileDialogResult> fileDialog(QWidget *owner,
                                               const FileDialogRequest &request) override;
    std::optional<QColor> chooseColor(QWidget *owner, const QColor &initial) override;
    void showHelp(QWidget *owner, const QString &helpFile, int command,
                  const QString &data) override;
    QString clipboardText() override;
    void setClipboardText(const QString &text) override;
    bool startProgram(const QString &program, const QStringList &arguments,
                      QString *error) override;
    void endProgram() override;
    QString windowsDirectory() override;
    QString systemDirectory() override;
    QString programDirectory() override;
    QString stateDirectory() override;
    QDateTime currentDateTime() override;
    qint64 steadyMilliseconds() override;
    QLocale locale() override;
    QSize screenSize() override;
    void showBusy(bool busy) override;
    void beginProgress(QWidget *owner, const QString &label, qint64 total,
                       bool cancellable) override;
    bool progress(qint64 done) override;
    void endProgress() override;

private:
    // Borrowed, and null when the constructor is given no engine, so it needs a test before use.
    HelpEngine *help_;
    // Owned here: destroying the platform deletes a dialog still held.
    std::unique_ptr<QProgressDialog> progress_;
    QProgressBar *progressBar_ = nullptr;
    QWidget *progressOwner_ = nullptr;
    QString progressLabel_;
    // 64 bits wide, while QProgressBar counts in int: a total above 2147483647 must be scaled down
    // before a bar can show it.
    qint64 progressTotal_ = 0;
    bool progressCancellable_ = false;
    QElapsedTimer progressClock_;
    // A QElapsedTimer holds no valid time until it has been started.
    QElapsedTimer clock_;
};

// "caption|pattern|caption|pattern" as the name filters of a Qt file dialog.
QStringList qtNameFilters(const QString &filter);
