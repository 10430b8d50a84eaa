/*
 * Opens files through the main window's commands, saves them again and compares the bytes on disk,
 * with and without typed characters. The data functions supply bytes and expectations; each test
 * writes a file into a new FileSession, opens the window and then answers the file dialog. Answers
 * to message boxes are queued before the command that asks for them, and the messages shown are
 * counted afterwards. Expected bytes are the original ones plus the typed ones, so a change to
 * anything else in the file fails.
 */
#include "document_fixtures.h"
#include "editor/editor_box.h"
#include "file_session.h"
#include "files/slot_file.h"
#include "text/document_codec.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The path is handed over before the command is triggered, because the command asks for it while
// it runs. If the file may raise a question, the caller must have queued the answer before calling
// this.
void openThroughDialog(FileSession &session, const QString &path)
{
    session.platform.answerFileDialog(path);
    session.trigger("mnuopen");
}

// A small real PNG picture: its signature holds CR LF and LF, its data any byte.
QByteArray pngPicture()
{
    QImage image(24, 24, QImage::Format_RGB32);
    // The colours stay in range: x * 10 and y * 10 reach 230 at most, and x * y reaches 529, which
    // the remainder brings down to 17.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 10, y * 10, (x * y) % 256));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray programBytes()
{
    QFile program(QStringLiteral("/bin/true"));
    return program.open(QIODevice::ReadOnly) ? program.readAll() : QByteArray();
}

// The bytes of file after the character c was typed at the very start of its text.
QByteArray withCharacterFirst(const QByteArray &file, char c)
{
    // The encoding is worked out from the bytes themselves. A byte-order mark stays in front,
    // three bytes in UTF-8 and two in UTF-16, and x becomes 78 00 in UTF-16LE but 00 78 in
    // UTF-16BE.
    switch (decodeDocument(file).format.encoding) {
    case TextEncoding::Utf8WithBom:
        return file.first(3) + c + file.mid(3);
    case TextEncoding::Utf16LE:
        return file.first(2) + c + '\0' + file.mid(2);
    case TextEncoding::Utf16BE:
        return file.first(2) + '\0' + c + file.mid(2);
    default:
        return c + file;
    }
}

} // namespace

// Files opened and saved through the main window come back as they were.
class TestFileRoundTrip : public QObject
{
    Q_OBJECT
private slots:
    void comesBackAsItWas_data();
    void comesBackAsItWas();
    void keyTypedInTheLastLineChangesOnlyItsCharacter_data() { comesBackAsItWas_data(); }
    void keyTypedInTheLastLineChangesOnlyItsCharacter();
    void fileThatIsNoText_data();
    void fileThatIsNoText();
    void characterTypedInADeclaredSet_data();
    void characterTypedInADeclaredSet();
};

void TestFileRoundTrip::comesBackAsItWas_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("noText");
    // Why the editor box of today cannot give the bytes back, for the rows it fails on.
    for (const DocumentFixture &fixture : documentFixtures())
        QTest::newRow(fixture.name) << fixture.bytes << false;
    QTest::newRow("PNG picture") << pngPicture() << true;
    QTest::newRow("ELF program (/bin/true)") << programBytes() << true;
    // U+2029 is Unicode's paragraph separator and must not come back as a line ending. The z after
    // it is no hex digit, so it ends the escape.
    QTest::newRow("UTF-8 with U+2029") << "<p>a\xE2\x80\xA9z</p>\r\n"_ba << false;
    QTest::newRow("UTF-8 with U+FDD0") << "<p>a\xEF\xB7\x90z</p>\r\n"_ba << false;
    QTest::newRow("mixed line endings") << "a\r\nb\nc\r\n"_ba << false;
    QTest::newRow("a lone CR in a CR LF page") << "a\r\nb\rc\r\n"_ba << false;
    QTest::newRow("UTF-8 with stray bytes among accented letters")
        << "caf\xC3\xA9 cr\xC3\xA8me \x93quoted\x94\n"_ba << false;
}

