#pragma once

#include "platform/platform.h"

#include <QDialog>

class Platform;
class QLineEdit;

// The Browser Setup dialog, Form2. Browse picks a program; O K makes the program picked in
// this opening, or none, the browser program (the path it was given). The text box only shows the
// pick: what is typed into it is not used. Made afresh for each opening.
class BrowserSetupDialog : public QDialog
{
public:
    BrowserSetupDialog(QString &browserProgramPath, Platform &platform, QWidget *parent = nullptr);

    // The settings of its Browse file dialog. Where programs have no .exe, the program filter
    // lists every file.
#ifdef Q_OS_WIN
    static constexpr const char *ProgramFilter = "Program File (*.exe)|*.exe|All Files (*.*)|*.*";
#else
    static constexpr const char *ProgramFilter = "Programs (*)|*|All Files (*.*)|*.*";
#endif
    static constexpr const char *ProgramExtension = "exe";
    static constexpr int BrowseFlags =
        FileDialogFlags::FileMustExist | FileDialogFlags::HideReadOnly;

private:
    void Browse();
    void Ok();

    QString &browserProgramPath_;
    Platform &platform_;
    QLineEdit *pathField_ = nullptr; // Text1
    QString chosenFile_;
};
