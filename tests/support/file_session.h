#pragma once

#include "window_fixture.h"

#include <QByteArray>
#include <QStringList>

// A window fixture with helpers for the files a test puts in its temporary directory.
struct FileSession : WindowFixture
{
    // The settings directory becomes <home>/<settingsSubdir>/.
    explicit FileSession(const QString &settingsSubdir = QStringLiteral("quillmark"));

    // Chooses the menu item named objectName.
    void trigger(const char *objectName);

    QString path(const QString &name) const { return home.filePath(name); }
    QString settingsPath() const;
    void write(const QString &name, const QByteArray &bytes) const;
    // The bytes of a file; empty when it cannot be read.
    QByteArray read(const QString &name) const;
    // Entries of the temporary directory (and nothing from below it).
    QStringList entries() const;
};

// The bytes of the file at an absolute path; empty when it cannot be read.
QByteArray fileBytes(const QString &path);
