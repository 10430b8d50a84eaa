#include "html/html_line_states.h"

#include <QRandomGenerator>
#include <QTest>

using Mode = HtmlLineState::Mode;

namespace {

// A page as its lines, and how many times the cache read one.
class Page
{
public:
    explicit Page(QStringList lines) : lines_(std::move(lines)) {}

    QStringList &lines() { return lines_; }
    qsizetype reads() const { return reads_; }
    HtmlLineStates::LineText text()
    {
        return [this](qsizetype line) {
            ++reads_;
            return QStringView(lines_.at(line));
        };
    }

    // The states worked out from the top, line after line.
    HtmlLineStates::LineLength length() const
    {
        return [this](qsizetype line) { return lines_.at(line).size(); };
    }

    QList<HtmlLineState> reference() const
    {
        QList<HtmlLineState> states{HtmlLineState{}};
        for (const QString &line : lines_)
            states.append(htmlLineEndState(line, states.last()));
        return states;
    }

private:
    QStringList lines_;
    qsizetype reads_ = 0;
};

// Ordinary markup, with a quoted value, a script and, unless left out, a comment across lines.
QStringList markupLines(int count, bool comments = true)
{
    const QStringList pattern = {
        QStringLiteral("<P>Some text with <B>tags</B> &amp; words."),
        QStringLiteral("<A HREF=\"index.htm\""),
        QStringLiteral("   TITLE=\"a title"),
        QStringLiteral("   over two lines\">a link</A>"),
        QStringLiteral("<!-- a comment"),
        QStringLiteral("   across lines -->"),
        QStringLiteral("<SCRIPT>"),
        QStringLiteral("if (a < b) document.write(\"<P>\");"),
        QStringLiteral("</SCRIPT>"),
        QStringLiteral(""),
    };
    QStringList lines;
    for (int i = 0; lines.size() < count; ++i) {
        const QString &line = pattern[i % pattern.size()];
        if (comments || !line.contains(u'-'))
            lines.append(line);
    }
    return lines;
}

} // namespace

class TestHtmlLineStates : public QObject
{
    Q_OBJECT
private slots:
    void statesAreWorkedOutWhenAskedForAndKept();
    void anEditThatKeepsItsLineEndReadsOneLine();
    void typingACommentStartAtTheTopReadsOnlyWhatIsAskedFor();
    void editsOfLineCountsAgreeWithAFreshStart();
    void aBoundedAskReadsWithinItsBudgetAndGoesOnFromThere();
    void emptyPage();
};

void TestHtmlLineStates::statesAreWorkedOutWhenAskedForAndKept()
{
    Page page(markupLines(1000));
    HtmlLineStates states(page.text(), 1000);
    const QList<HtmlLineState> reference = page.reference();

    QCOMPARE(states.stateAt(0), HtmlLineState{});
    QCOMPARE(page.reads(), 0);
    QCOMPARE(states.stateAt(25), reference[25]);
    QCOMPARE(page.reads(), 25);
    QCOMPARE(states.stateAt(12), reference[12]);
    QCOMPARE(page.reads(), 25);
    QCOMPARE(states.stateAt(1000), reference[1000]);
    QCOMPARE(page.reads(), 1000);
    for (qsizetype line = 0; line <= 1000; ++line)
        QCOMPARE(states.stateAt(line), reference[line]);
    QCOMPARE(page.reads(), 1000);
}

void TestHtmlLineStates::anEditThatKeepsItsLineEndReadsOneLine()
{
    Page page(markupLines(1000));
    HtmlLineStates states(page.text(), 1000);
    states.stateAt(1000);

    // Inside a quoted value across lines, and in text: neither changes where its line ends.
    for (const qsizetype line : {502, 500}) {
        page.lines()[line].insert(5, u'x');
        states.replaceLines(line, 1, 1);
        const qsizetype before = page.reads();
        QCOMPARE(states.stateAt(1000), page.reference()[1000]);
        QCOMPARE(page.reads() - before, 1);
    }
}

void TestHtmlLineStates::typingACommentStartAtTheTopReadsOnlyWhatIsAskedFor()
{
    constexpr int Lines = 20000;
    constexpr int Screen = 40;
    Page page(markupLines(Lines, false));
    HtmlLineStates states(page.text(), Lines);
    states.stateAt(Lines);

    const QList<HtmlLineState> reference = page.reference();

    // Each key, the view asks for the lines on the screen.
    const auto askForTheScreen = [&] {
        const qsizetype before = page.reads();
        for (int line = 0; line < Screen; ++line)
            states.stateAt(line);
        return page.reads() - before;
    };
    const QString commentStart = QStringLiteral("<!--");
    for (int i = 0; i < 4; ++i) {
        page.lines()[0].insert(i, commentStart[i]);
        states.replaceLines(0, 1, 1);
        QVERIFY(askForTheScreen() <= Screen);
    }
    for (int line = 1; line < Screen; ++line)
        QCOMPARE(states.stateAt(line), HtmlLineState{Mode::Comment});

    // Down to the end, everything is a comment now; the states below the screen are worked
    // out when they are asked for.
    const qsizetype before = page.reads();
    QCOMPARE(states.stateAt(Lines), HtmlLineState{Mode::Comment});
    QCOMPARE(page.reads() - before, Lines - (Screen - 1)); // the screen's states read 0..38

    // Taking "<!--" away again gives the states of the page as it was.
    for (int i = 0; i < 4; ++i) {
        page.lines()[0].remove(0, 1);
        states.replaceLines(0, 1, 1);
        QVERIFY(askForTheScreen() <= Screen);
    }
    for (qsizetype line = 0; line <= Lines; line += 997)
        QCOMPARE(states.stateAt(line), reference[line]);
    QCOMPARE(states.stateAt(Lines), reference[Lines]);
}

