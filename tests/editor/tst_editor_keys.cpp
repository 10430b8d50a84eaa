#include "editor/editor_keys.h"
#include "editor/view_model.h"

#include <QKeyEvent>
#include <QRegion>
#include <QTest>
#include <QWidget>
#include <functional>

using namespace Qt::StringLiterals;

// The keys and edits over a view model of their own, with no editor box around it: what they
// ask to be painted again, which the box's own tests cannot see.
class TestEditorKeys : public QObject
{
    Q_OBJECT
private slots:
    void aKeyRepaintsWhatItChanged_data();
    void aKeyRepaintsWhatItChanged();
    void anEditAwayFromTheCaretRepaintsWhereItWas();
    void aMoveIsOneStepAndToldInOrder();
    void aMoveAboveTheViewKeepsTheLinesShown();
};

namespace {

// What the model asks to be painted again, and the edits it tells; the rest is not looked at.
struct PaintRecorder final : ViewEvents
{
    QRegion areas;
    bool all = false;

    void repaintArea(const QRect &rect) override { areas += rect; }
    void repaintAll() override { all = true; }
    void viewMoved() override {}
    void caretPlaced(bool, bool) override {}
    // The text as a listener that hears only the edits told makes it (the recovery records).
    QString told;
    const TextBuffer *buffer = nullptr;

    // Called when an edit is told, to look at the model then.
    std::function<void()> onEdit;

    void textEdited(qsizetype from, qsizetype removed, qsizetype added) override
    {
        if (buffer)
            told.replace(from, removed, buffer->text(from, added));
        if (onEdit)
            onEdit();
    }
    bool screenReaderListens() const override { return false; }
    void editToScreenReader(qsizetype, const QString &, qsizetype) override {}
    void textChangedToScreenReader() override {}
    void editDone() override {}
    void textLoaded() override {}
};

// A model over a viewport of 300 by 200 pixels, which is never shown.
struct KeysOverModel
{
    PaintRecorder painted;
    QWidget viewport;
    ViewModel model{painted, viewport};
    EditorKeys keys{model};

    KeysOverModel(const QString &text, qsizetype caret)
    {
        viewport.resize(300, 200);
        QFont font(u"DejaVu Sans"_s);
        font.setPixelSize(14);
        model.setFont(font);
        model.resized();
        model.loadText(text, LineEnding::CrLf);
        model.setCaretAndAnchor(caret, caret);
        painted = {};
    }
    bool press(QKeyCombination key, const QString &text)
    {
        QKeyEvent event(QEvent::KeyPress, key.key(), key.keyboardModifiers(), text);
        return keys.press(&event);
    }
    QRect row(qsizetype position) const { return model.rowRect(position)->toAlignedRect(); }
};

// A line that wraps to three rows at the viewport's width, the last short, and one below it.
const QString Wrapped = u"<P>"_s + u"some words that wrap "_s.repeated(5) + u"</P>\nbelow"_s;

} // namespace

void TestEditorKeys::aKeyRepaintsWhatItChanged_data()
{
    // The caret's place: a number, or -1 for the middle of the wrapped line's second row.
    QTest::addColumn<int>("caret");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("typed");
    // What is painted again: "caret" where the caret was and where it went, "rows" the rows
    // from the caret's to the end of its line, "all" the whole view.
    QTest::addColumn<QString>("painted");

    const int inSecondRow = -1;
    QTest::newRow("Right: the caret's two places")
        << 5 << QKeyCombination(Qt::Key_Right) << QString() << u"caret"_s;
    QTest::newRow("End: the caret's two places")
        << 5 << QKeyCombination(Qt::Key_End) << QString() << u"caret"_s;
    QTest::newRow("a letter in a wrapped line: its rows from the caret's")
        << inSecondRow << QKeyCombination(Qt::Key_X) << u"x"_s << u"rows"_s;
    QTest::newRow("Backspace there: the same")
        << inSecondRow << QKeyCombination(Qt::Key_Backspace) << QString() << u"rows"_s;
    QTest::newRow("Return: the lines below move")
        << inSecondRow << QKeyCombination(Qt::Key_Return) << QString() << u"all"_s;
}

