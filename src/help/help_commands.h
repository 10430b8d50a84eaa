#pragma once

#include <QPointer>
#include <QString>

class AboutDialog;
class Platform;
class Workspace;

// The help files, which lie beside the program.
inline constexpr char EditorHelpFile[] = "quillmrk.hlp";
inline constexpr char TagsHelpFile[] = "quilltag.hlp";

// The full path of one of the help files.
QString helpFilePath(Platform &platform, const char *name);

// The Help menu: the two help files through the platform's help engine, whose outcome is not
// looked at, and the About box, which is made once and only hidden when closed.
class HelpCommands
{
public:
    explicit HelpCommands(Workspace &workspace) : workspace_(workspace) {}

    void HelpTopics();
    void SearchHelp();
    void HtmlCodesHelp();
    void About();

private:
    Workspace &workspace_;
    QPointer<AboutDialog> about_;
};
