/*
 * Drives an EditorBox through its own calls and through key and drop events, then compares its
 * text with what the QTextDocument inside it holds. The tests cover small edits, the notifications
 * sent for them, loading, large texts that reach the document in slices, and drops. Functions
 * ending in _data supply rows, and Qt Test runs the test of the same name once for each row. Every
 * test builds its own box, so none depends on another having run.
 */
#include "core/editor_box.h"

#include <QMimeData>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

// The box's text is kept alongside the document; after any edit it must be the document's
// own text.
class TestEditorBox : public QObject
{
    Q_OBJECT
private slots:
    void textFollowsEveryKindOfEdit();
    void textFollowsRandomEdits();
    void editsToldGiveTheText();
    void keepsCharactersThePlainTextWouldChange();
    void loadTextHoldsWhatTheDocumentHolds_data();
    void loadTextHoldsWhatTheDocumentHolds();
    void largeTextIsHandedOverInSlices();
    void editWhileFillingCompletesTheTextFirst_data();
    void editWhileFillingCompletesTheTextFirst();
    void loadingAgainWhileFillingDropsTheOldText();
    void dropTakesPlainTextOnly_data();
    void dropTakesPlainTextOnly();
};

namespace {

QString documentText(const EditorBox &box)
{
    // toRawText keeps no-break spaces and line separators that toPlainText would replace, so a
    // difference in them is not hidden.
    return fromDocumentText(box.document()->toRawText());
}

} // namespace

void TestEditorBox::textFollowsEveryKindOfEdit()
{
    EditorBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.loadText("first line\nsecond line\nthird");
    QCOMPARE(box.text(), documentText(box));
    // 10 + 1 + 11 + 1 + 5: each line break counts as one character.
    QCOMPARE(box.length(), 28);

    box.setSelection(0, 0);
    QTest::keyClicks(&box, "ab");
    QCOMPARE(box.text(), QString("abfirst line\nsecond line\nthird"));
    // The 12 characters are "st line\nseco", so the replacement takes out one line break and
    // brings in two.
    box.setSelection(5, 12);
    box.replaceSelection("X\nY\n");
    QCOMPARE(box.text(), documentText(box));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.text(), documentText(box));
    QVERIFY(box.undoOnce());
    QVERIFY(box.undoOnce());
    QCOMPARE(box.text(), documentText(box));
    // Emptying the box by an edit and loading an empty text are separate paths to the same state.
    box.setSelection(0, box.length());
    box.replaceSelection(QString());
    QCOMPARE(box.text(), QString());
    box.loadText(QString());
    QCOMPARE(box.text(), QString());
    QCOMPARE(box.selectedText(), QString());
}

void TestEditorBox::textFollowsRandomEdits()
{
    EditorBox box;
    // A fixed seed gives the same edits on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    box.loadText("<HTML>\n<BODY>\n</BODY>\n</HTML>\n");
    const QStringList pieces = {"a", "\n", "<P>", "x\ny\n", "", QString(QChar(0xa0))};
    for (int i = 0; i < 300; ++i) {
        // bounded excludes its limit, so the + 1 lets an edit start at the very end. The length is
        // 0 to 8 but never past the end: 2 characters before it, bounded(3) gives 0, 1 or 2.
        const int start = random.bounded(box.length() + 1);
        const int length = random.bounded(std::min(8, box.length() - start) + 1);
        box.setSelection(start, length);
        // About one round in ten undoes instead. The result is not checked, since there may be
        // nothing to undo.
        if (random.bounded(10) == 0)
            box.undoOnce();
        else
            box.replaceSelection(pieces[random.bounded(int(pieces.size()))]);
        QCOMPARE(box.text(), documentText(box));
    }
}

