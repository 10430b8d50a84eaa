/*
 * Saves files with writeFileSafely() on a real file system and checks that the new text arrives
 * whole or the old file stays as it was. Each row starts with an empty pages folder in a new
 * temporary folder, and a state folder beside it receives backup copies. Failures come from real
 * conditions such as a full disk, or from a FaultyCalls object passed to the save. The tests
 * compare listings of the folder, so a temporary file left behind shows up. Cases that depend on
 * permissions run the save as another user when the tests run as root.
 */
#include "faulty_calls.h"
#include "files/file_writer.h"
#include "files/write_backup.h"
#include "scratch_disk.h"
#include "stopped_save.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Kind = FaultyCalls::Kind;

namespace {

constexpr qsizetype QtBuffer = 16 * 1024; // what QSaveFile used to keep back until commit

// Text of the given size, in lines, so no two sizes give the same bytes.
QByteArray textOfSize(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Every 61st byte is a line break. The size shifts the letters, so size 1 starts with b and
    // size 1000, where 1000 % 26 is 12, starts with m. All bytes are set here, which is why the
    // array may start uninitialized.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = i % 61 == 60 ? '\n' : char('a' + (i * 7 + size) % 26);
    return bytes;
}

// The marker keeps a missing file apart from an empty one: a comparison with an empty text would
// otherwise pass for a file that is gone.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList entriesOf(const QString &dir)
{
    // Hidden has to be asked for because the temporary files start with a dot, and System because
    // pipes and dangling links are listed under it. A folder that does not exist gives an empty
    // list, which the checks of the state folder rely on.
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

struct stat statOf(const QString &path)
{
    // Zeroed so that a failed stat() gives zeros and not stray memory. A symbolic link is
    // followed, so the result is that of its target.
    struct stat st
    {
    };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Every extended attribute of path, "name=value", sorted.
QStringList attributesOf(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    QByteArray names(65536, '\0');
    const ssize_t size = listxattr(file.constData(), names.data(), names.size());
    QStringList found;
    // The names lie one after another, each ended by a NUL: with user.a and user.bc the size is 15
    // and the loop visits 0 and 7. An error or a file without attributes gives a size of at most 0
    // and so an empty list.
    for (qsizetype at = 0; size > 0 && at < size; at += qstrlen(names.constData() + at) + 1) {
        const char *name = names.constData() + at;
        QByteArray value(65536, '\0');
        const ssize_t length = getxattr(file.constData(), name, value.data(), value.size());
        found << QString::fromLatin1(name) + u'=' +
                     QString::fromLatin1(value.first(length).toHex());
    }
    found.sort();
    return found;
}

// An access ACL in the kernel's form: the owner may read and write, user 1234 too, the group
// and the mask read, others nothing.
QByteArray accessAcl()
{
    // The form is four bytes of version and eight bytes for each entry, 44 bytes here, low byte
    // first on every machine. The entry for user 1234 becomes 02 00 06 00 D2 04 00 00. Entries
    // that name no particular user or group carry the id -1. The kernel accepts the entries only
    // in this order, and demands a mask once a single user is named.
    QByteArray acl;
    const auto le32 = [&acl](quint32 v) {
        for (int i = 0; i < 4; ++i)
            acl += char(v >> (8 * i));
    };
    const auto entry = [&](quint16 tag, quint16 perm, quint32 id) {
        acl += char(tag);
        acl += char(tag >> 8);
        acl += char(perm);
        acl += char(perm >> 8);
        le32(id);
    };
    le32(2);
    entry(0x01, 6, quint32(-1)); // owner
    entry(0x02, 6, 1234);        // user 1234
    entry(0x04, 4, quint32(-1)); // group
    entry(0x10, 6, quint32(-1)); // mask
    entry(0x20, 0, quint32(-1)); // others
    return acl;
}

// The files process pid holds open.
QStringList openFilesOf(pid_t pid)
{
    // Each entry under /proc/pid/fd is a link named after the descriptor number, and its target is
    // the open file. If the process is gone the list is empty.
    QStringList files;
    const QString fds = u"/proc/%1/fd"_s.arg(pid);
    for (const QString &fd :
         QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        files << QFile::symLinkTarget(fds + u'/' + fd);
    return files;
}

bool isRoot()
{
    return geteuid() == 0;
}

enum class Fault {
    FullDisk,
    FileSizeLimit,
    ReadOnlyFolder,
    RemovedFolder,
    Injected,
};

enum class Kept {
    Mode0600,
    Mode0755,
    Mode2775,
    OtherOwner,
    Attribute,
    Acl,
    HardLink,
    SymbolicLink,
    ReadOnlyFolderWritableFile,
    OwnerNotGivenBack,
};

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Kept)
Q_DECLARE_METATYPE(FaultyCalls::Kind)

class TestFileWriter : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void writesEverySize_data();
    void writesEverySize();
    void failuresKeepTheOldFile_data();
    void failuresKeepTheOldFile();
    void keepsWhatTheFileIs_data();
    void keepsWhatTheFileIs();
    void failedWriteInPlacePutsTheTextBack_data();
    void failedWriteInPlacePutsTheTextBack();
    void readOnlyFileIsNotReplaced();
    void temporaryFileIsHiddenBesideItsFile();
    void chunksFromAProducer();
    void leftoversOfCutOffSavesAreRemoved();
    void pathsThatCannotBeWritten_data();
    void pathsThatCannotBeWritten();

private:
    QString folder() const { return dir_->filePath("pages"); }
    QString page(const QString &name) const { return folder() + u'/' + name; }
    QString backups() const { return dir_->filePath("state"); }

    std::unique_ptr<QTemporaryDir> dir_;
};

void TestFileWriter::init()
{
    // Each row gets a folder of its own: assigning the new one destroys the old object, which
    // removes its folder with all that a test left there.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir(dir_->path()).mkdir("pages"));
    // The save finds its state folder through this variable, so backup copies land under the
    // temporary folder and not in the user's home. The folder is not created here, so a listing of
    // it stays empty until something makes it.
    qputenv("XDG_STATE_HOME", QFile::encodeName(backups()));
}

void TestFileWriter::writesEverySize_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("replacing");
    const std::pair<const char *, qsizetype> sizes[] = {
        {"0 bytes", 0},
        {"1 byte", 1},
        {"under 16 KB", QtBuffer - 1},
        {"16 KB", QtBuffer},
        {"over 16 KB", QtBuffer + 1},
        {"10 MB", 10 << 20},
    };
    for (const auto &[name, size] : sizes) {
        QTest::addRow("%s, new file", name) << size << false;
        QTest::addRow("%s, over an old file", name) << size << true;
    }
}

void TestFileWriter::writesEverySize()
{
    QFETCH(qsizetype, size);
    QFETCH(bool, replacing);
    const QString path = page("page.htm");
    // In the rows of 0 and 1 byte the new text is shorter than this one, so a leftover tail would
    // show.
    if (replacing)
        put(path, "an old text that is longer than one byte\n");
    const QByteArray bytes = textOfSize(size);
    QString reason;
    QVERIFY2(writeFileSafely(path, bytes, &reason), qPrintable(reason));
    QVERIFY(bytesOf(path) == bytes);
    QCOMPARE(entriesOf(folder()), QStringList{"page.htm"});
    if (!replacing) {
        // umask() can be read only by setting it, so it is set to 0 and put back at once. With a
        // mask of 022 a new file must get 0666 & ~022, which is 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        QCOMPARE(statOf(path).st_mode & 07777, mode_t(0666 & ~mask));
    }
}

void TestFileWriter::failuresKeepTheOldFile_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<FaultyCalls::Kind>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<QString>("reason");
    struct Row
    {
        const char *name;
        Fault fault;
        Kind call;
        int error;
        QString reason;
    };
    // The folder's path is not known when the rows are made, since init() creates the folder for
    // each row afterwards, so %1 marks its place. The error number matters only in rows with a
    // call that is to fail.
    const Row rows[] = {
        {"full disk (tmpfs)", Fault::FullDisk, Kind::None, 0, u"No space left on device."_s},
        {"file-size limit", Fault::FileSizeLimit, Kind::None, 0, u"File too large."_s},
        {"read-only folder (tmpfs)", Fault::ReadOnlyFolder, Kind::None, 0,
         u"Read-only file system."_s},
        {"removed folder", Fault::RemovedFolder, Kind::None, 0, u"The folder %1 does not exist."_s},
        {"write fails", Fault::Injected, Kind::Write, ENOSPC, u"No space left on device."_s},
        {"short write, then the rest fails", Fault::Injected, Kind::ShortWrite, ENOSPC,
         u"No space left on device."_s},
        {"fsync fails", Fault::Injected, Kind::Fsync, EIO, u"Input/output error."_s},
        {"close fails", Fault::Injected, Kind::Close, EDQUOT, u"Disk quota exceeded."_s},
        {"rename fails", Fault::Injected, Kind::Rename, EIO, u"Input/output error."_s},
    };
    const std::pair<const char *, qsizetype> sizes[] = {
        {"1 byte", 1},       {"under 16 KB", QtBuffer - 1},
        {"16 KB", QtBuffer}, {"over 16 KB", QtBuffer + 1},
        {"10 MB", 10 << 20},
    };
    for (const Row &row : rows) {
        for (const auto &[sizeName, size] : sizes) {
            QTest::addRow("%s, %s", row.name, sizeName)
                << row.fault << row.call << row.error << size << row.reason;
        }
    }
}

