/*
 * Checks findText against hand-written tables and against a simpler search. A single step goes
 * through found, which turns an empty result into -1 so that it fits a table column. A whole run
 * goes through everyMatchOf, which feeds the end of each match back in as the next start. The
 * random test compares single steps with QString::indexOf on lower-cased copies, so it catches
 * cases the tables do not list. All places count UTF-16 units, not bytes or visible characters.
 */
#include "search/find_step.h"

#include <QRandomGenerator>
#include <QTest>

using Positions = QList<qsizetype>;

// The search step on plain texts: one step from a given place, and whole runs of steps where
// each starts just after the previous match, as the Find dialog does once Cursor is selected.
class TestFindStep : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls the slot ending in _data first to fill the table, then runs the slot of the
    // same name once for each row.
    void oneStep_data();
    void oneStep();
    void everyMatch_data();
    void everyMatch();
    void agreesWithLowerCasedCopies();
};

namespace {

qsizetype found(QStringView text, QStringView needle, qsizetype from, bool matchCase)
{
    // A match can't start before 0, so -1 can't be mistaken for a place.
    return findText(text, needle, from, matchCase).value_or(-1);
}

// Collects the start of each match from the beginning of text until a step finds nothing. For "aa"
// in "aaaa" the steps start at 0, 2 and 4 and give 0 and 2.
Positions everyMatchOf(const QString &text, const QString &needle, bool matchCase)
{
    Positions positions;
    qsizetype from = 0;
    while (const auto at = findText(text, needle, from, matchCase)) {
        positions << *at;
        // Going on after the whole match keeps matches from overlapping. It relies on a match
        // being as long as the needle, also with case off.
        from = *at + needle.size();
        // An empty needle adds nothing to from, so the same place would be found forever; one
        // match is enough.
        if (needle.isEmpty())
            break;
    }
    return positions;
}

} // namespace

void TestFindStep::oneStep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<qsizetype>("expected"); // -1: not found

    QTest::newRow("from the beginning") << "<P>html"
                                        << "html" << qsizetype(0) << false << qsizetype(3);
    // Starting at 1 rules out the match at 0, though its last two letters are still ahead.
    QTest::newRow("from inside a match's first place")
        << "abcabc"
        << "abc" << qsizetype(1) << true << qsizetype(3);
    // The matches at 0 and 3 both start before 4, and only "bc" is left.
    QTest::newRow("no wrap-around") << "abcabc"
                                    << "abc" << qsizetype(4) << false << qsizetype(-1);
    QTest::newRow("caret at the end") << "abc"
                                      << "c" << qsizetype(3) << false << qsizetype(-1);
    // From 2 only "cd" is left, one character short of the needle, so the step must give up
    // without reading past the end.
    QTest::newRow("needle longer than the rest") << "abcd"
                                                 << "cde" << qsizetype(2) << false << qsizetype(-1);
    QTest::newRow("match inside a word") << "<TABLE>"
                                         << "able" << qsizetype(0) << false << qsizetype(2);
    QTest::newRow("match is the whole text") << "Quill"
                                             << "quill" << qsizetype(0) << false << qsizetype(0);
    // An empty needle matches where the step starts, provided a character follows. The four rows
    // from here fix that rule: places 0 and 2 of "abc" match, while place 3 and the empty text do
    // not.
    QTest::newRow("empty needle at the start") << "abc"
                                               << "" << qsizetype(0) << false << qsizetype(0);
    QTest::newRow("empty needle at the caret") << "abc"
                                               << "" << qsizetype(2) << true << qsizetype(2);
    QTest::newRow("empty needle at the end") << "abc"
                                             << "" << qsizetype(3) << false << qsizetype(-1);
    QTest::newRow("empty needle, empty text") << ""
                                              << "" << qsizetype(0) << false << qsizetype(-1);
    QTest::newRow("empty text") << ""
                                << "a" << qsizetype(0) << false << qsizetype(-1);
    // Long enough for the block scan, with the only candidate in the tail after the blocks.
    QTest::newRow("match after the last whole block")
        << QString(70, u'x') + "Ab"
        << "ab" << qsizetype(0) << false << qsizetype(70);
    // The match takes places 31 and 32, so with blocks of 16 or 32 characters its two letters fall
    // into different blocks.
    QTest::newRow("match across a block boundary")
        << QString(31, u'x') + "aB"
        << "ab" << qsizetype(0) << false << qsizetype(31);
    // The break at 3 lies before the start, so the answer is the one at 7.
    QTest::newRow("line breaks are characters") << "one\ntwo\nthree"
                                                << "\nt" << qsizetype(4) << true << qsizetype(7);
}

void TestFindStep::oneStep()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(qsizetype, from);
    QFETCH(bool, matchCase);
    QFETCH(qsizetype, expected);
    QCOMPARE(found(text, needle, from, matchCase), expected);
}

