/*
 * Makes saves and opens fail and checks that the page on disk, the slots, the title, the recent
 * items and the settings stay as they were. Some faults are real, a full scratch disk or a
 * file-size limit; the others come from FaultyCalls, which a test installs in ws.systemCalls once
 * its pages are open. Each test sets up unsaved text, takes a snapshot where it needs one, queues
 * the answers, runs one command and compares. The last test has no fault: it checks which page a
 * recent item opens when the question before it changes the list.
 */
#include "app/menu_bar.h"
#include "editor/editor_box.h"
#include "faulty_calls.h"
#include "file_session.h"
#include "files/page_memory.h"
#include "files/slot_file.h"
#include "scratch_disk.h"

#include <QAction>
#include <QDir>
#include <QTest>
#include <cerrno>

using namespace Qt::StringLiterals;
using Kind = FaultyCalls::Kind;

namespace {

void openThroughDialog(FileSession &session, const QString &path)
{
    session.platform.answerFileDialog(path);
    session.trigger("mnuopen");
}

MenuBar &menuOf(FileSession &session)
{
    return session.window->menu();
}

// Each recent item as the menu shows it: its caption when visible, "-" when hidden.
QStringList itemsOf(FileSession &session)
{
    // A hidden item gives "-" whatever caption it still carries, so two lists compare equal when
    // the user would see the same menu.
    QStringList items;
    for (int i = 0; i < MenuBar::RecentItems; ++i) {
        QAction *item = menuOf(session).recentItem(i);
        items << (item->isVisible() ? item->text() : u"-"_s);
    }
    return items;
}

// The first two are produced by the system itself, and Injected by the FaultyCalls kind given in
// the same row.
enum class Fault { FullDisk, FileSizeLimit, Injected };

} // namespace

// QTest keeps column values in QVariant, which needs the type declared before addColumn and QFETCH
// use it. The macro has to stand outside the unnamed namespace, which is why that one is closed
// first.
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(FaultyCalls::Kind)

// Saves and opens that fail: what is on disk, in the slots and in the menu afterwards.
class TestFailingFiles : public QObject
{
    Q_OBJECT
private slots:
    void failedSave_data();
    void failedSave();
    void pageTooLargeForTheMemoryLeft_data();
    void pageTooLargeForTheMemoryLeft();
    void allocationFailureWhileReading_data();
    void allocationFailureWhileReading();
    void openRecentTakesItsPathBeforeTheQuestion();
};

void TestFailingFiles::failedSave_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<FaultyCalls::Kind>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("saveAs");
    struct Row
    {
        const char *name;
        Fault fault;
        Kind call;
        int error;
        QString reason;
    };
    // The first two rows use Kind::None and error 0 because the system supplies the error. In the
    // others, reason is the system's text for the error number beside it, such as ENOSPC for "No
    // space left on device".
    const Row rows[] = {
        {"full disk (tmpfs)", Fault::FullDisk, Kind::None, 0, u"No space left on device."_s},
        {"file-size limit", Fault::FileSizeLimit, Kind::None, 0, u"File too large."_s},
        {"write fails", Fault::Injected, Kind::Write, ENOSPC, u"No space left on device."_s},
        {"short write", Fault::Injected, Kind::ShortWrite, ENOSPC, u"No space left on device."_s},
        {"fsync fails", Fault::Injected, Kind::Fsync, EIO, u"Input/output error."_s},
        {"close fails", Fault::Injected, Kind::Close, EIO, u"Input/output error."_s},
        {"rename fails", Fault::Injected, Kind::Rename, EIO, u"Input/output error."_s},
    };
    for (const Row &row : rows) {
        // Seven faults, each through Save and Save As, give 14 rows.
        for (const bool saveAs : {false, true}) {
            QTest::addRow("%s, %s", saveAs ? "Save As" : "Save", row.name)
                << row.fault << row.call << row.error << row.reason << saveAs;
        }
    }
}