void TestFileWriter::failuresKeepTheOldFile()
{
    QFETCH(Fault, fault);
    QFETCH(FaultyCalls::Kind, call);
    QFETCH(int, error);
    QFETCH(qsizetype, size);
    QFETCH(QString, reason);

    const QString path = page("page.htm");
    const QByteArray old = textOfSize(1000);
    std::optional<ScratchDisk> disk;
    std::optional<FileSizeLimit> limit;
    if (fault == Fault::FullDisk || fault == Fault::ReadOnlyFolder) {
        // The disk is put on the folder before the old file is written, so that the old file lies
        // on it. Filling it and making it read-only come after, since the old file itself needs
        // room and a writable folder.
        disk.emplace(folder(), 1 << 20);
        if (!disk->mounted())
            QSKIP(qPrintable(disk->why()));
    }
    if (fault != Fault::RemovedFolder)
        put(path, old);
    if (fault == Fault::FullDisk)
        QVERIFY(disk->fill(".filler"));
    if (fault == Fault::ReadOnlyFolder)
        QVERIFY(disk->makeReadOnly());
    if (fault == Fault::RemovedFolder)
        QVERIFY(QDir(folder()).removeRecursively());
    const QStringList before = entriesOf(folder());
    if (fault == Fault::FileSizeLimit) {
        // A file-size limit holds for the whole process, so it starts after all files are set up
        // and ends right after the save, before the checks can write any output.
        limit.emplace(0);
        QVERIFY(limit->active());
    }

    FaultyCalls calls(call, error);
    QString given;
    const bool written = writeFileSafely(path, textOfSize(size), &given, calls);
    limit.reset();
    QVERIFY(!written);
    QCOMPARE(given, reason.contains(u"%1") ? reason.arg(folder()) : reason);
    QCOMPARE(entriesOf(folder()), before);
    if (fault != Fault::RemovedFolder)
        QVERIFY(bytesOf(path) == old);
    else
        QVERIFY(!QFileInfo::exists(folder()));
    QCOMPARE(entriesOf(backups()), QStringList());
}