void TestEditorKeys::aKeyRepaintsWhatItChanged()
{
    QFETCH(int, caret);
    QFETCH(QKeyCombination, key);
    QFETCH(QString, typed);
    QFETCH(QString, painted);

    KeysOverModel over(Wrapped, caret);
    if (caret < 0) {
        caret = int(over.model.moves().rowBelow(0, 100));
        over.model.setCaretAndAnchor(caret, caret);
        over.painted = {};
    }
    const QRect caretBefore = over.model.caretRect();
    const QRect caretRow = over.row(caret);
    const qsizetype lineEnd = over.model.buffer().lineEnd(0);
    QVERIFY(over.press(key, typed));

    if (painted == u"all") {
        QVERIFY(over.painted.all);
        return;
    }
    QVERIFY(!over.painted.all);
    if (painted == u"caret") {
        QCOMPARE(over.painted.areas, QRegion(caretBefore) + over.model.caretRect());
        return;
    }
    QVERIFY(caretRow.top() > over.row(0).top());
    QVERIFY(over.row(lineEnd).top() > caretRow.top());
    const QRect rows = over.painted.areas.boundingRect();
    QCOMPARE(rows.top(), caretRow.top());
    QCOMPARE(rows.bottom(), over.row(over.model.buffer().lineEnd(0)).bottom());
}

void TestEditorKeys::anEditAwayFromTheCaretRepaintsWhereItWas()
{
    // As a middle click pastes: the text goes in above the caret, which then moves after it.
    KeysOverModel over(Wrapped, Wrapped.size() - 2);
    const QRect caretBefore = over.model.caretRect();
    over.model.edit(5, 0, u"xy", UndoHistory::Kind::Separate);
    QVERIFY(!over.painted.all);
    QVERIFY(over.painted.areas.contains(caretBefore));
    QVERIFY(over.painted.areas.contains(over.model.caretRect()));
}

void TestEditorKeys::aMoveIsOneStepAndToldInOrder()
{
    const QString text = u"alpha beta gamma\ndelta"_s;
    KeysOverModel over(text, 0);
    over.painted.told = text;
    over.painted.buffer = &over.model.buffer();
    ViewModel &model = over.model;
    QVERIFY(model.moveText(6, 5, 17));
    QCOMPARE(model.text(), u"alpha gamma\nbeta delta");
    QCOMPARE(model.selectedText(), u"beta ");
    QCOMPARE(over.painted.told, model.text());
    QVERIFY(over.painted.all);
    QVERIFY(model.undo());
    QCOMPARE(model.text(), text);
    QCOMPARE(model.caret(), 11);
    QCOMPARE(over.painted.told, text);
    QVERIFY(!model.undo());
    QVERIFY(model.redo());
    QCOMPARE(model.text(), u"alpha gamma\nbeta delta");
    QCOMPARE(over.painted.told, model.text());
    // Dropped into itself or at either end of itself: nothing moves, and no step is made.
    model.select(6, 5);
    QVERIFY(!model.moveText(6, 5, 8));
    QVERIFY(!model.moveText(6, 5, 11));
    QVERIFY(model.undo());
    QCOMPARE(model.text(), text);
}

void TestEditorKeys::aMoveAboveTheViewKeepsTheLinesShown()
{
    // Lines of several lengths, so that a position taken in the wrong text lands elsewhere.
    QString text;
    for (int i = 0; i < 40; ++i)
        text += u"line %1 "_s.arg(i) + QString(i % 7, u'x') + u'\n';
    KeysOverModel over(text, 0);
    ViewModel &model = over.model;
    const TextBuffer &buffer = model.buffer();
    // The line at the top of the view whenever a change is told (the scroll bar reads it).
    QStringList tops;
    over.painted.onEdit = [&] {
        const qsizetype line = buffer.lineOf(model.top().start());
        tops << buffer.text(buffer.lineStart(line), buffer.lineEnd(line) - buffer.lineStart(line));
    };
    // Lines 14 and 15 go up before line 2 and back, while the view shows a line below both
    // changes of each step at its top: each change moves the text under it.
    const qsizetype moved = buffer.lineStart(14), count = buffer.lineStart(16) - moved;
    const int rowHeight = over.row(0).height();
    QString topLine;
    const auto scrollBelow = [&] {
        model.scrollByPixels(-1e6);
        model.scrollByPixels(rowHeight * 22);
        tops.clear();
        over.painted.onEdit();
        topLine = tops.takeLast();
        return model.top().start() > buffer.lineStart(16);
    };
    QVERIFY(scrollBelow());
    QVERIFY(model.moveText(moved, count, buffer.lineStart(2)));
    QCOMPARE(tops, QStringList({topLine, topLine}));
    QVERIFY(scrollBelow());
    QVERIFY(model.undo());
    QCOMPARE(model.text(), text);
    QCOMPARE(tops, QStringList({topLine, topLine}));
    QVERIFY(scrollBelow());
    QVERIFY(model.redo());
    QCOMPARE(tops, QStringList({topLine, topLine}));
}

QTEST_MAIN(TestEditorKeys)
#include "tst_editor_keys.moc"
