#pragma once

#include "app/main_window.h"
#include "app/menu_bar.h"
#include "editor/editor_box.h"
#include "scripted_platform.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A main window on a scripted platform whose settings live in a fresh temporary directory.
struct WindowFixture
{
    QTemporaryDir home;
    // The state directory's parent, apart from home so that tests of home's entries see none
    // of it.
    QTemporaryDir state;
    ScriptedPlatform platform;
    std::unique_ptr<MainWindow> window;

    WindowFixture()
    {
        platform.windowsDir = home.path();
        platform.systemDir = home.path() + "/quillmark";
        platform.programDir = home.path() + "/program";
        platform.stateDir = state.path() + "/quillmark";
    }

    // Builds the window, shows it and waits until it is active, so shortcuts reach it.
    bool open()
    {
        window = std::make_unique<MainWindow>(platform);
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }

    Workspace &workspace() { return window->workspace(); }
    MenuBar &menu() { return window->menu(); }
    EditorBox &box(int number) { return *window->editor(number); }
    QWidget *visibleStripPicture() const;
    // A press of button on the visible strip picture, x pixels from its left edge.
    void pressTab(int x, Qt::MouseButton button = Qt::LeftButton);
};

// The menu bar of the main window that owns a workspace.
inline MenuBar &menuOf(Workspace &workspace)
{
    return static_cast<MainWindow &>(workspace.window).menu();
}