void TestFailingFiles::failedSave()
{
    QFETCH(Fault, fault);
    QFETCH(FaultyCalls::Kind, call);
    QFETCH(int, error);
    QFETCH(QString, reason);
    QFETCH(bool, saveAs);
    // The pages live on their own disk; the settings beside it.
    FileSession session;
    const QString pages = session.path("pages");
    QVERIFY(QDir().mkpath(pages));
    // Declared after session and so destroyed before it, as the disk is mounted on a folder inside
    // the session's own.
    std::optional<ScratchDisk> disk;
    if (fault == Fault::FullDisk) {
        disk.emplace(pages, 256 * 1024);
        if (!disk->mounted())
            QSKIP(qPrintable(disk->why()));
    }
    const QString path = pages + "/page.htm";
    const QByteArray old = QByteArray(1000, 'o') + "\r\n";
    session.write("pages/page.htm", old);
    session.write("other.htm", "<p>other</p>\r\n");
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    // Two pages in the recent list, so that a changed order would show as well as an added entry.
    openThroughDialog(session, session.path("other.htm"));
    openThroughDialog(session, path);
    // Puts the caret at the start, so the new line goes before the 1000 letters.
    session.box(1).setSelection(0, 0);
    session.box(1).replaceSelection(u"<p>new</p>\n"_s);
    // The disk is filled only now: the page had to be written and opened on it first.
    if (fault == Fault::FullDisk)
        QVERIFY(disk->fill(".filler"));
    // Taken after the filler, which therefore belongs to the expected listing. Hidden entries
    // count, since a save works through a hidden file beside the page and must not leave it there.
    const QStringList entries = QDir(pages).entryList(QDir::AllEntries | QDir::Hidden);
    const QByteArray settings = fileBytes(session.settingsPath());
    const QStringList items = itemsOf(session);
    // With Save As the failure report has to name new.htm, while the slot keeps page.htm as its
    // path.
    const QString target = saveAs ? pages + "/new.htm" : path;

    FaultyCalls calls(call, error);
    ws.systemCalls = &calls;
    session.platform.messageAnswers << MessageAnswer::Ok;
    if (saveAs)
        session.platform.answerFileDialog(target);
    {
        std::optional<FileSizeLimit> limit;
        // The page to be written is 1014 bytes: 12 for the new line with CR LF and 1002 old ones.
        // A limit of 100 stops it part way. The limit ends with this block, before the checks.
        if (fault == Fault::FileSizeLimit)
            limit.emplace(100);
        session.trigger(saveAs ? "mnusaveas" : "mnusave");
    }

    QCOMPARE(session.platform.messages.size(), 1);
    QCOMPARE(session.platform.messages[0].text, saveFailureText(target, reason));
    QCOMPARE(session.platform.messages[0].style, MessageStyle::Ok | MessageStyle::IconExclamation);
    QCOMPARE(session.read("pages/page.htm"), old);
    QCOMPARE(QDir(pages).entryList(QDir::AllEntries | QDir::Hidden), entries);
    QCOMPARE(ws.ActiveSlot->changeState, ChangeState::Changed);
    QCOMPARE(ws.ActiveSlot->filePath, path);
    QCOMPARE(session.window->windowTitle(), u"page.htm - Quillmark"_s);
    QCOMPARE(itemsOf(session), items);
    QCOMPARE(fileBytes(session.settingsPath()), settings);
    // The edited text is still in the box, with LF where the file has CR LF; hence the last two
    // bytes are cut and one "\n" is added.
    QCOMPARE(session.box(1).text(), "<p>new</p>\n" + QString::fromLatin1(old.chopped(2)) + "\n");
}

void TestFailingFiles::pageTooLargeForTheMemoryLeft_data()
{
    QTest::addColumn<bool>("fromList");
    QTest::newRow("Open") << false;
    QTest::newRow("open from the list") << true;
}