void TestFileWriter::keepsWhatTheFileIs_data()
{
    QTest::addColumn<Kept>("kept");
    QTest::newRow("mode 0600") << Kept::Mode0600;
    QTest::newRow("mode 0755") << Kept::Mode0755;
    QTest::newRow("mode 2775 (set-group-ID)") << Kept::Mode2775;
    QTest::newRow("another owner, saved by root") << Kept::OtherOwner;
    QTest::newRow("an extended attribute") << Kept::Attribute;
    QTest::newRow("an access ACL") << Kept::Acl;
    QTest::newRow("a second hard link") << Kept::HardLink;
    QTest::newRow("a symbolic link") << Kept::SymbolicLink;
    QTest::newRow("a read-only folder, a writable file") << Kept::ReadOnlyFolderWritableFile;
    QTest::newRow("an owner the writer cannot give back") << Kept::OwnerNotGivenBack;
}

void TestFileWriter::keepsWhatTheFileIs()
{
    QFETCH(Kept, kept);
    // These two cases turn on what root alone may do, so the save has to run without root's
    // rights.
    const bool asAnotherUser =
        kept == Kept::ReadOnlyFolderWritableFile || kept == Kept::OwnerNotGivenBack;
    if ((kept == Kept::OtherOwner || asAnotherUser) && !isRoot())
        QSKIP("needs root to give files away and to run as another user (CI runs as root)");

    const QString path = page("page.htm");
    const QByteArray file = QFile::encodeName(path);
    put(path, "the old text, longer than the new one\n");
    QString written = path; // the file the text must reach
    switch (kept) {
    case Kept::Mode0600:
        QCOMPARE(::chmod(file.constData(), 0600), 0);
        break;
    case Kept::Mode0755:
        QCOMPARE(::chmod(file.constData(), 0755), 0);
        break;
    case Kept::Mode2775:
        QCOMPARE(::chmod(file.constData(), 02775), 0);
        // chmod() may drop the set-group-ID bit without an error, for instance when the caller is
        // not in the file's group, so the mode is read back.
        QCOMPARE(statOf(path).st_mode & 07777, mode_t(02775));
        break;
    case Kept::OtherOwner:
        QCOMPARE(::chown(file.constData(), 1234, 5678), 0);
        break;
    case Kept::Attribute:
        if (::setxattr(file.constData(), "user.quillmark-test", "kept", 4, 0) != 0)
            QSKIP("the file system here takes no user attributes");
        break;
    case Kept::Acl: {
        const QByteArray acl = accessAcl();
        if (::setxattr(file.constData(), "system.posix_acl_access", acl.constData(), acl.size(),
                       0) != 0)
            QSKIP("the file system here takes no ACLs");
        break;
    }
    case Kept::HardLink:
        // Renaming a new file over the path would separate the two names, so this case needs a
        // write into the file itself.
        QCOMPARE(::link(file.constData(), QFile::encodeName(page("other-name.htm")).constData()),
                 0);
        break;
    case Kept::SymbolicLink:
        // The file moves to target.htm and a link takes its old name. The link is relative, so it
        // resolves inside the folder, and the checks below look at the target.
        QVERIFY(QFile::rename(path, page("target.htm")));
        QCOMPARE(::symlink("target.htm", file.constData()), 0);
        written = page("target.htm");
        break;
    case Kept::ReadOnlyFolderWritableFile:
        // The folder is root's: another user can write the file but add nothing beside it.
        QCOMPARE(::chown(file.constData(), NobodyId, NobodyId), 0);
        break;
    case Kept::OwnerNotGivenBack:
        // Anyone may write file and folder, but only root may give the file back to root.
        QCOMPARE(::chmod(file.constData(), 0666), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder()).constData(), 0777), 0);
        break;
    }
    const struct stat before = statOf(written);
    const QStringList attributes = attributesOf(written);
    const QStringList entries = entriesOf(folder());
    const QByteArray text = "the new text\n";

    QString reason;
    if (asAnotherUser) {
        // A temporary folder is open to its owner alone, so the other user could not reach the
        // pages without this. The state folder is handed to that user because a backup copy has to
        // be written there.
        QCOMPARE(::chmod(QFile::encodeName(dir_->path()).constData(), 0755), 0);
        QVERIFY(QDir().mkpath(backups()));
        QCOMPARE(::chown(QFile::encodeName(backups()).constData(), NobodyId, NobodyId), 0);
        QCOMPARE(runAsUser(NobodyId, NobodyId,
                           [&] { return writeFileSafely(path, text, nullptr) ? 0 : 1; }),
                 0);
    } else {
        QVERIFY2(writeFileSafely(path, text, &reason), qPrintable(reason));
    }

    QCOMPARE(bytesOf(written), text);
    const struct stat after = statOf(written);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(attributesOf(written), attributes);
    QCOMPARE(entriesOf(folder()), entries);
    // A write in place makes a backup copy first; after success neither the copy nor its note may
    // remain.
    QCOMPARE(entriesOf(QDir(backups()).filePath("quillmark")), QStringList());
    if (kept == Kept::HardLink) {
        // The same inode shows that the text went into the existing file, so the other name shows
        // it too.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(bytesOf(page("other-name.htm")), text);
    }
    if (kept == Kept::SymbolicLink) {
        QCOMPARE(QFileInfo(path).symLinkTarget(), written);
        QCOMPARE(bytesOf(path), text);
    }
}

