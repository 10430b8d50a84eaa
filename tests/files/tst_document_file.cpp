#include "files/document_file.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A save file on a disk that fills up: every write stores only half of what it was given and
// reports that as success, as a real short write does.
class FillingSaveFile : public QSaveFile
{
public:
    using QSaveFile::QSaveFile;

protected:
    qint64 writeData(const char *data, qint64 size) override
    {
        return QSaveFile::writeData(data, size / 2);
    }
};

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList entriesOf(const QString &dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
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
    void writeReplacesTheFile();
    void writeFailures_data();
    void writeFailures();
    void shortWriteLeavesTheOldFile();

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestDocumentFile::init()
{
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
    QTest::newRow("through a regular file") << u"plain/page.htm"_s << u"The file does not exist."_s;
}

void TestDocumentFile::readFailures()
{
    QFETCH(QString, name);
    QString reason;
    QVERIFY(!readWholeFile(dir_->filePath(name), &reason));
    QTEST(reason, "reason");
}

void TestDocumentFile::writeReplacesTheFile()
{
    const QString path = dir_->filePath("page.htm");
    put(path, "old and longer content");
    QString reason;
    QVERIFY(writeFileAtomically(path, "new\r\n", &reason));
    QCOMPARE(bytesOf(path), "new\r\n"_ba);
    QCOMPARE(entriesOf(dir_->path()), QStringList({"folder", "page.htm", "pipe", "plain"}));
}

void TestDocumentFile::writeFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder as the file") << u"folder"_s << u"It is a folder, not a file."_s;
    QTest::newRow("a missing folder")
        << u"none/page.htm"_s << u"The folder %1/none does not exist."_s;
    QTest::newRow("through a regular file")
        << u"plain/page.htm"_s << u"%1/plain is a file, not a folder."_s;
}

void TestDocumentFile::writeFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const QStringList before = entriesOf(dir_->path());
    QString given;
    QVERIFY(!writeFileAtomically(dir_->filePath(name), "text", &given));
    QCOMPARE(given,
             reason.contains(u"%1") ? reason.arg(QDir::toNativeSeparators(dir_->path())) : reason);
    QCOMPARE(entriesOf(dir_->path()), before);
    QCOMPARE(bytesOf(dir_->filePath("plain")), "x"_ba);
}

void TestDocumentFile::shortWriteLeavesTheOldFile()
{
    const QString path = dir_->filePath("page.htm");
    const QByteArray old = "<p>the good page</p>\r\n";
    put(path, old);
    FillingSaveFile file(path);
    QString reason;
    QVERIFY(!writeFileAtomically(file, QByteArray(100000, 'n'), &reason));
    QCOMPARE(reason, u"Not all of it could be written; the disk may be full."_s);
    QCOMPARE(bytesOf(path), old);
    // No temporary file is left behind.
    QCOMPARE(entriesOf(dir_->path()), QStringList({"folder", "page.htm", "pipe", "plain"}));
}

QTEST_GUILESS_MAIN(TestDocumentFile)
#include "tst_document_file.moc"
