#include "platform/qt_platform.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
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
