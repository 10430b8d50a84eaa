#pragma once

#include <QObject>
#include <QPointer>

class AboutDialog;
class CommandMap;
class Workspace;

// The Help menu: the two help files through the platform's help engine, whose outcome is not
// looked at, and the About box, which is made once and only hidden when closed.
class HelpCommands : public QObject
{
public:
    explicit HelpCommands(Workspace &workspace);

    void HelpTopics();
    void SearchHelp();
    void HtmlCodesHelp();
    void About();

private:
    Workspace &workspace_;
    QPointer<AboutDialog> about_;
};

void installHelpCommands(Workspace &workspace, CommandMap &commands);