void TestFileWriter::failedWriteInPlacePutsTheTextBack_data()
{
    QTest::addColumn<FaultyCalls::Kind>("call");
    QTest::addColumn<int>("failAt");
    QTest::addColumn<bool>("fromThenOn");
    QTest::addColumn<QString>("reason");
    // The backup copy takes the first write and the first two fsyncs and closes (file, folder).
    const QString noBackup = u"No backup copy could be made in %1 before writing the file in "
                             "place. Input/output error."_s;
    QTest::newRow("the backup's write") << Kind::Write << 1 << false << noBackup;
    QTest::newRow("the backup's fsync") << Kind::Fsync << 1 << false << noBackup;
    // Counting on from the copy, the new text's write is number 2, its fsync and its close number
    // 3. With fromThenOn false just that one call fails, so the writes that put the old text back
    // get through.
    QTest::newRow("the new text's write") << Kind::Write << 2 << false << u"Input/output error."_s;
    QTest::newRow("the new text's fsync") << Kind::Fsync << 3 << false << u"Input/output error."_s;
    QTest::newRow("the new text's close") << Kind::Close << 3 << false << u"Input/output error."_s;
    // The write that would put the old text back fails as well, so the reason has to name the
    // copy.
    QTest::newRow("every write from the new text on: the copy stays")
        << Kind::Write << 2 << true
        << u"Input/output error. The file may be damaged; its old text is kept in %2."_s;
}

