/*
 * Exercises the text buffer and the undo history by making edits at known positions and comparing
 * the outcome with literal text, line lists, endings and caret positions. The buffer holds each
 * line break as a single "\n" and keeps its ending beside the text, so many checks look at text
 * and endings separately. Some tests edit the buffer directly; the others pass it to a history's
 * replace, move, undo and redo, where the kind of edit, its position and closeStep decide what
 * makes up one step. Each test builds its own buffer, so no state passes from one test to the
 * next.
 */
#include "text/text_buffer.h"
#include "text/undo_history.h"

#include <QTest>

// The text buffer, its line index and its undo history, by what the editor relies on.
class TestTextBuffer : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once for each
    // row, so the two must be renamed together.
    void linesFollowEdits_data();
    void linesFollowEdits();
    void everyLineKeepsItsEnding();
    void onlyLineFeedsAreLineBreaks();
    void wholeTextInOnePieceWhereverTheGapIs();
    void partsReadWhereTheyLie();
    void loadingTakesTheTextWithoutCopying();
    void typingRunIsOneStep();
    void backspaceAndDeleteRunsAreOneStepEach();
    void pasteAndReplaceAreStepsOfTheirOwn();
    void undoGivesBackRemovedLineEndings();
    void editAfterUndoDropsTheRedo();
    void aMoveIsOneStepAndKeepsItsLineEndings_data();
    void aMoveIsOneStepAndKeepsItsLineEndings();
};

namespace {

// The line end lies before the break, so the result never holds the "\n"; an empty line gives an
// empty string.
QString lineText(const TextBuffer &buffer, qsizetype line)
{
    const qsizetype start = buffer.lineStart(line);
    return buffer.text(start, buffer.lineEnd(line) - start);
}

QStringList lines(const TextBuffer &buffer)
{
    QStringList out;
    for (qsizetype line = 0; line < buffer.lineCount(); ++line)
        out << lineText(buffer, line);
    return out;
}

// One byte for each break, in the order the breaks stand in the text. The buffer takes and gives
// back endings in this form, so a list has to be as long as the number of "\n" in the text it goes
// with.
QByteArray endings(std::initializer_list<LineEnding> list)
{
    QByteArray out;
    for (const LineEnding ending : list)
        out.append(char(ending));
    return out;
}

} // namespace

void TestTextBuffer::linesFollowEdits_data()
{
    // The names and types here must match the QFETCH calls in the test, which looks the columns up
    // by name at run time.
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("insert a line break inside a line") << "one\ntwo" << 1 << 0 << "\n"
                                                       << QStringList{"o", "ne", "two"};
    QTest::newRow("remove a line break joins two lines")
        << "one\ntwo\nthree" << 3 << 1 << "" << QStringList{"onetwo", "three"};
    // Positions 1 to 4 are "\nb\nc", so "a" and the last "\nd" stay and the result is "aX\nY\nd":
    // two breaks go, one comes in.
    QTest::newRow("replace across three lines")
        << "a\nb\nc\nd" << 1 << 4 << "X\nY" << QStringList{"aX", "Y", "d"};
    QTest::newRow("empty lines at both ends") << "\nx\n"
                                              << 0 << 0 << "\n"
                                              << QStringList{"", "", "x", ""};
    // An empty buffer still has one line, an empty one; the line count is the number of breaks
    // plus one.
    QTest::newRow("everything removed") << "a\nb\n" << 0 << 4 << "" << QStringList{""};
    QTest::newRow("edit at the very end") << "a\nb" << 3 << 0 << "\nc\n"
                                          << QStringList{"a", "b", "c", ""};
}

