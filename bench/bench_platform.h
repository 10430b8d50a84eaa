#pragma once

#include "platform/platform.h"

#include <QQueue>

// The desktop as the benchmarks script it: the file dialog picks the paths queued in
// fileAnswers, every message box is answered with messageAnswer and counted. Nothing waits for
// a person, and nothing outside the benchmark's own directory is touched.
class BenchPlatform : public Platform
{
public:
    explicit BenchPlatform(const QString &home);

    QQueue<QString> fileAnswers;
    MessageAnswer messageAnswer = MessageAnswer::No;
    int messageCount = 0;
    // The answer to every choice box (the start-up question of recovery: 0 restores), and
    // when the last one was asked.
    int choiceAnswer = -1;
    bool keepRecords = true;
    int choiceCount = 0;
    qint64 lastChoiceAtNs = 0;
    QString lastMessage;
    // Dialogs asked for with nothing queued; each is answered as cancelled.
    int unexpectedDialogs = 0;

    MessageAnswer messageBox(QWidget *owner, const QString &text, const QString &title, int style,
                             const QRect &keepClear = QRect()) override;
    int askChoice(QWidget *owner, const QString &text, const QString &title, int icon,
                  const QStringList &buttons, int defaultButton) override;
    std::optional<FileDialogResult> fileDialog(QWidget *owner,
                                               const FileDialogRequest &request) override;
    std::optional<QColor> chooseColor(QWidget *owner, const QColor &initial) override;
    void showHelp(QWidget *, const QString &, int, const QString &) override
    {
        ++unexpectedDialogs;
    }
    QString clipboardText() override { return clipboard_; }
    void setClipboardText(const QString &text) override { clipboard_ = text; }
    bool startProgram(const QString &program, const QStringList &arguments,
                      QString *error) override;
    void endProgram() override {}
    QString windowsDirectory() override { return home_; }
    QString systemDirectory() override { return home_ + QStringLiteral("/quillmark"); }
    QString programDirectory() override { return home_ + QStringLiteral("/program"); }
    // Empty when keepRecords is off: no recovery records are made then.
    QString stateDirectory() override
    {
        return keepRecords ? home_ + QStringLiteral("/state/quillmark") : QString();
    }
    QDateTime currentDateTime() override;
    qint64 steadyMilliseconds() override;
    QLocale locale() override { return QLocale(QLocale::English, QLocale::UnitedStates); }
    QSize screenSize() override { return QSize(1280, 1024); }
    void showBusy(bool) override {}
    void beginProgress(QWidget *, const QString &, qint64, bool) override {}
    bool progress(qint64) override { return true; }
    void endProgress() override {}

private:
    QString home_;
    QString clipboard_;
};