void TestEditorBox::editsToldGiveTheText()
{
    // What a listener that hears only the box's notifications (the recovery records) makes of
    // them must be the box's text after every kind of edit; a load is told as a whole new text.
    EditorBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QString heard;
    int edits = 0, replaced = 0;
    // Each notification is applied to what the earlier ones left, so a wrong position or a missing
    // or doubled one makes heard drift from the box.
    connect(&box, &EditorBox::edited, this, [&](int position, int removed, const QString &text) {
        heard.replace(position, removed, text);
        ++edits;
    });
    // This signal is handled without any text of its own, so the listener reads the box afresh.
    // Both connections precede the first load, so that it is counted too.
    connect(&box, &EditorBox::textReplaced, this, [&] {
        heard = box.text();
        ++replaced;
    });
    box.loadText("<HTML>\n<BODY>\n</BODY>\n</HTML>\n");
    QCOMPARE(replaced, 1);
    QCOMPARE(edits, 0);
    QCOMPARE(heard, box.text());
    // 7 is the start of the second line. Backspace takes back the line break from Return, and
    // Delete then works on what follows the caret.
    box.setSelection(7, 0);
    QTest::keyClicks(&box, "typed");
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Delete);
    QCOMPARE(heard, box.text());
    // The pieces here also hold a paragraph separator, U+2029, which the document takes for a line
    // break; the listener has to be told what the box really holds.
    QRandomGenerator random(3);
    const QStringList pieces = {
        "a", "\n", "<P>", "x\ny\n", "", QString(QChar(0xa0)), QString(QChar(0x2029))};
    for (int i = 0; i < 300; ++i) {
        const int start = random.bounded(box.length() + 1);
        const int length = random.bounded(std::min(8, box.length() - start) + 1);
        box.setSelection(start, length);
        if (random.bounded(10) == 0)
            box.undoOnce();
        else
            box.replaceSelection(pieces[random.bounded(int(pieces.size()))]);
        QCOMPARE(heard, box.text());
    }
    // Still the one load from the start: none of the edits or undos was told as a whole new text.
    QCOMPARE(replaced, 1);
    // A large text handed over in slices is one whole new text, its slices no edits.
    QString large;
    while (large.size() < 3 * 1024 * 1024)
        large += "<P>a line of a large page</P>\n";
    const int editsBefore = edits;
    box.loadText(large);
    // Completes the document at once, so any notification a slice might send has come before the
    // counts are compared.
    box.finishFilling();
    QCOMPARE(replaced, 2);
    QCOMPARE(edits, editsBefore);
    QCOMPARE(heard, large);
}

void TestEditorBox::keepsCharactersThePlainTextWouldChange()
{
    EditorBox box;
    const QString text = QString::fromUtf8("no\u00a0break and line\u2028separator");
    box.loadText(text);
    QCOMPARE(box.text(), text);
    // The no-break space is the third of the 5 selected characters, so the selection must keep it
    // as well.
    box.setSelection(0, 5);
    QCOMPARE(box.selectedText(), QString::fromUtf8("no\u00a0br"));
}

void TestEditorBox::loadTextHoldsWhatTheDocumentHolds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("held");
    QTest::newRow("line feeds") << "<P>\na\n\n"
                                << "<P>\na\n\n";
    QTest::newRow("empty") << ""
                           << "";
    // The length 7 is given because the NUL would otherwise end the string after "a".
    QTest::newRow("NUL, no-break space, line separator")
        << QString::fromUtf16(u"a\0b\u00a0c\u2028d", 7)
        << QString::fromUtf16(u"a\0b\u00a0c\u2028d", 7);
    // Characters the document takes for line breaks: held as line breaks, as it shows them.
    QTest::newRow("CR LF") << "a\r\nb"
                           << "a\nb";
    QTest::newRow("lone CR") << "a\rb\r"
                             << "a\nb\n";
    QTest::newRow("paragraph separator") << QString::fromUtf8("a\u2029b") << "a\nb";
    QTest::newRow("frame marks") << QString::fromUtf8("a\ufdd0b\ufdd1c") << "a\nb\nc";
}

void TestEditorBox::loadTextHoldsWhatTheDocumentHolds()
{
    QFETCH(QString, text);
    QFETCH(QString, held);
    EditorBox box;
    // The box starts with another text, a moved caret and an edit to undo, so the checks below
    // show that a load clears them.
    box.loadText("old text\nof two lines");
    box.setSelection(3, 0);
    box.replaceSelection("edited ");
    int changes = 0;
    // Connected after the first load and the edit, so the count is that of the load under test
    // alone.
    connect(&box, &QPlainTextEdit::textChanged, &box, [&changes] { ++changes; });

    box.loadText(text);
    QCOMPARE(box.text(), held);
    QCOMPARE(box.text(), documentText(box));
    QCOMPARE(changes, 1);
    QCOMPARE(box.selectionStart(), 0);
    QCOMPARE(box.selectionLength(), 0);
    // Neither the load nor the edit made before it may be undone.
    QVERIFY(!box.undoOnce());
    // Later edits keep the text in step, also where the loaded text is still shared.
    box.setSelection(box.length(), 0);
    box.replaceSelection("\nend");
    QCOMPARE(box.text(), held + "\nend");
    QCOMPARE(box.text(), documentText(box));
}

namespace {

// A page long enough to be handed to the document in slices.
QString largePage(const QString &mark = QString())
{
    QString text;
    // Numbered lines make each one different, so a slice lost, repeated or out of order shows in a
    // comparison. mark tells two pages apart.
    for (int line = 0; text.size() < 1300 * 1000; ++line)
        text += QString("<P>line %1 of a long page %2</P>\n").arg(line).arg(mark);
    return text;
}

} // namespace