void TestFileRoundTrip::comesBackAsItWas()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, noText);
    QVERIFY(!bytes.isEmpty() || !noText);
    FileSession session;
    session.write("page.htm", bytes);
    QVERIFY(session.open());
    // The question comes up during the open, so its answer has to be waiting. The count of
    // messages is the same after both saves: saving asks nothing more.
    if (noText)
        session.platform.messageAnswers << MessageAnswer::Yes;
    openThroughDialog(session, session.path("page.htm"));
    QCOMPARE(session.platform.messages.size(), noText ? 1 : 0);
    QCOMPARE(session.workspace().ActiveSlot->changeState, ChangeState::Saved);

    // Saved with no edit: byte for byte.
    session.trigger("mnusave");
    QCOMPARE(session.read("page.htm").toHex(' '), bytes.toHex(' '));

    // One character typed: only that character changes.
    session.box(1).setSelection(0, 0);
    // A selection of length 0 makes the replacement a plain insertion.
    session.box(1).replaceSelection(u"x"_s);
    session.trigger("mnusave");
    QCOMPARE(session.read("page.htm").toHex(' '), withCharacterFirst(bytes, 'x').toHex(' '));
    QCOMPARE(session.platform.messages.size(), noText ? 1 : 0);
}

void TestFileRoundTrip::keyTypedInTheLastLineChangesOnlyItsCharacter()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, noText);
    FileSession session;
    session.write("page.htm", bytes);
    QVERIFY(session.open());
    if (noText)
        session.platform.messageAnswers << MessageAnswer::Yes;
    openThroughDialog(session, session.path("page.htm"));
    // At the start of the last line that holds text, after every other line's ending, by the
    // keys a user presses; a final line break stays the last thing in the file.
    EditorBox &box = session.box(1);
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    // After Ctrl+End the caret stands behind a final break, on an empty line, so Left steps back
    // over it before Home. With a\r\nb\nc\r\n the x lands before c, giving a\r\nb\nxc\r\n.
    if (box.text().endsWith(u'\n'))
        QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClick(&box, Qt::Key_Home);
    QTest::keyClicks(&box, "x");
    QCOMPARE(session.workspace().ActiveSlot->changeState, ChangeState::Changed);
    session.trigger("mnusave");
    const QByteArray saved = session.read("page.htm");
    const TextEncoding encoding = session.workspace().ActiveSlot->format.encoding;
    const QByteArray x = encoding == TextEncoding::Utf16LE   ? "x\0"_ba
                         : encoding == TextEncoding::Utf16BE ? "\0x"_ba
                                                             : "x"_ba;
    // The place of the insertion is searched for: some split of the old bytes with x between the
    // halves must give the saved file. From ab to axb the split is at 1. The end counts too, so an
    // empty file that becomes x passes.
    bool found = false;
    for (qsizetype at = 0; at <= bytes.size() && !found; ++at)
        found = saved == bytes.first(at) + x + bytes.sliced(at);
    QVERIFY2(found, qPrintable(saved.toHex(' ')));
}

void TestFileRoundTrip::fileThatIsNoText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("asked");
    const QByteArray page = "<p>a page</p>\r\n";
    QTest::newRow("PNG") << pngPicture() << true;
    QTest::newRow("ELF") << programBytes() << true;
    // These signatures stand before an ordinary page, so the start of the file alone has to raise
    // the question.
    QTest::newRow("GIF") << "GIF89a\x01\0\x01\0"_ba + page << true;
    QTest::newRow("JPEG") << "\xFF\xD8\xFF\xE0"_ba + page << true;
    QTest::newRow("ZIP") << "PK\x03\x04"_ba + page << true;
    QTest::newRow("PDF") << "%PDF-1.4\n"_ba + page << true;
    // The limit lies between 31 and 32 control bytes, and a NUL counts towards it: 31 times 02
    // plus one NUL asks.
    QTest::newRow("32 control bytes") << page + QByteArray(32, '\x01') << true;
    QTest::newRow("32 control bytes, NUL among them")
        << page + QByteArray(31, '\x02') + '\0' << true;
    QTest::newRow("31 control bytes") << page + QByteArray(31, '\x01') << false;
    // 64 control bytes would be twice the limit, but they start at offset 8192 and are not
    // counted.
    QTest::newRow("control bytes only after the first 8 KB")
        << QByteArray(8192, 'a') + QByteArray(64, '\x01') << false;
    QTest::newRow("a stray NUL or two") << page + '\0' + page + '\0' << false;
    QTest::newRow("tab, form feed and escape")
        << page + QByteArray(40, '\t') + QByteArray(40, '\f') + QByteArray(40, 0x1B) << false;
    QTest::newRow("UTF-16 with byte-order mark") << "\xFF\xFE<\0p\0>\0"_ba << false;
}