void TestFailingFiles::pageTooLargeForTheMemoryLeft()
{
    QFETCH(bool, fromList);
    FileSession session;
    const qint64 room = 10'000'000;
    // In lines: one long line would take the box long to lay out.
    const auto page = [](qsizetype size) {
        QByteArray bytes(size, 'a');
        // Every 80th byte is a line break, so a page has size / 80 of them, rounded down: 79 bytes
        // have none, 80 have one, 160 have two. costOfSize relies on the same count, and can so
        // give the cost without building the page.
        for (qsizetype i = 79; i < size; i += 80)
            bytes[i] = '\n';
        return bytes;
    };
    const auto costOf = [](const QByteArray &bytes) {
        return pageCost(bytes.size(), bytes.count('\n'));
    };
    // The largest page that fits, and one byte more; and one whose bytes alone are too many.
    const auto costOfSize = [](qsizetype size) { return pageCost(size, size / 80); };
    // An estimate that spreads the cost of a line over its 80 bytes. Rounding can put it a little
    // off either way, so the first loop climbs while one more byte still fits, and the second
    // steps down while the size is too dear.
    qsizetype fits = qsizetype(room / (PageCostPerByte + PageCostPerLine / 80.0));
    while (costOfSize(fits + 1) <= room)
        ++fits;
    while (costOfSize(fits) > room)
        --fits;
    const QByteArray tooLarge = page(fits + 1);
    // Confirms on the real bytes that the computed sizes and the built page agree; otherwise the
    // test could pass without reaching the limit.
    QVERIFY(costOf(tooLarge) > room);
    session.write("large.htm", tooLarge);
    session.write("fits.htm", page(fits));
    session.write("huge.htm", page(room / PageCostPerByte + 1));
    session.write("kept.htm", "<p>kept</p>\r\n");
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    // Opened while there is still no limit, so that it gets into the recent list. Opening kept.htm
    // next moves it to index 1, the item chosen below.
    openThroughDialog(session, session.path("large.htm"));
    openThroughDialog(session, session.path("kept.htm"));
    session.box(1).replaceSelection(u"unsaved "_s);
    session.window->SwitchSlot(2000);
    session.box(2).replaceSelection(u"second slot"_s);
    session.window->SwitchSlot(100);
    FaultyCalls calls;
    // From here on the program is told that 10,000,000 bytes are left.
    calls.room = room;
    ws.systemCalls = &calls;

    // No goes to the question about the unsaved text, Ok to the report that the page is too large.
    session.platform.messageAnswers << MessageAnswer::No << MessageAnswer::Ok;
    if (fromList)
        menuOf(session).recentItem(1)->trigger();
    else
        openThroughDialog(session, session.path("large.htm"));
    QCOMPARE(session.platform.messages.size(), 2);
    QCOMPARE(session.platform.messages[1].text,
             openFailureText(session.path("large.htm"), tooLargeText(costOf(tooLarge), room)));
    // A cost just above 10,000,000 reads as 11 MB, so it is rounded up. Rounded to the nearest it
    // would say 10 MB against 10 MB, which explains nothing.
    QCOMPARE(tooLargeText(costOf(tooLarge), room),
             u"The file is too large: opening it takes about 11 MB of memory, and 10 MB are "
             "left to Quillmark."_s);
    // Too large before it is read.
    session.platform.messageAnswers << MessageAnswer::No << MessageAnswer::Ok;
    openThroughDialog(session, session.path("huge.htm"));
    QCOMPARE(session.platform.messages.size(), 4);
    // The messages add up over the test, so the second report has index 3. Its cost is worked out
    // with 0 lines: the page is turned down by its size, before its line breaks could be counted.
    QCOMPARE(session.platform.messages[3].text,
             openFailureText(session.path("huge.htm"),
                             tooLargeText(pageCost(room / PageCostPerByte + 1, 0), room)));
    // No was answered twice, yet the unsaved text is here: it is given up only when the new page
    // can really be opened.
    QCOMPARE(session.box(1).text(), u"unsaved <p>kept</p>\n"_s);
    QCOMPARE(ws.ActiveSlot->filePath, session.path("kept.htm"));
    QCOMPARE(ws.ActiveSlot->changeState, ChangeState::Changed);
    QCOMPARE(session.box(2).text(), u"second slot"_s);

    // A page that fits opens.
    session.platform.messageAnswers << MessageAnswer::No;
    openThroughDialog(session, session.path("fits.htm"));
    // The page has bare LF and one byte to a character, so the box holds as many characters as the
    // file has bytes.
    QCOMPARE(session.box(1).text().size(), fits);
    QCOMPARE(ws.ActiveSlot->filePath, session.path("fits.htm"));
    QCOMPARE(ws.ActiveSlot->changeState, ChangeState::Saved);
}