void TestTextBuffer::linesFollowEdits()
{
    QFETCH(QString, start);
    QFETCH(int, from);
    QFETCH(int, count);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    TextBuffer buffer;
    buffer.setText(start, LineEnding::Lf);
    // An edit far away first, so the gaps of both the text and the index lie elsewhere.
    buffer.replace(buffer.length(), 0, u"");
    buffer.replace(0, 0, u"z");
    buffer.replace(0, 1, u"");
    buffer.replace(from, count, text);
    // The fetched variable hides the helper of the same name, hence the leading colons.
    QCOMPARE(::lines(buffer), lines);
    // QString's own replace serves as the independent reference for the same edit.
    QString expected = start;
    expected.replace(from, count, text);
    QCOMPARE(buffer.text(), expected);
    for (qsizetype line = 0; line < buffer.lineCount(); ++line) {
        QCOMPARE(buffer.lineOf(buffer.lineStart(line)), line);
        QCOMPARE(buffer.lineOf(buffer.lineEnd(line)), line);
    }
}

void TestTextBuffer::everyLineKeepsItsEnding()
{
    // As read from "a\r\nb\nc\rd": each break keeps the ending it had; new lines take the
    // page's own.
    TextBuffer mixed;
    mixed.setText("a", LineEnding::Lf);
    mixed.replace(1, 0, u"\nb\nc\nd", endings({LineEnding::CrLf, LineEnding::Lf, LineEnding::Cr}));
    mixed.setNewLineEnding(LineEnding::Lf);
    QCOMPARE(mixed.lineEnding(0), LineEnding::CrLf);
    QCOMPARE(mixed.lineEnding(1), LineEnding::Lf);
    QCOMPARE(mixed.lineEnding(2), LineEnding::Cr);
    // A new line inside the second line takes the new ending; the others stay.
    mixed.replace(3, 0, u"\n");
    QCOMPARE(::lines(mixed), (QStringList{"a", "b", "", "c", "d"}));
    QCOMPARE(mixed.lineEnding(0), LineEnding::CrLf);
    QCOMPARE(mixed.lineEnding(1), LineEnding::Lf);
    QCOMPARE(mixed.lineEnding(2), LineEnding::Lf);
    QCOMPARE(mixed.lineEnding(3), LineEnding::Cr);
    // Joining two lines drops the ending of the break that went.
    const TextBuffer::Removed removed = mixed.replace(1, 1, u"");
    // The removed part carries text and endings separately, which is what lets an undo restore a
    // break with the ending it had.
    QCOMPARE(removed.text, QString("\n"));
    QCOMPARE(removed.endings, QByteArray(1, char(LineEnding::CrLf)));
    QCOMPARE(mixed.lineEnding(0), LineEnding::Lf);
}

void TestTextBuffer::onlyLineFeedsAreLineBreaks()
{
    // The explicit length is needed because the text holds a null character, where a
    // null-terminated read would stop.
    const QString text = QString::fromUtf16(u"a\rb\u2029c\ufdd0d\u2028e\0f", 12);
    TextBuffer buffer;
    buffer.setText(text, LineEnding::CrLf);
    QCOMPARE(buffer.lineCount(), 1);
    QCOMPARE(buffer.text(), text);
    // The inserted "\n" pushes U+2029 from 3 to 4, where it must still stand as an ordinary
    // character.
    buffer.replace(3, 0, u"\n");
    QCOMPARE(buffer.lineCount(), 2);
    QCOMPARE(buffer.at(4), QChar(0x2029));
}

void TestTextBuffer::wholeTextInOnePieceWhereverTheGapIs()
{
    TextBuffer buffer;
    buffer.setText("0123456789\nabcdefghij\n", LineEnding::Lf);
    // The last position is computed once, before the loop, as 22; the three earlier insertions
    // have made the text longer by the time it is used.
    for (const qsizetype at : {qsizetype(0), qsizetype(3), qsizetype(15), buffer.length()}) {
        buffer.replace(at, 0, u"#");
        QString expected = buffer.text();
        QCOMPARE(buffer.whole(), expected);
        // Once in one piece, asking again moves nothing.
        const QChar *data = buffer.whole().data();
        QCOMPARE(buffer.whole().data(), data);
    }
}