void TestFileRoundTrip::fileThatIsNoText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, asked);
    FileSession session;
    session.write("file.bin", bytes);
    session.write("kept.htm", "<p>kept</p>\r\n");
    QVERIFY(session.open());
    Workspace &ws = session.workspace();
    openThroughDialog(session, session.path("kept.htm"));
    // This edit leaves the slot Changed, so the next open first asks about the unsaved text. That
    // is the single message in rows with asked false, and the first of two in the others.
    session.box(1).setSelection(0, 0);
    session.box(1).replaceSelection(u"typed "_s);
    const QByteArray settings = fileBytes(session.settingsPath());

    // No leaves the slot as it was.
    session.platform.messageAnswers << MessageAnswer::No;
    if (asked)
        session.platform.messageAnswers << MessageAnswer::No;
    openThroughDialog(session, session.path("file.bin"));
    const int asks = asked ? 2 : 1;
    QCOMPARE(session.platform.messages.size(), asks);
    if (asked) {
        const ScriptedPlatform::Message &question = session.platform.messages.last();
        QCOMPARE(question.text, notTextQuestion(session.path("file.bin")));
        QCOMPARE(question.text, "The file " + session.path("file.bin") +
                                    " does not look like a text file.\r\rSaving it from "
                                    "Quillmark may damage it. Open it anyway?");
        QCOMPARE(question.style, MessageStyle::YesNo | MessageStyle::IconExclamation |
                                     MessageStyle::DefaultButton2);
        // The edit is still there although the first question was answered No: that answer takes
        // effect only if the open goes through.
        QCOMPARE(session.box(1).text(), u"typed <p>kept</p>\n"_s);
        QCOMPARE(ws.ActiveSlot->filePath, session.path("kept.htm"));
        QCOMPARE(ws.ActiveSlot->changeState, ChangeState::Changed);
        QCOMPARE(session.window->windowTitle(), u"kept.htm - Quillmark"_s);
        QCOMPARE(fileBytes(session.settingsPath()), settings);

        // Yes opens it.
        session.platform.messageAnswers << MessageAnswer::No << MessageAnswer::Yes;
        openThroughDialog(session, session.path("file.bin"));
    }
    QCOMPARE(ws.ActiveSlot->filePath, session.path("file.bin"));
    QCOMPARE(ws.ActiveSlot->changeState, ChangeState::Saved);
    QCOMPARE(ws.RecentList[0], session.path("file.bin"));
}

void TestFileRoundTrip::characterTypedInADeclaredSet_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("typedBytes");
    for (const DeclaredPage &page : declaredPages())
        QTest::newRow(page.name) << page.bytes << page.text << page.typed << page.typedBytes;
}

void TestFileRoundTrip::characterTypedInADeclaredSet()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(QByteArray, typedBytes);
    FileSession session;
    session.write("page.htm", bytes);
    QVERIFY(session.open());
    openThroughDialog(session, session.path("page.htm"));
    QCOMPARE(session.box(1).text(), text);

    // Typed just inside the first paragraph: only its bytes in the page's set are added.
    const qsizetype at = text.indexOf(u"<p>"_s) + 3;
    session.box(1).setSelection(int(at), 0);
    session.box(1).replaceSelection(typed);
    session.trigger("mnusave");
    QCOMPARE(session.platform.messages.size(), 0);
    const qsizetype byteAt = bytes.indexOf("<p>") + 3;
    QCOMPARE(session.read("page.htm").toHex(' '),
             (bytes.first(byteAt) + typedBytes + bytes.sliced(byteAt)).toHex(' '));
}

QTEST_MAIN(TestFileRoundTrip)
#include "tst_file_round_trip.moc"
