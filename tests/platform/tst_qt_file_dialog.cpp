#include "dialogs/browser_setup_dialog.h"
#include "files/file_commands.h"
#include "platform/qt_platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

// The real file dialog: the names a user picks or types come back as files that exist.
class QtFileDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void allFilesMeansEveryFile();
    void firstFilterShows_data();
    void firstFilterShows();
    void openDialogReturnsAnExistingFile_data();
    void openDialogReturnsAnExistingFile();
};

void QtFileDialogTest::allFilesMeansEveryFile()
{
    QCOMPARE(qtNameFilters(QStringLiteral("Program File (*.exe)|*.exe|All Files (*.*)|*.*")),
             QStringList({"Program File (*.exe)", "All Files (*)"}));
    QCOMPARE(qtNameFilters(QStringLiteral("Pages|*.htm;*.html")),
             QStringList({"Pages (*.htm *.html)"}));
}

namespace {

// The names the real open dialog lists in folder when it opens with filter's first pair, once
// the list has stopped changing.
QStringList shownByFirstFilter(const QString &filter, const QString &folder)
{
    QStringList shown;
    QStringList seen;
    QElapsedTimer clock;
    QElapsedTimer steady;
    const std::function<void()> look = [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *view = dialog ? dialog->findChild<QListView *>(QStringLiteral("listView")) : nullptr;
        if (view) {
            QStringList names;
            const QAbstractItemModel *model = view->model();
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                const QModelIndex index = model->index(row, 0, view->rootIndex());
                if (model->flags(index) & Qt::ItemIsEnabled)
                    names << index.data().toString();
            }
            if (names != seen) {
                seen = names;
                steady.start();
            }
            if ((!seen.isEmpty() && steady.elapsed() > 300) || clock.elapsed() > 5000) {
                shown = seen;
                dialog->reject();
                return;
            }
        }
        QTimer::singleShot(20, look);
    };
    clock.start();
    steady.start();
    QTimer::singleShot(0, look);

    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.fileName = folder + u'/';
    request.filter = filter;
    request.flags = FileDialogFlags::FileMustExist | FileDialogFlags::HideReadOnly;
    QtPlatform platform;
    platform.fileDialog(nullptr, request);
    shown.sort();
    return shown;
}

} // namespace

void QtFileDialogTest::firstFilterShows_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("Open: pages named .htm and .html")
        << QString::fromLatin1(OpenFilter) << QStringList{"index.htm", "page.html"};
#ifndef Q_OS_WIN
    QTest::newRow("Browse: programs, which have no extension here")
        << QString::fromLatin1(BrowserSetupDialog::ProgramFilter)
        << QStringList{"firefox", "index.htm", "notes.txt", "page.html"};
#endif
}

void QtFileDialogTest::firstFilterShows()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    QTemporaryDir dir;
    for (const char *name : {"index.htm", "page.html", "notes.txt", "firefox"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(shownByFirstFilter(filter, dir.path()), shown);
}

void QtFileDialogTest::openDialogReturnsAnExistingFile_data()
{
    QTest::addColumn<QStringList>("files"); // in the folder
    QTest::addColumn<QString>("given");     // the name chosen in the dialog
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a program without an extension") << QStringList{"firefox"} << "firefox"
                                                    << "exe"
                                                    << "firefox";
    QTest::newRow("the extension completes a typed name") << QStringList{"index.htm"} << "index"
                                                          << "htm"
                                                          << "index.htm";
    QTest::newRow("the name as given wins over the completed one")
        << QStringList{"index", "index.htm"} << "index"
        << "htm"
        << "index";
    QTest::newRow("a name with an extension stays") << QStringList{"viewer.bin"} << "viewer.bin"
                                                    << "exe"
                                                    << "viewer.bin";
}

void QtFileDialogTest::openDialogReturnsAnExistingFile()
{
    QFETCH(QStringList, files);
    QFETCH(QString, given);
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    bool answered = false;
    const std::function<void()> answer = [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, answer);
            return;
        }
        dialog->selectNameFilter(dialog->nameFilters().last());
        dialog->selectFile(given);
        answered = true;
        QMetaObject::invokeMethod(dialog, "accept");
    };
    // A refused name leaves the dialog open behind a message; do not hang on it.
    QTimer guard;
    guard.setInterval(200);
    connect(&guard, &QTimer::timeout, this, [] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            modal->done(QDialog::Rejected);
    });
    QTimer::singleShot(1500, &guard, qOverload<>(&QTimer::start));
    QTimer::singleShot(0, answer);

    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.fileName = dir.path() + u'/';
    request.filter = QStringLiteral("Program File (*.exe)|*.exe|All Files (*.*)|*.*");
    request.defaultExtension = extension;
    request.flags = 4100;
    QtPlatform platform;
    const std::optional<FileDialogResult> chosen = platform.fileDialog(nullptr, request);
    QVERIFY(answered);
    QVERIFY(chosen);
    QCOMPARE(chosen->path, QDir::toNativeSeparators(dir.filePath(expected)));
    QCOMPARE(chosen->filterIndex, 2);
}

QTEST_MAIN(QtFileDialogTest)
#include "tst_qt_file_dialog.moc"