void TestFindStep::everyMatch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<Positions>("expected");

    QTest::newRow("matches never overlap") << "aaaa"
                                           << "aa" << false << Positions{0, 2};
    // After the match at 0 the next step starts at 2, where a single letter is left.
    QTest::newRow("three a's hold one aa") << "aaa"
                                           << "aa" << true << Positions{0};
    QTest::newRow("case off finds every spelling") << "<HTML> html Html"
                                                   << "html" << false << Positions{1, 7, 12};
    QTest::newRow("case on finds one spelling") << "<HTML> html Html"
                                                << "html" << true << Positions{7};
    QTest::newRow("case off, upper-case needle") << "html HTML"
                                                 << "HTML" << false << Positions{0, 5};
    // A partial match that fails must not hide a match that began inside it.
    QTest::newRow("restart inside a failed match") << "aaaab"
                                                   << "aaab" << true << Positions{1};
    // At 0 the fifth letter fails, yet the match starts at 2, inside that attempt. The second word
    // repeats this: 8 fails and 10 matches.
    QTest::newRow("restart, case off") << "AbAbAbC abababc"
                                       << "ababc" << false << Positions{2, 10};
    // Ä takes two bytes in UTF-8 but one place in a QString, so the words start at 0, 7 and 14.
    QTest::newRow("letters beyond ASCII") << "Ärger, ärger, ÄRGER"
                                          << "ärger" << false << Positions{0, 7, 14};
    QTest::newRow("letters beyond ASCII, case on") << "Ärger, ärger"
                                                   << "ärger" << true << Positions{7};
    // Characters outside the first plane are lowered as one character (Deseret Long I).
    QTest::newRow("pair of surrogates")
        << QString::fromUtf16(u"x\U00010400y\U00010428") << QString::fromUtf16(u"\U00010428")
        << false << Positions{1, 4};
    // x is at 0, the capital's pair takes 1 and 2, y is at 3, and the small letter's pair starts
    // at 4.
    QTest::newRow("pair of surrogates, case on")
        << QString::fromUtf16(u"x\U00010400y\U00010428") << QString::fromUtf16(u"\U00010428")
        << true << Positions{4};
    // Three characters lower-case to k and to theta.
    QTest::newRow("Kelvin sign lowers to k")
        << QString::fromUtf16(u"\u212A K k") << "k" << false << Positions{0, 2, 4};
    QTest::newRow("three thetas") << QString::fromUtf16(u"\u03F4 \u0398 \u03B8")
                                  << QString::fromUtf16(u"\u0398") << false << Positions{0, 2, 4};
    // The dotted capital I, whose full lower case is two characters, is kept as it is, so no
    // position after it moves.
    QTest::newRow("dotted capital I keeps every place")
        << QString::fromUtf16(u"\u0130i x") << "X" << false << Positions{3};
    // The needle lowers to a plain i, which fits only the second character.
    QTest::newRow("dotted capital I is not i")
        << QString::fromUtf16(u"\u0130i") << "I" << false << Positions{1};
    // Lower-casing, unlike case folding, leaves the long s and the final sigma as they are.
    QTest::newRow("long s is not s")
        << QString::fromUtf16(u"\u017F S s") << "s" << false << Positions{2, 4};
    QTest::newRow("final sigma is not sigma")
        << QString::fromUtf16(u"\u03C2 \u03A3 \u03C3") << QString::fromUtf16(u"\u03C3") << false
        << Positions{2, 4};
}

void TestFindStep::everyMatch()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(bool, matchCase);
    QFETCH(Positions, expected);
    QCOMPARE(everyMatchOf(text, needle, matchCase), expected);
}

void TestFindStep::agreesWithLowerCasedCopies()
{
    // Against the plain way: lower-case both texts, then look for one in the other. Small
    // alphabets give many partial matches; long texts run through the block scan.
    QRandomGenerator random(1997);
    // These letters all lower-case to a single character, so places in the lowered copies equal
    // places in the text. A letter that grows, such as the dotted capital I, would shift the
    // expected values.
    const QString alphabets[] = {"aAbB", "ab", QString::fromUtf16(u"xX\u00E9\u00C9 ")};
    // The fixed seed makes every run draw the same cases, so a failing round comes back on the
    // next run.
    for (int round = 0; round < 3000; ++round) {
        const QString &alphabet = alphabets[round % 3];
        auto make = [&](int length) {
            QString s;
            for (int i = 0; i < length; ++i)
                s += alphabet[random.bounded(int(alphabet.size()))];
            return s;
        };
        // Lengths run from 0 to 23, and to 199 in each tenth round. As 10 and 3 share no factor,
        // the long texts reach all three alphabets: rounds 0, 10 and 20 use the first, second and
        // third.
        const QString text = make(random.bounded(round % 10 == 0 ? 200 : 24));
        // One to five letters, never none: at the end of the text indexOf finds an empty needle,
        // where findText is expected to find nothing.
        const QString needle = make(1 + random.bounded(5));
        // The added 1 lets the start fall on the very end of the text, and keeps the bound above
        // zero for an empty text.
        const qsizetype from = random.bounded(int(text.size()) + 1);
        const bool matchCase = random.bounded(2) == 1;
        const qsizetype expected =
            matchCase ? text.indexOf(needle, from) : text.toLower().indexOf(needle.toLower(), from);
        if (found(text, needle, from, matchCase) != expected)
            QFAIL(qPrintable(QString("text \"%1\" needle \"%2\" from %3 matchCase %4: %5, not %6")
                                 .arg(text, needle)
                                 .arg(from)
                                 .arg(matchCase)
                                 .arg(found(text, needle, from, matchCase))
                                 .arg(expected)));
    }
}

// Runs without an application object, as only strings are handled. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestFindStep)
#include "tst_find_step.moc"
