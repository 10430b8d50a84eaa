#pragma once

#include "platform/help_engine.h"

#include <QPointer>

class HelpViewer;

// The help engine of the program: one help window, as the help engine keeps one for the
// program, made anew when another window asks.
class HelpWindows : public HelpEngine
{
public:
    HelpWindows() = default;
    HelpWindows(const HelpWindows &) = delete;
    HelpWindows &operator=(const HelpWindows &) = delete;
    ~HelpWindows() override;

    void show(QWidget *owner, const QString &helpFile, int command, const QString &data) override;

private:
    QPointer<HelpViewer> viewer_;
    QPointer<QWidget> viewerOwner_;
};
