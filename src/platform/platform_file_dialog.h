#pragma once

#include <QFileDialog>

// Qt's own file dialog as the program's open and save dialogs use it.
//
// An open dialog completes a typed name with its default extension, as a save dialog does:
// "other" opens other.htm. Qt would add the extension to every name without a dot, so that an
// existing file such as /usr/bin/firefox could never be typed; here the extension is added
// only when the name as typed is no file. Either way the Open button and the check that the
// file exists follow the name that will be taken.
//
// It opens large enough to show each file's name, size, type and date in full.
class PlatformFileDialog : public QFileDialog
{
public:
    PlatformFileDialog(QWidget *owner, bool open, const QString &defaultExtension);

protected:
    void accept() override;
    void showEvent(QShowEvent *event) override;

private:
    void followTypedName();
    // Widens the columns of the detail view, and the dialog with them, until each column has
    // room for its widest ordinary entry, as far as the screen allows.
    void fitColumns();

    bool open_;
    QString extension_;
    bool fitted_ = false;
};