// Random edits of every shape (a line changed, lines split, joined, pasted, deleted) between
// random questions, against the states worked out afresh.
void TestHtmlLineStates::editsOfLineCountsAgreeWithAFreshStart()
{
    const QStringList pieces = {
        QStringLiteral("<!--"), QStringLiteral("-->"),      QStringLiteral("<a href=\""),
        QStringLiteral("\">"),  QStringLiteral("<script>"), QStringLiteral("</script>"),
        QStringLiteral("text"), QStringLiteral("<b>"),      QStringLiteral("'"),
        QStringLiteral(""),
    };
    QRandomGenerator random(1997);
    const auto randomLine = [&] {
        QString line;
        const int count = random.bounded(4);
        for (int i = 0; i < count; ++i)
            line += pieces[random.bounded(int(pieces.size()))];
        return line;
    };

    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines.append(randomLine());
    Page page(lines);
    HtmlLineStates states(page.text(), page.lines().size());

    for (int step = 0; step < 3000; ++step) {
        QStringList &text = page.lines();
        const qsizetype count = text.size();
        const qsizetype first = random.bounded(int(count) + 1);
        const qsizetype removed = random.bounded(int(std::min<qsizetype>(count - first, 3)) + 1);
        const qsizetype inserted = random.bounded(count < 10 ? 4 : 3);
        text.remove(first, removed);
        for (qsizetype i = 0; i < inserted; ++i)
            text.insert(first, randomLine());
        states.replaceLines(first, removed, inserted);
        QCOMPARE(states.lineCount(), text.size());

        const QList<HtmlLineState> reference = page.reference();
        const qsizetype asked = random.bounded(int(text.size()) + 1);
        if (step % 2) {
            // A bounded ask answers rightly, or not at all, and nothing is known without it.
            qsizetype budget = random.bounded(8) * (HtmlLineStates::LineCost + 12);
            const bool known = states.linesToCheck(asked) == 0;
            const std::optional<HtmlLineState> state = states.stateWithin(asked, budget);
            QVERIFY(!known || state);
            if (state)
                QCOMPARE(*state, reference[asked]);
            continue;
        }
        QCOMPARE(states.stateAt(asked), reference[asked]);
        if (step % 100 == 0) {
            for (qsizetype line = 0; line <= text.size(); ++line)
                QCOMPARE(states.stateAt(line), reference[line]);
        }
    }
}

void TestHtmlLineStates::aBoundedAskReadsWithinItsBudgetAndGoesOnFromThere()
{
    constexpr int Lines = 1000;
    Page page(markupLines(Lines));
    HtmlLineStates states(page.text(), page.length(), Lines);
    const QList<HtmlLineState> reference = page.reference();
    QCOMPARE(states.linesToCheck(Lines), Lines);

    // Each ask reads what its budget allows, and the next one goes on from there.
    constexpr qsizetype Budget = 2000;
    qsizetype asks = 0;
    std::optional<HtmlLineState> state;
    qsizetype read = 0;
    for (;;) {
        qsizetype budget = Budget;
        state = states.stateWithin(Lines, budget);
        if (state)
            break;
        qsizetype characters = 0;
        for (qsizetype line = read; line < page.reads(); ++line)
            characters += page.lines()[line].size() + HtmlLineStates::LineCost;
        QCOMPARE(characters, Budget - budget);
        QVERIFY(page.reads() > read);
        QCOMPARE(states.firstUnchecked(), page.reads() + 1);
        read = page.reads();
        ++asks;
    }
    QCOMPARE(*state, reference[Lines]);
    QCOMPARE(page.reads(), Lines);
    QVERIFY(asks > 10);
    QCOMPARE(states.linesToCheck(Lines), 0);

    // An edit leaves its line and the one below to check; a line longer than the budget is
    // not read at all.
    page.lines()[500] = QString(3000, u'x');
    states.replaceLines(500, 1, 1);
    QCOMPARE(states.linesToCheck(Lines), 1);
    QCOMPARE(states.linesToCheck(500), 0);
    qsizetype small = 2000, enough = 4000;
    QCOMPARE(states.stateWithin(501, small), std::nullopt);
    QCOMPARE(small, 2000);
    QCOMPARE(page.reads(), Lines);
    QCOMPARE(states.stateWithin(Lines, enough), page.reference()[Lines]);
    QCOMPARE(enough, 4000 - 3000 - HtmlLineStates::LineCost);
}

void TestHtmlLineStates::emptyPage()
{
    Page page({});
    HtmlLineStates states(page.text(), 0);
    QCOMPARE(states.stateAt(0), HtmlLineState{});
    page.lines() = QStringList{QStringLiteral("<!-- x"), QStringLiteral("y")};
    states.replaceLines(0, 0, 2);
    QCOMPARE(states.stateAt(2), HtmlLineState{Mode::Comment});
    page.lines().clear();
    states.replaceLines(0, 2, 0);
    QCOMPARE(states.stateAt(0), HtmlLineState{});
    QCOMPARE(page.reads(), 2);
}

QTEST_GUILESS_MAIN(TestHtmlLineStates)
#include "tst_html_line_states.moc"