void TestFailingFiles::allocationFailureWhileReading_data()
{
    QTest::addColumn<bool>("fromList");
    QTest::newRow("Open") << false;
    QTest::newRow("open from the list") << true;
}

void TestFailingFiles::allocationFailureWhileReading()
{
    QFETCH(bool, fromList);
    FileSession session;
    session.write("page.htm", "<p>page</p>\r\n");
    session.write("kept.htm", "<p>kept</p>\r\n");
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    // page.htm first and kept.htm second puts page.htm at index 1 of the recent list.
    openThroughDialog(session, session.path("page.htm"));
    openThroughDialog(session, session.path("kept.htm"));
    session.box(1).replaceSelection(u"unsaved "_s);
    session.window->SwitchSlot(4000);
    session.box(3).replaceSelection(u"third slot"_s);
    session.window->SwitchSlot(100);
    const QByteArray settings = fileBytes(session.settingsPath());
    // Installed after both pages were opened normally, so the failure hits the next read. It is
    // thrown as an exception, which must end in a report and not leave the command.
    FaultyCalls calls(Kind::ReadThrows, 0);
    ws.systemCalls = &calls;

    session.platform.messageAnswers << MessageAnswer::No << MessageAnswer::Ok;
    if (fromList)
        menuOf(session).recentItem(1)->trigger();
    else
        openThroughDialog(session, session.path("page.htm"));
    QCOMPARE(session.platform.messages.size(), 2);
    QCOMPARE(
        session.platform.messages[1].text,
        openFailureText(session.path("page.htm"), u"There is not enough memory to open it."_s));
    QCOMPARE(session.box(1).text(), u"unsaved <p>kept</p>\n"_s);
    QCOMPARE(ws.ActiveSlot->filePath, session.path("kept.htm"));
    QCOMPARE(ws.ActiveSlot->changeState, ChangeState::Changed);
    // The failure stays within the active slot's command; the text of another slot is not lost.
    QCOMPARE(session.box(3).text(), u"third slot"_s);
    QCOMPARE(fileBytes(session.settingsPath()), settings);
}

void TestFailingFiles::openRecentTakesItsPathBeforeTheQuestion()
{
    // List A, B, C; "&3 C" chosen with unsaved text, Yes, Save As NEW: C is opened, though
    // the Save As put NEW at the top and C moved down.
    FileSession session;
    // Written and later opened from c to a. The page opened last is on top, so the list reads a,
    // b, c.
    for (const char *name : {"c.htm", "b.htm", "a.htm"})
        session.write(name, QByteArray("<p>") + name + "</p>\r\n");
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    for (const char *name : {"c.htm", "b.htm", "a.htm"})
        openThroughDialog(session, session.path(name));
    QCOMPARE(menuOf(session).recentItem(2)->text(), "&3 " + session.path("c.htm"));
    session.box(1).replaceSelection(u"unsaved "_s);

    session.platform.messageAnswers << MessageAnswer::Yes;
    session.platform.answerFileDialog(session.path("new.htm"));
    // The Save As turns the list into new, a, b, c, where index 2 is b. A path looked up after the
    // question would open b; taken before it, it is still c.
    menuOf(session).recentItem(2)->trigger();
    QCOMPARE(session.read("new.htm"), "unsaved <p>a.htm</p>\r\n"_ba);
    QCOMPARE(session.box(1).text(), u"<p>c.htm</p>\n"_s);
    QCOMPARE(ws.ActiveSlot->filePath, session.path("c.htm"));
    // Opening c moves it from the end to the top and does not add it twice, so the fifth place is
    // empty.
    QCOMPARE(QStringList(ws.RecentList.begin(), ws.RecentList.begin() + 5),
             QStringList({session.path("c.htm"), session.path("new.htm"), session.path("a.htm"),
                          session.path("b.htm"), QString()}));
}

QTEST_MAIN(TestFailingFiles)
#include "tst_failing_files.moc"