void TestFileWriter::failedWriteInPlacePutsTheTextBack()
{
    QFETCH(FaultyCalls::Kind, call);
    QFETCH(int, failAt);
    QFETCH(bool, fromThenOn);
    QFETCH(QString, reason);
    const QString path = page("page.htm");
    const QByteArray old = textOfSize(5000);
    put(path, old);
    QCOMPARE(::link(QFile::encodeName(path).constData(),
                    QFile::encodeName(page("other.htm")).constData()),
             0);
    FaultyCalls calls(call, EIO);
    calls.failAt = failAt;
    calls.failFromThenOn = fromThenOn;
    QString given;
    // The new text is 2000 bytes longer than the old one, so putting the old one back must also
    // shorten the file.
    QVERIFY(!writeFileSafely(path, textOfSize(7000), &given, calls));

    const QString copies = QDir(backups()).filePath("quillmark");
    // The copy, and beside it the note of which file it is a copy of.
    const QStringList left = entriesOf(copies).filter(QRegularExpression(u"-......$"_s));
    QCOMPARE(left.size(), fromThenOn ? 1 : 0);
    QCOMPARE(entriesOf(copies).size(), fromThenOn ? 2 : 0);
    // arg() would not do here: it fills the lowest number present, so in the reason that holds
    // only %2 it would put the folder in the place of the copy.
    QCOMPARE(given, reason.replace(u"%1"_s, copies)
                        .replace(u"%2"_s, left.isEmpty() ? QString() : copies + u'/' + left[0]));
    if (fromThenOn) {
        QVERIFY(bytesOf(copies + u'/' + left[0]) == old);
        QVERIFY(left[0].startsWith(u"page.htm.backup-"));
        // The note holds the size of the old text, 5000, and that of the text being written, 7000.
        // Reading it may give nothing, so it is checked before use.
        const std::optional<BackupNote> note =
            readBackupNote(backupNotePath(copies + u'/' + left[0]));
        QVERIFY(note);
        QCOMPARE(note->file, path);
        QCOMPARE(note->before.size, old.size());
        QCOMPARE(note->after->size, 7000);
    } else {
        QVERIFY(bytesOf(path) == old);
        QVERIFY(bytesOf(page("other.htm")) == old);
    }
    QCOMPARE(entriesOf(folder()), QStringList({"other.htm", "page.htm"}));
}

