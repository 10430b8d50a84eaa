#pragma once

#include <QDialog>

// The About box, Form4: the logo, an "O K" button and the credits line. O K only hides it, so
// the one box is shown again on the next opening.
class AboutDialog : public QDialog
{
public:
    explicit AboutDialog(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