void TestTextBuffer::partsReadWhereTheyLie()
{
    // The gap after "01234#": a part on one side of it is read in place, one across it is
    // copied into the scratch string.
    TextBuffer buffer;
    buffer.setText("0123456789\nabcdefghij", LineEnding::Lf);
    buffer.replace(5, 0, u"#");
    const QString text = buffer.text();
    // Tries each possible part, empty ones included, so both sides of the gap and its exact edges
    // are covered.
    for (qsizetype from = 0; from <= text.size(); ++from) {
        for (qsizetype count = 0; from + count <= text.size(); ++count) {
            QString scratch;
            const QStringView part = buffer.view(from, count, scratch);
            QCOMPARE(part, QStringView(text).sliced(from, count));
            // With the gap at 6, a part from 4 of length 2 ends at the gap and is read in place,
            // while one from 5 of length 2 needs both sides. An empty part never counts as across.
            const bool across = from < 6 && from + count > 6;
            // The scratch string starts out null, so it stays null exactly when nothing was copied
            // into it.
            QCOMPARE(scratch.isNull(), !across);
        }
    }
}

void TestTextBuffer::loadingTakesTheTextWithoutCopying()
{
    QString text(1000, u'x');
    text[500] = u'\n';
    // Taken after the last write to the string, and through constData, which does not detach. The
    // same address after loading shows that the buffer took over the storage itself.
    const QChar *data = text.constData();
    TextBuffer buffer;
    buffer.setText(std::move(text), LineEnding::Lf);
    QCOMPARE(buffer.whole().data(), data);
    QCOMPARE(buffer.lineCount(), 2);
    QCOMPARE(buffer.lineStart(1), 501);
}

void TestTextBuffer::typingRunIsOneStep()
{
    TextBuffer buffer;
    buffer.setText("<P>\n", LineEnding::Lf);
    UndoHistory history;
    // Each insertion starts where the one before ended (3, 4, 5), which is what joins them into
    // one step.
    history.replace(buffer, 3, 0, u"a", UndoHistory::Kind::Typing);
    history.replace(buffer, 4, 0, u"b", UndoHistory::Kind::Typing);
    history.replace(buffer, 5, 0, u"c", UndoHistory::Kind::Typing);
    QCOMPARE(buffer.text(), QString("<P>abc\n"));
    // Undo puts the caret where the run began, redo after the last character typed: 3 + 3 = 6.
    QCOMPARE(history.undo(buffer).caret(), 3);
    QCOMPARE(buffer.text(), QString("<P>\n"));
    QVERIFY(!history.canUndo());
    QCOMPARE(history.redo(buffer).caret(), 6);
    QCOMPARE(buffer.text(), QString("<P>abc\n"));

    // After the caret moved, typing starts a step of its own.
    history.closeStep();
    history.replace(buffer, 0, 0, u"x", UndoHistory::Kind::Typing);
    history.replace(buffer, 1, 0, u"y", UndoHistory::Kind::Typing);
    history.undo(buffer);
    QCOMPARE(buffer.text(), QString("<P>abc\n"));
    // Typing elsewhere without a caret move (no continuation) is a new step, too.
    history.replace(buffer, 0, 0, u"1", UndoHistory::Kind::Typing);
    // After "1" at 0 a continuation would be at 1, so an insertion at 5 opens a new step and the
    // undo takes back "2" alone.
    history.replace(buffer, 5, 0, u"2", UndoHistory::Kind::Typing);
    history.undo(buffer);
    QCOMPARE(buffer.text(), QString("1<P>abc\n"));
}

