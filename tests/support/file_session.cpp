/*
 * Helps a test drive a window and the files around it: actions are found by object name, and files
 * are named relative to the temporary home directory through path(). read() leaves the reading to
 * fileBytes(), which takes a full path.
 */
#include "file_session.h"

#include "editor/editor_box.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

FileSession::FileSession(const QString &settingsSubdir)
{
    // The base constructor has already set systemDir; this replaces it.
    platform.systemDir = home.filePath(settingsSubdir);
}

void FileSession::trigger(const char *objectName)
{
    // window is null until open() has run, so open() comes first.
    QAction *action = window->findChild<QAction *>(QString::fromLatin1(objectName));
    if (!action) {
        QTest::qFail(qPrintable(QStringLiteral("no action ") + objectName), __FILE__, __LINE__);
        return;
    }
    action->trigger();
}

QString FileSession::settingsPath() const
{
    return QDir(platform.systemDir).filePath(QStringLiteral("quillmrk.ini"));
}

void FileSession::write(const QString &name, const QByteArray &bytes) const
{
    QFile file(path(name));
    // A short write fails the test too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        QTest::qFail(qPrintable("cannot write fixture " + name), __FILE__, __LINE__);
}

QByteArray FileSession::read(const QString &name) const
{
    return fileBytes(path(name));
}

QStringList FileSession::entries() const
{
    return QDir(home.path())
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                   QDir::Name);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
