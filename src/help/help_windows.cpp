/*
 * Keeps one help viewer for the latest owner window and turns help commands into calls on it; a
 * request from another owner replaces the viewer.
 */
#include "help/help_windows.h"

#include "help/help_viewer.h"
#include "platform/platform.h"

HelpWindows::~HelpWindows()
{
    // The viewer is made without a parent, so no parent widget deletes it.
    delete viewer_;
}

void HelpWindows::show(QWidget *owner, const QString &helpFile, int command, const QString &data)
{
    if (!viewer_ || viewerOwner_ != owner) {
        delete viewer_;
        // A window of its own, not kept above its owner, but gone with it.
        viewer_ = new HelpViewer;
        viewerOwner_ = owner;
        // Without an owner the viewer stays until it is replaced or this object goes.
        if (owner) {
            viewer_->setWindowIcon(owner->windowIcon());
            QObject::connect(owner, &QObject::destroyed, viewer_,
                             [viewer = viewer_.data()] { delete viewer; });
        }
    }
    switch (command) {
    case HelpCommand::HELP_CONTENTS:
        viewer_->showContents(helpFile);
        break;
    case HelpCommand::HELP_PARTIALKEY:
        viewer_->searchKeywords(helpFile, data);
        break;
    default:
        break;
    }
}
