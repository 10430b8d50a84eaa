/*
 * Starts real files through QtPlatform::startProgram and checks both outcomes. For success, a
 * helper program is copied to an awkward path, told through the environment where to write what it
 * received, and its record is compared with the arguments sent. The refusals are table driven: a
 * row gives a kind of target and a fragment of the expected reason, and the test builds that
 * target in a temporary folder before asking for it to be started.
 */
#include "platform/qt_platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Starting a program: the program and its arguments reach the system untouched, and a program
// that cannot run is refused with a reason.
class ProgramStartTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void argumentsArriveIntact();
    void programThatCannotRunIsRefused_data();
    void programThatCannotRunIsRefused();
};

void ProgramStartTest::argumentsArriveIntact()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A browser and a page whose paths hold spaces and the characters a shell or a command
    // line would read as quoting, splitting or expansion.
    const QString programDir = dir.filePath(QStringLiteral("Web Tools/it's \"my\" browser"));
    // QFile::copy does not create folders, so the whole chain of parents has to exist first.
    QVERIFY(QDir().mkpath(programDir));
    const QString program = programDir + QStringLiteral("/view er \\\"x\\\".exe");
    QVERIFY(QFile::copy(QStringLiteral(QUILLMARK_RECORD_ARGS), program));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ExeGroup | QFile::ExeOther));
    const QStringList arguments = {
        dir.filePath(QStringLiteral("My Pages/a \"quoted\" 'name' & $HOME; `id` | *.htm")),
        QStringLiteral(" two  words "),
        QString(),
        QStringLiteral("--flag=\"x y\""),
    };
    const QString record = dir.filePath(QStringLiteral("arguments.txt"));
    // Set before the start, because a child process takes its copy of the environment when it is
    // launched.
    qputenv("RECORD_ARGS_FILE", QFile::encodeName(record));

    QtPlatform platform;
    // A preset value shows that a successful start leaves the error text alone; an empty string
    // could not tell "unwritten" from "cleared".
    QString error = QStringLiteral("untouched");
    QVERIFY(platform.startProgram(program, arguments, &error));
    QCOMPARE(error, QStringLiteral("untouched"));

    // The program runs on its own after startProgram returns, so its record is polled for, up to
    // ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QFile written(record);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Each argument is expected to end with a line break, so four arguments split into five
    // pieces, the last one empty. The empty third argument shows up as an empty line, which proves
    // it was not dropped.
    QStringList received = QString::fromUtf8(written.readAll()).split(u'\n');
    QCOMPARE(received.takeLast(), QString()); // after the last line break
    QCOMPARE(received, arguments);
}

void ProgramStartTest::programThatCannotRunIsRefused_data()
{
    QTest::addColumn<QString>("kind"); // what stands at the program's path
    QTest::addColumn<QString>("reason");
    QTest::newRow("no program named") << "empty"
                                      << "No program was named.";
    QTest::newRow("missing file") << "missing"
                                  << "does not exist";
    QTest::newRow("a folder") << "folder"
                              << "is a folder, not a program";
    QTest::newRow("a file that is not executable") << "text"
                                                   << "is not a program that can be run";
    QTest::newRow("a bare name not on the search path") << "bare"
                                                        << "cannot be found";
}

void ProgramStartTest::programThatCannotRunIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString program;
    // The kind "empty" matches no branch, so program stays an empty string.
    if (kind == u"missing") {
        program = dir.filePath(QStringLiteral("no browser.exe"));
    } else if (kind == u"folder") {
        program = dir.filePath(QStringLiteral("a folder"));
        QVERIFY(QDir().mkdir(program));
    } else if (kind == u"text") {
        program = dir.filePath(QStringLiteral("page.htm"));
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The content reads as a shell script, so on Unix only the missing execute permission set
        // below stands in the way.
        file.write("#!/bin/sh\necho not me\n");
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    } else if (kind == u"bare") {
        // No folder is given, so this row exercises the lookup on the search path instead of a
        // check of one file.
        program = QStringLiteral("quillmark-no-such-browser");
    }

    QtPlatform platform;
    QString error;
    QVERIFY(!platform.startProgram(program, {QStringLiteral("/tmp/page.htm")}, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    if (!program.isEmpty())
        QVERIFY2(error.contains(QDir::toNativeSeparators(program)), qPrintable(error));
    // Without a place for the reason, still refused.
    QVERIFY(!platform.startProgram(program, {}, nullptr));
}

QTEST_MAIN(ProgramStartTest)
#include "tst_program_start.moc"
