/*
 * Drives the real file dialog through QtPlatform::fileDialog and checks the filters, the returned
 * path and the column widths. That call blocks while the dialog is open, so each test first queues
 * a zero-delay timer whose callback runs in the dialog's own event loop. The callback finds the
 * dialog as the active modal widget, retries until it is ready, then reads or operates it and
 * closes it. Results come back through locals captured by reference, which stay alive because
 * fileDialog has not returned yet.
 */
#include "dialogs/browser_setup_dialog.h"
#include "files/file_commands.h"
#include "platform/qt_platform.h"
#include "test_font.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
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
    void detailsShowEveryColumnInFull();
};

void QtFileDialogTest::allFilesMeansEveryFile()
{
    // A pattern *.* would demand a dot in the name and hide a file such as firefox, so it has to
    // become a plain *.
    QCOMPARE(qtNameFilters(QStringLiteral("Program File (*.exe)|*.exe|All Files (*.*)|*.*")),
             QStringList({"Program File (*.exe)", "All Files (*)"}));
    // A label without its patterns gets them appended, with the semicolons turned into the spaces
    // that Qt's filters use.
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
    // Looks again every 20 ms until the list has stayed the same for 300 ms. If names first appear
    // at 120 ms and do not change, the first look after 420 ms takes them. An empty list never
    // counts as steady, so it is given up to 5 seconds.
    const std::function<void()> look = [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *view = dialog ? dialog->findChild<QListView *>(QStringLiteral("listView")) : nullptr;
        if (view) {
            QStringList names;
            const QAbstractItemModel *model = view->model();
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                const QModelIndex index = model->index(row, 0, view->rootIndex());
                // A disabled row cannot be picked, so it does not count as shown.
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
    // Reading elapsed() from a QElapsedTimer that was never started is undefined, and an empty
    // first list would not start this one.
    steady.start();
    QTimer::singleShot(0, look);

    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    // The trailing slash names the folder alone, with no file preselected.
    request.fileName = folder + u'/';
    request.filter = filter;
    request.flags = FileDialogFlags::FileMustExist | FileDialogFlags::HideReadOnly;
    QtPlatform platform;
    platform.fileDialog(nullptr, request);
    // The view's own order is not under test; sorting lets the result match the alphabetical lists
    // in the rows.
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
    // The four names tell the filters apart: notes.txt and firefox must be missing under the page
    // filter and present under the program filter.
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
    QTest::addColumn<bool>("typed");        // typed into the name field and Enter, else set
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");
    // Each case runs both ways, since typing with Enter and selectFile with accept take different
    // routes into the dialog.
    for (const bool typed : {true, false}) {
        const char *how = typed ? "typed: " : "set: ";
        QTest::addRow("%sa program without an extension", how)
            << QStringList{"firefox"} << "firefox" << typed << "exe"
            << "firefox";
        QTest::addRow("%sthe extension completes a name", how)
            << QStringList{"other.htm"} << "other" << typed << "htm"
            << "other.htm";
        QTest::addRow("%sthe name as given wins over the completed one", how)
            << QStringList{"index", "index.htm"} << "index" << typed << "htm"
            << "index";
        QTest::addRow("%sa name with an extension stays", how)
            << QStringList{"viewer.bin"} << "viewer.bin" << typed << "exe"
            << "viewer.bin";
    }
    // The @ stands for the temporary folder, whose path is known only once the test runs.
    QTest::newRow("typed: a whole path is completed too")
        << QStringList{"other.htm"} << "@/other" << true << "htm"
        << "other.htm";
}

void QtFileDialogTest::openDialogReturnsAnExistingFile()
{
    QFETCH(QStringList, files);
    QFETCH(QString, given);
    QFETCH(bool, typed);
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    given.replace(u'@', dir.path());

    // Set once the dialog is found, so a dialog that never appeared is told apart from a refused
    // name.
    bool answered = false;
    bool openEnabled = false;
    const std::function<void()> answer = [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, answer);
            return;
        }
        answered = true;
        // The last filter is All Files, the second of the two pairs; this is why filterIndex must
        // come back as 2, counted from 1.
        dialog->selectNameFilter(dialog->nameFilters().last());
        if (!typed) {
            dialog->selectFile(given);
            // accept() is a protected slot of QFileDialog, so it is invoked by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
            return;
        }
        // As a user types it: into the name field of the active dialog, then Enter.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // The field can hold the focus only in an active window, hence the wait before this. The
        // object name is the one Qt gives the field in its own dialog.
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        field->setFocus();
        QVERIFY(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, given);
        // Read before Enter, because accepting the name closes the dialog.
        openEnabled =
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->isEnabled();
        QTest::keyClick(field, Qt::Key_Return);
    };
    // A refused name leaves the dialog open behind a message; do not hang on it.
    QTimer guard;
    // From 1.5 seconds on, every 200 ms the topmost modal dialog is rejected: first a message,
    // then the file dialog under it. fileDialog then returns without a result and the test fails
    // instead of waiting forever.
    guard.setInterval(200);
    connect(&guard, &QTimer::timeout, this, [] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            modal->done(QDialog::Rejected);
    });
    // With guard as the context object, a start still pending is dropped when guard goes out of
    // scope.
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
    QVERIFY2(chosen, "the name was refused");
    QCOMPARE(chosen->path, QDir::toNativeSeparators(dir.filePath(expected)));
    QCOMPARE(chosen->filterIndex, 2);
    // Only the typed route reads the button's state; on the other one openEnabled stays false.
    if (typed)
        QVERIFY2(openEnabled, "the Open button refused the name");
}

