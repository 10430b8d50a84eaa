#pragma once

#include <QDialog>

class QLineEdit;
class Workspace;

// The Browser Setup dialog, Form2. Browse picks a program; O K makes the program picked in
// this opening, or none, the browser program. The text box only shows the pick: what is typed
// into it is not used. Made afresh for each opening.
class BrowserSetupDialog : public QDialog
{
public:
    explicit BrowserSetupDialog(Workspace &workspace, QWidget *parent = nullptr);

    // The settings of its Browse file dialog.
    static constexpr const char *ProgramFilter = "Program File (*.exe)|*.exe|All Files (*.*)|*.*";
    static constexpr const char *ProgramExtension = "exe";
    static constexpr int BrowseFlags = 4100; // the file must exist; no read-only check box

private:
    void Browse();
    void Ok();

    Workspace &workspace_;
    QLineEdit *text1_ = nullptr;
    QString chosenFile_;
};
