#pragma once

#include "app/main_window.h"
#include "scripted_platform.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <memory>

class EditorBox;

// A main window on the scripted platform whose settings directory lies in a temporary
// directory, with helpers for the files a test puts there.
struct FileSession
{
    QTemporaryDir dir;
    ScriptedPlatform platform;
    std::unique_ptr<MainWindow> window;

    // The settings directory becomes <dir>/<settingsSubdir>/.
    explicit FileSession(const QString &settingsSubdir = QStringLiteral("quillmark"));

    // Builds and shows the window; false when it could not be shown.
    bool start();

    Workspace &workspace() { return window->workspace(); }
    EditorBox &box(int number) { return *window->editor(number); }
    // Chooses the menu item named objectName.
    void trigger(const char *objectName);

    QString path(const QString &name) const { return dir.filePath(name); }
    QString settingsPath() const;
    void write(const QString &name, const QByteArray &bytes) const;
    // The bytes of a file; empty when it cannot be read.
    QByteArray read(const QString &name) const;
    // Entries of the temporary directory (and nothing from below it).
    QStringList entries() const;
};

// The bytes of the file at an absolute path; empty when it cannot be read.
QByteArray fileBytes(const QString &path);