void TestFileWriter::readOnlyFileIsNotReplaced()
{
    // The folder would let a rename replace it, but the file itself may not be written. As
    // root permissions are not enforced, so root runs the write as another user.
    const QString path = page("page.htm");
    put(path, "read-only text\n");
    const QByteArray file = QFile::encodeName(path);
    QCOMPARE(::chmod(file.constData(), 0444), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder()).constData(), 0777), 0);
    // Returns 0 just when the save is refused for the expected reason, so that the outcome fits in
    // the number runAsUser() gives back.
    const auto write = [&] {
        QString reason;
        const bool written = writeFileSafely(path, "new\n", &reason);
        return !written && reason == u"Permission denied."_s ? 0 : 1;
    };
    if (isRoot()) {
        QCOMPARE(::chown(file.constData(), NobodyId, NobodyId), 0);
        QCOMPARE(::chmod(QFile::encodeName(dir_->path()).constData(), 0755), 0);
        QCOMPARE(runAsUser(NobodyId, NobodyId, write), 0);
    } else {
        QCOMPARE(write(), 0);
    }
    QCOMPARE(bytesOf(path), "read-only text\n"_ba);
    QCOMPARE(entriesOf(folder()), QStringList{"page.htm"});
}

void TestFileWriter::temporaryFileIsHiddenBesideItsFile()
{
    // The longest name a folder takes still leaves room for the temporary file's.
    for (const QString &name : {u"page.htm"_s, QString(255, u'n')}) {
        const QString path = page(name);
        put(path, "old\n");
        // With the rename failing, the save ends after the temporary file was opened, and the
        // recorded paths give its name.
        FaultyCalls calls(Kind::Rename, EIO);
        QVERIFY(!writeFileSafely(path, "new\n", nullptr, calls));
        QVERIFY(!calls.openedPaths.isEmpty());
        const QString temporary = QFile::decodeName(calls.openedPaths.first());
        const QString hidden = QFileInfo(temporary).fileName();
        QCOMPARE(QFileInfo(temporary).absolutePath(), folder());
        // For page.htm this is a name such as .page.htm.quillmark-save-Ab12Cd. The leading dot,
        // the fixed part and the six characters take 23, so of 255 n at most 232 can stay.
        QVERIFY2(QRegularExpression(u"^\\.n*(page\\.htm)?\\.quillmark-save-[A-Za-z0-9]{6}$"_s)
                     .match(hidden)
                     .hasMatch(),
                 qPrintable(hidden));
        QVERIFY(hidden.size() <= 255);
        QVERIFY(writeFileSafely(path, "new\n", nullptr));
        QCOMPARE(bytesOf(path), "new\n"_ba);
        QVERIFY(QFile::remove(path));
    }
}

void TestFileWriter::chunksFromAProducer()
{
    const QString path = page("page.htm");
    const QByteArrayList chunks = {"<p>one</p>\n", QByteArray(100000, 'x'), "\n<p>three</p>\n"};
    // A producer hands its text to the sink piece by piece and stops as soon as the sink returns
    // false, which tells it that the text is no longer wanted.
    const auto produceAll = [&](const ByteSink &sink) {
        for (const QByteArray &chunk : chunks) {
            if (!sink(chunk))
                return false;
        }
        return true;
    };
    QString reason;
    QVERIFY(writeFileSafely(path, produceAll, &reason, realSystemCalls()));
    QVERIFY(bytesOf(path) == chunks.join());

    // A producer that gives up part way leaves the file it would have replaced.
    const auto giveUp = [&](const ByteSink &sink) { return sink(chunks[0]) && false; };
    QVERIFY(!writeFileSafely(path, giveUp, &reason, realSystemCalls()));
    QCOMPARE(reason, u"The text to be written could not be made ready."_s);
    QVERIFY(bytesOf(path) == chunks.join());
    QCOMPARE(entriesOf(folder()), QStringList{"page.htm"});
}