void QtFileDialogTest::detailsShowEveryColumnInFull()
{
    QTemporaryDir dir;
    QFile page(dir.filePath(QStringLiteral("a page with a longer name than most.htm")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    QVERIFY(page.write(QByteArray(602112, 'x')) == 602112);
    // Closing flushes the buffered bytes, so the dialog finds the full 602112 bytes, exactly 588
    // KiB, for its size column.
    page.close();

    // Problems are collected as text and checked after the dialog has closed, because a failed
    // QVERIFY in the callback would leave only the callback.
    QStringList clipped;
    bool looked = false;
    const std::function<void()> look = [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *details =
            dialog ? dialog->findChild<QTreeView *>(QStringLiteral("treeView")) : nullptr;
        const QModelIndex root = details ? details->rootIndex() : QModelIndex();
        // The file model fills in its rows in the background. Column 3 holds the date, and
        // measuring before it has text would compare empty cells.
        if (!details || !details->isVisible() || details->model()->rowCount(root) == 0 ||
            details->model()->index(0, 3, root).data().toString().isEmpty()) {
            QTimer::singleShot(10, look);
            return;
        }
        looked = true;
        // A cell's text is elided once it is wider than the cell less its margins.
        const int margins =
            2 * (details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1);
        const QFontMetrics metrics(details->font());
        for (int column = 0; column < 4; ++column) {
            const QModelIndex cell = details->model()->index(0, column, root);
            const QString text = cell.data().toString();
            int needed = metrics.horizontalAdvance(text) + margins;
            // The name column also holds an icon with its own margins. With a 16 pixel icon and
            // margins of 6, a text of 200 pixels needs 200 + 6 + 16 + 6 = 228.
            if (column == 0)
                needed += details->iconSize().width() + margins;
            if (details->columnWidth(column) < needed)
                clipped << QStringLiteral("\"%1\" needs %2 pixels, has %3")
                               .arg(text)
                               .arg(needed)
                               .arg(details->columnWidth(column));
        }
        // Columns can each be wide enough and still not fit together, which would push the last
        // ones out of view.
        if (details->header()->length() > details->viewport()->width())
            clipped << QStringLiteral("the columns need %1 pixels, have %2")
                           .arg(details->header()->length())
                           .arg(details->viewport()->width());
        dialog->reject();
    };
    QTimer::singleShot(0, look);

    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.fileName = dir.path() + u'/';
    request.filter = QStringLiteral("HTML Files (*.htm)|*.htm|All Files (*.*)|*.*");
    request.defaultExtension = QStringLiteral("htm");
    request.flags = 4100;
    QtPlatform platform;
    // The callback rejects the dialog, so no result is the expected outcome.
    QVERIFY(!platform.fileDialog(nullptr, request));
    QVERIFY(looked);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
}

QTEST_MAIN(QtFileDialogTest)
#include "tst_qt_file_dialog.moc"