void TestTextBuffer::backspaceAndDeleteRunsAreOneStepEach()
{
    TextBuffer buffer;
    buffer.setText("abc\ndef", LineEnding::CrLf);
    UndoHistory history;
    // Backspace three times from after "d": "d" stays, "\nc" and "b" go.
    history.replace(buffer, 3, 1, u"", UndoHistory::Kind::Erasing);
    history.replace(buffer, 2, 1, u"", UndoHistory::Kind::Erasing);
    history.replace(buffer, 1, 1, u"", UndoHistory::Kind::Erasing);
    QCOMPARE(buffer.text(), QString("adef"));
    // Delete twice where the caret stays.
    history.closeStep();
    // For Delete the position stays at 1, since the text behind moves up. Without the closeStep
    // before it, this run would begin at the same position where the Backspace run stopped.
    history.replace(buffer, 1, 1, u"", UndoHistory::Kind::Erasing);
    history.replace(buffer, 1, 1, u"", UndoHistory::Kind::Erasing);
    QCOMPARE(buffer.text(), QString("af"));
    // The caret lands after the text put back: "de" from 1 ends at 3, and in the next undo "bc\n"
    // from 1 ends at 4.
    QCOMPARE(history.undo(buffer).caret(), 3);
    QCOMPARE(buffer.text(), QString("adef"));
    QCOMPARE(history.undo(buffer).caret(), 4);
    QCOMPARE(buffer.text(), QString("abc\ndef"));
    QCOMPARE(buffer.lineEnding(0), LineEnding::CrLf);
}

void TestTextBuffer::pasteAndReplaceAreStepsOfTheirOwn()
{
    TextBuffer buffer;
    buffer.setText("", LineEnding::Lf);
    UndoHistory history;
    history.replace(buffer, 0, 0, u"one ", UndoHistory::Kind::Separate);
    // This insertion begins right where the last one ended, as a typing run would; the Separate
    // kind alone keeps the two apart.
    history.replace(buffer, 4, 0, u"two", UndoHistory::Kind::Separate);
    history.replace(buffer, 0, 3, u"ONE", UndoHistory::Kind::Separate);
    QCOMPARE(buffer.text(), QString("ONE two"));
    history.undo(buffer);
    QCOMPARE(buffer.text(), QString("one two"));
    history.undo(buffer);
    QCOMPARE(buffer.text(), QString("one "));
    // Typing after a paste does not join the paste.
    history.replace(buffer, 4, 0, u"x", UndoHistory::Kind::Typing);
    history.undo(buffer);
    QCOMPARE(buffer.text(), QString("one "));
}

void TestTextBuffer::undoGivesBackRemovedLineEndings()
{
    TextBuffer buffer;
    buffer.setText("a", LineEnding::Lf);
    // Neither ending given here is the buffer's own Lf, so an undo that filled in the default for
    // new lines would be noticed.
    buffer.replace(1, 0, u"\nb\nc", endings({LineEnding::Cr, LineEnding::CrLf}));
    UndoHistory history;
    history.replace(buffer, 0, buffer.length(), u"new\ntext", UndoHistory::Kind::Separate);
    QCOMPARE(buffer.lineEnding(0), LineEnding::Lf);
    history.undo(buffer);
    QCOMPARE(buffer.text(), QString("a\nb\nc"));
    QCOMPARE(buffer.lineEnding(0), LineEnding::Cr);
    QCOMPARE(buffer.lineEnding(1), LineEnding::CrLf);
    history.redo(buffer);
    QCOMPARE(buffer.text(), QString("new\ntext"));
    QCOMPARE(buffer.lineEnding(0), LineEnding::Lf);
}

void TestTextBuffer::editAfterUndoDropsTheRedo()
{
    TextBuffer buffer;
    buffer.setText("abc", LineEnding::Lf);
    UndoHistory history;
    history.replace(buffer, 3, 0, u"d", UndoHistory::Kind::Separate);
    history.undo(buffer);
    QVERIFY(history.canRedo());
    history.replace(buffer, 0, 0, u"z", UndoHistory::Kind::Separate);
    QVERIFY(!history.canRedo());
    // With nothing to redo, the call reports that no change was done and leaves the text as it is.
    QVERIFY(!history.redo(buffer).done());
    QCOMPARE(buffer.text(), QString("zabc"));
}

