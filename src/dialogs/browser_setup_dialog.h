#pragma once

#include "platform/platform.h"

#include <QDialog>

class Platform;
class QLineEdit;

// The Browser Setup dialog, Form2. Its text box opens with the browser program in use (the
// path it was given), Browse puts the program picked into the box, and O K makes what the box
// holds, without blanks around it, the browser program: a typed path works, O K at once keeps
// the browser, an emptied box clears it. Made afresh for each opening.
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
};
