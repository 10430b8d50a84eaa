/*
 * Checks that a whole file is read byte for byte, and that a path which cannot be read gives no
 * result and the right reason. Each test run works in a fresh temporary directory holding a
 * folder, a regular file and a named pipe.
 */
#include "files/document_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A failed check here leaves only this function: the test is marked as failed, but the caller
// carries on. The file is closed on return, so its bytes can be read afterwards.
void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestDocumentFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void readsEveryByte();
    void readFailures_data();
    void readFailures();

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestDocumentFile::init()
{
    // Qt Test calls init() before each test function and each data row; replacing the pointer
    // deletes the previous directory.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir(dir_->path()).mkdir("folder"));
    put(dir_->filePath("plain"), "x");
    QCOMPARE(mkfifo(QFile::encodeName(dir_->filePath("pipe")).constData(), 0600), 0);
}

void TestDocumentFile::readsEveryByte()
{
    // Binary: a text-mode read would drop the CRs.
    const QByteArray bytes = "a\r\nb\rc\0\xFF\n"_ba;
    put(dir_->filePath("page.htm"), bytes);
    QString reason;
    const std::optional<QByteArray> read = readWholeFile(dir_->filePath("page.htm"), &reason);
    QVERIFY(read);
    QCOMPARE(read->toHex(' '), bytes.toHex(' '));
}

void TestDocumentFile::readFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << u"gone.htm"_s << u"The file does not exist."_s;
    QTest::newRow("a folder") << u"folder"_s << u"It is a folder, not a file."_s;
    // Opening a pipe would wait for a writer for ever.
    QTest::newRow("a pipe") << u"pipe"_s << u"It is not a regular file."_s;
    // "plain" is a regular file, so nothing can lie beneath it; the path counts as missing.
    QTest::newRow("through a regular file") << u"plain/page.htm"_s << u"The file does not exist."_s;
}

void TestDocumentFile::readFailures()
{
    QFETCH(QString, name);
    QString reason;
    QVERIFY(!readWholeFile(dir_->filePath(name), &reason));
    QTEST(reason, "reason");
}

QTEST_GUILESS_MAIN(TestDocumentFile)
#include "tst_document_file.moc"