void TestEditorBox::largeTextIsHandedOverInSlices()
{
    EditorBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QString text = largePage();
    QSignalSpy changes(&box, &QPlainTextEdit::textChanged);
    box.loadText(text);
    // Taken as the base for later, so that only signals sent while the slices arrive would raise
    // it.
    const int changesAfterLoad = int(changes.size());

    // All of the text is there at once for whoever reads it; the document follows.
    QCOMPARE(box.text(), text);
    QCOMPARE(box.length(), int(text.size()));
    // No event loop has run since loadText, so the rest of the page is still waiting. The document
    // holds less than the whole text, and what it holds must be the beginning of it.
    QVERIFY(box.isFilling());
    QVERIFY(documentText(box).size() < text.size());
    QVERIFY(text.startsWith(documentText(box)));
    // Runs the event loop while it waits, which lets the remaining slices through; it gives up
    // after 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!box.isFilling(), 20000);
    QCOMPARE(documentText(box), text);
    // The slices are no edits: nothing to undo, no change reported, the caret at the start.
    QCOMPARE(int(changes.size()), changesAfterLoad);
    QVERIFY(!box.document()->isUndoAvailable());
    // Undo must be working again once the text is complete, as the typed "x" below then shows.
    QVERIFY(box.document()->isUndoRedoEnabled());
    QCOMPARE(box.textCursor().position(), 0);
    QTest::keyClicks(&box, "x");
    QVERIFY(box.undoOnce());
    QCOMPARE(box.text(), text);
}

void TestEditorBox::editWhileFillingCompletesTheTextFirst_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("replace a selection near the end") << "replace";
    QTest::newRow("keys: Ctrl+End, then typing") << "keys";
    QTest::newRow("undo") << "undo";
}

void TestEditorBox::editWhileFillingCompletesTheTextFirst()
{
    QFETCH(QString, how);
    EditorBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QString text = largePage();
    box.loadText(text);
    QVERIFY(box.isFilling());
    QString expected = text;
    if (how == "replace") {
        // The last five characters are "</P>" and a line break, so the selection of 4 leaves the
        // break standing. "END" then puts the caret at size - 5 + 3, which is size - 2.
        box.setSelection(int(text.size()) - 5, 4);
        box.replaceSelection("END");
        expected.replace(text.size() - 5, 4, "END");
        QCOMPARE(box.textCursor().position(), int(text.size()) - 2);
    } else if (how == "keys") {
        // Ctrl+End has to reach the end of the whole text, not of the part the document holds so
        // far; otherwise "ab" would land in the middle.
        QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(&box, "ab");
        expected += "ab";
    } else {
        // There is nothing to undo after a load, yet the attempt must still complete the document.
        QVERIFY(!box.undoOnce());
    }
    QVERIFY(!box.isFilling());
    QCOMPARE(box.text(), expected);
    QCOMPARE(documentText(box), expected);
}

void TestEditorBox::loadingAgainWhileFillingDropsTheOldText()
{
    EditorBox box;
    box.loadText(largePage("old"));
    QVERIFY(box.isFilling());
    const QString next = largePage("new");
    box.loadText(next);
    QTRY_VERIFY_WITH_TIMEOUT(!box.isFilling(), 20000);
    // The document is compared here, not box.text(), since leftover slices of the old page would
    // show up there.
    QCOMPARE(documentText(box), next);
    // A short text goes in whole, so no filling is under way even right after the load.
    box.loadText("small");
    QVERIFY(!box.isFilling());
    QCOMPARE(documentText(box), QString("small"));
}

void TestEditorBox::dropTakesPlainTextOnly_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    // A null QString leaves that format out of the mime data altogether. The line breaks "\r\n"
    // and "\r" must each arrive as one "\n".
    QTest::newRow("plain text, its line breaks as the box's own")
        << "a\r\nb\rc" << QString() << "xya\nb\nc";
    QTest::newRow("of text and markup, the text") << "bold"
                                                  << "<b>bold</b>"
                                                  << "xybold";
    QTest::newRow("markup without text is refused") << QString() << "<b>bold</b>"
                                                    << "xy";
}

void TestEditorBox::dropTakesPlainTextOnly()
{
    QFETCH(QString, plain);
    QFETCH(QString, html);
    QFETCH(QString, expected);
    EditorBox box;
    // The size puts the drop point (250, 150) inside the box.
    box.resize(300, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.loadText(QStringLiteral("xy"));
    QMimeData mime;
    if (!plain.isNull())
        mime.setText(plain);
    if (!html.isNull())
        mime.setHtml(html);
    // Far below the one line: the drop goes to the end of the text.
    const QPoint at(250, 150);
    // A scroll area gets its drag events through its viewport, so they are sent there, in the
    // order of a real drag: enter, move, drop.
    QWidget *target = box.viewport();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    // For a refused drop this is the loaded "xy", unchanged.
    QCOMPARE(box.text(), expected);
}

// The Q_OBJECT class stands in this source file, so the moc output is included after it.
QTEST_MAIN(TestEditorBox)
#include "tst_editor_box.moc"