void TestFileWriter::leftoversOfCutOffSavesAreRemoved()
{
    const QString path = page("page.htm");
    put(path, "old\n");
    // Two saves cut off half way: one killed, one still running.
    const QByteArray text(128 * 1024, 'n');
    pid_t killed = startSaveThatStops(path, text, 64 * 1024);
    pid_t running = startSaveThatStops(path, text, 64 * 1024);
    // Set up before the first check, because a failed check returns from the test and would leave
    // the stopped saves behind. A save killed earlier is marked with -1, so its old process
    // number, which another process may get, is not used again.
    const auto ending = qScopeGuard([&] {
        killSave(killed);
        killSave(running);
    });
    QVERIFY(killed > 0 && running > 0);
    killSave(killed);
    killed = -1;
    const auto isSave = [](const QString &name) {
        return QRegularExpression(u"^\\.page\\.htm\\.quillmark-save-[A-Za-z0-9]{6}$"_s)
            .match(name)
            .hasMatch();
    };
    QStringList saves = entriesOf(folder()).filter(QRegularExpression(u"quillmark-save"_s));
    QCOMPARE(saves.size(), 2);
    QString runningOne;
    // Which of the two files belongs to the running save cannot be told from the names, so it is
    // looked up among the files that process holds open.
    for (const QString &file : openFilesOf(running)) {
        if (saves.contains(QFileInfo(file).fileName()))
            runningOne = QFileInfo(file).fileName();
    }
    QVERIFY(!runningOne.isEmpty());
    // Names of other files, and an empty one just made, which its writer may not have locked
    // yet; an empty one of two minutes ago is a leftover.
    const QStringList others = {".other.htm.quillmark-save-Ab12Cd", ".page.htm.quillmark-save-Ab12",
                                "page.htm.quillmark-save-Ab12Cd",
                                ".page.htm.quillmark-backup-Ab12Cd"};
    // Each of these misses the pattern in one respect: another file's name, four characters in
    // place of six, no leading dot, and backup in place of save.
    for (const QString &name : others)
        put(page(name), "x");
    put(page(".page.htm.quillmark-save-Empty1"), QByteArray());
    put(page(".page.htm.quillmark-save-Empty2"), QByteArray());
    const timespec twoMinutesAgo[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(page(".page.htm.quillmark-save-Empty2")),
                         twoMinutesAgo, 0),
             0);

    removeLeftoverSaves(path);
    // Gone are the killed save's file and Empty2. The running save's file and the fresh Empty1
    // stay, and the list is sorted to match the listing.
    QStringList expected = others;
    expected << "page.htm" << runningOne << ".page.htm.quillmark-save-Empty1";
    expected.sort();
    QCOMPARE(entriesOf(folder()), expected);

    // Once that save is killed too, its file goes as well.
    killSave(running);
    running = -1;
    removeLeftoverSaves(path);
    expected.removeOne(runningOne);
    QCOMPARE(entriesOf(folder()), expected);
    QVERIFY(isSave(runningOne));
    QCOMPARE(bytesOf(path), "old\n"_ba);
}

void TestFileWriter::pathsThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder as the file") << u"folder"_s << u"It is a folder, not a file."_s;
    QTest::newRow("a pipe") << u"pipe"_s << u"It is not a regular file."_s;
    QTest::newRow("a missing folder")
        << u"none/page.htm"_s << u"The folder %1/none does not exist."_s;
    QTest::newRow("through a regular file")
        << u"plain/page.htm"_s << u"%1/plain is a file, not a folder."_s;
}

void TestFileWriter::pathsThatCannotBeWritten()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QVERIFY(QDir(folder()).mkdir("folder"));
    put(page("plain"), "x");
    // Opening a pipe for writing can wait for a reader that does not come, so the save has to
    // refuse it by its type.
    QCOMPARE(mkfifo(QFile::encodeName(page("pipe")).constData(), 0600), 0);
    const QStringList before = entriesOf(folder());
    QString given;
    QVERIFY(!writeFileSafely(page(name), "text", &given));
    QCOMPARE(given, reason.contains(u"%1") ? reason.arg(folder()) : reason);
    QCOMPARE(entriesOf(folder()), before);
    QCOMPARE(bytesOf(page("plain")), "x"_ba);
}

QTEST_GUILESS_MAIN(TestFileWriter)
#include "tst_file_writer.moc"