void TestTextBuffer::aMoveIsOneStepAndKeepsItsLineEndings_data()
{
    // Positions refer to the text before the move and count each break as one character, "\r\n"
    // too: "b" is at 2, "c" at 4, and the length is 7.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("to");
    // The text after the move with each break's ending, "" when nothing moves.
    QTest::addColumn<QString>("after");
    // The text is "a\r\nb\nc\rd".
    QTest::newRow("on, over a line break") << 0 << 2 << 4 << "b\na\r\nc\rd";
    QTest::newRow("back, to the start") << 4 << 3 << 0 << "c\rda\r\nb\n";
    // Moves "\nb" with its CrLf ending behind "d", so the ending that led the list comes last.
    QTest::newRow("to the end") << 1 << 2 << 7 << "a\nc\rd\r\nb";
    // A target from the start of the moved part up to and including its end changes nothing, as
    // this row and the next two show.
    QTest::newRow("into itself: nothing") << 1 << 4 << 3 << "";
    QTest::newRow("at its own start: nothing") << 2 << 2 << 2 << "";
    QTest::newRow("at its own end: nothing") << 2 << 2 << 4 << "";
    QTest::newRow("nothing to move") << 2 << 0 << 5 << "";
}

void TestTextBuffer::aMoveIsOneStepAndKeepsItsLineEndings()
{
    QFETCH(int, from);
    QFETCH(int, count);
    QFETCH(int, to);
    QFETCH(QString, after);
    TextBuffer buffer;
    buffer.setText("a", LineEnding::Lf);
    buffer.replace(1, 0, u"\nb\nc\nd", endings({LineEnding::CrLf, LineEnding::Lf, LineEnding::Cr}));
    // Spells out each break with its ending, so one comparison covers text and endings together.
    // The lookup uses the enumerator as an index and so depends on the order CrLf, Lf, Cr with
    // values 0, 1, 2. The last line has no break and is left without one.
    const auto withEndings = [&buffer] {
        QString text;
        for (qsizetype line = 0; line < buffer.lineCount(); ++line) {
            text += lineText(buffer, line);
            if (line + 1 < buffer.lineCount())
                text += QStringList{"\r\n", "\n", "\r"}[int(buffer.lineEnding(line))];
        }
        return text;
    };
    const QString before = withEndings();
    UndoHistory history;
    const UndoHistory::Changes moved = history.move(buffer, from, count, to);
    // For these rows the move must also leave no step behind, or an undo would appear to do
    // nothing.
    if (after.isEmpty()) {
        QVERIFY(!moved.done());
        QCOMPARE(withEndings(), before);
        QVERIFY(!history.canUndo());
        return;
    }
    QCOMPARE(withEndings(), after);
    // The caret goes to the end of the moved text. Moving on, taking the text out shifts the
    // target back by its length, so 0, 2, 4 ends at 4; moving back, 4, 3, 0 ends at 0 + 3.
    QCOMPARE(moved.caret(), to > from ? to : to + count);
    // One step back, the caret after the text put back, and one step on again.
    QCOMPARE(history.undoableSteps(), 1);
    QCOMPARE(history.undo(buffer).caret(), from + count);
    QCOMPARE(withEndings(), before);
    QVERIFY(!history.canUndo());
    QVERIFY(history.redo(buffer).done());
    QCOMPARE(withEndings(), after);
    QVERIFY(!history.canRedo());
    // An edit after it is a step of its own.
    history.replace(buffer, 0, 0, u"x", UndoHistory::Kind::Typing);
    QCOMPARE(history.undoableSteps(), 2);
    // Takes back the typed "x" alone; the move before it stays in place.
    history.undo(buffer);
    QCOMPARE(withEndings(), after);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestTextBuffer)
#include "tst_text_buffer.moc"
