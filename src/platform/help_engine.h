#pragma once

class QString;
class QWidget;

// What shows the help files: the desktop's seam hands it the help commands' requests, with the
// values of HelpCommand.
class HelpEngine
{
public:
    virtual ~HelpEngine() = default;
    virtual void show(QWidget *owner, const QString &helpFile, int command,
                      const QString &data) = 0;
};
