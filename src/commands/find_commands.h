#pragma once

#include <QPointer>

class FindDialog;
class Workspace;

// "&Find..." and "Find &Next" share the one Find dialog while it exists; closing it destroys
// it with its search settings.
class FindCommands
{
public:
    explicit FindCommands(Workspace &workspace) : workspace_(workspace) {}

    // Shows the dialog, made afresh when there is none.
    void Find();
    // Searches with the dialog's settings; a dialog made here stays hidden, so F3 before
    // "Find..." searches with its first state.
    void FindNext();

private:
    FindDialog &dialog();

    Workspace &workspace_;
    QPointer<FindDialog> dialog_;
};
