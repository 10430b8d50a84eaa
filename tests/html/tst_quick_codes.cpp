/*
 * Presses the function keys that insert ready-made HTML fragments into the editor and checks the
 * text, the caret and the change state that result. A new window is opened for each test row, and
 * insertByKey() prepares slot 2 with known text, sends the key and returns only what was inserted.
 * Fixed fragments are compared whole, those with an address by pattern and length. The last test
 * takes the menu route instead, in slot 1.
 */
#include "core/workspace.h"
#include "window_fixture.h"

#include <QAction>
#include <QRegularExpression>
#include <QTest>

namespace {

// The fragments as the user expects them; the two with placeholders are checked by shape.
const char *const Head =
    R"(<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML 3.2//EN" "html.dtd"><HTML><HEAD><!BASE HREF="url"><TITLE>title</TITLE></HEAD>)";
const char *const Marquee =
    R"(<MARQUEE BEHAVIOR=SLIDE=0 width="90%" align="left">Your message here! </MARQUEE>)";
const char *const Image = R"(<IMG SRC="image.gif"><BR>)";
const char *const LinkPlace = R"(<A HREF="#anotherplace">Message Link</A>)";
const char *const Sound = R"(<EMBED SRC="mok.mid" AUTOSTART=true loop="true">)";
const char *const Line = "<HR WIDTH=80% ALIGN=center SIZE=6>";
const char *const Table =
    R"(<TABLE width="100%"><TR><TD rowspan="2" width="20%">Put Text Here<TD width="80%">Put Text Here</TR><TR><TD>Put Text Here</TR></TABLE>)";

// The fragments with placeholders: the address and the e-mail address are captured.
const char *const SitePattern =
    "^<A HREF=\"(http://[a-z.]*example\\.com/[^\"\\s]+)\">Message Link</A>$";
// Group 1 is the address inside the link, group 2 the text shown for it. The pattern lets them
// differ; placeholders() compares them.
const char *const OwnerPattern =
    "^<ADDRESS>Last Updated: 1/16/97<BR><A HREF=\"mailto:([^\"\\s]+@example\\.com)\">([^<]+)</A>"
    "<BR>&copy; Copyright 1996 by Your Name</ADDRESS>$";

} // namespace

class TestQuickCodes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fragments_data();
    void fragments();
    void placeholders();
    void repeatedInEmptySlot();

private:
    QString insertByKey(Qt::Key key);

    std::unique_ptr<WindowFixture> fixture_;
    // Borrowed from fixture_, so it is valid only from init() until cleanup() resets the fixture.
    MainWindow *window_ = nullptr;
};

void TestQuickCodes::init()
{
    // Qt Test calls this before each data row too, so no row sees text or change states left by
    // the one before.
    fixture_ = std::make_unique<WindowFixture>();
    QVERIFY(fixture_->open());
    window_ = fixture_->window.get();
}

void TestQuickCodes::cleanup()
{
    fixture_.reset();
}

// What the key inserts between "ab" and "yz" in slot 2, in place of the selected "SEL".
QString TestQuickCodes::insertByKey(Qt::Key key)
{
    window_->SwitchSlot(2000);
    EditorBox *box = window_->editor(2);
    // The text has to be loaded before positions 2 to 5 can be selected, and the box needs the
    // focus before the key is sent.
    box->loadText(QStringLiteral("abSELyz"));
    box->setSelection(2, 3);
    box->setFocus();
    // Set after loading, so that a later Changed can only come from the key press.
    window_->workspace().slot(2).changeState = ChangeState::Saved;
    QTest::keyClick(box, key);
    const QString text = box->text();
    // Failure is handed back as text, since the QVERIFY macros return without a value and do not
    // fit a function that returns a string. The caller's comparison then fails and shows it.
    // Passing both checks also means at least four characters, so the length below cannot go
    // negative.
    if (!text.startsWith(u"ab") || !text.endsWith(u"yz"))
        return QStringLiteral("text around the selection lost: ") + text;
    return text.mid(2, text.size() - 4);
}

void TestQuickCodes::fragments_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("F1 Standard HEAD") << int(Qt::Key_F1) << Head;
    QTest::newRow("F2 Marquee") << int(Qt::Key_F2) << Marquee;
    QTest::newRow("F4 Image") << int(Qt::Key_F4) << Image;
    QTest::newRow("F7 Link to Another Place") << int(Qt::Key_F7) << LinkPlace;
    QTest::newRow("F8 Play Sound File") << int(Qt::Key_F8) << Sound;
    QTest::newRow("F9 Horizontal Line") << int(Qt::Key_F9) << Line;
    QTest::newRow("F12 Table") << int(Qt::Key_F12) << Table;
}

void TestQuickCodes::fragments()
{
    QFETCH(int, key);
    QFETCH(QString, fragment);
    QCOMPARE(insertByKey(Qt::Key(key)), fragment);

    EditorBox *box = window_->editor(2);
    QCOMPARE(box->selectionLength(), 0);
    // The caret ends right behind the fragment: the image fragment has 25 characters, which puts
    // it at 27.
    QCOMPARE(box->selectionStart(), 2 + fragment.size());
    QCOMPARE(window_->workspace().slot(2).changeState, ChangeState::Changed);
    // Only the active slot is touched.
    QCOMPARE(window_->editor(1)->text(), QString());
    QCOMPARE(window_->workspace().slot(1).changeState, ChangeState::Empty);
}

void TestQuickCodes::placeholders()
{
    // Link to Another Site: the place link with an absolute address under example.com.
    const QString site = insertByKey(Qt::Key_F6);
    static const QRegularExpression link(QString::fromLatin1(SitePattern));
    const QRegularExpressionMatch linkMatch = link.match(site);
    QVERIFY2(linkMatch.hasMatch(), qPrintable(site));
    // 27 is the length of the fixed part: 9 for the opening up to the quote, 2 for the quote and
    // bracket, 12 for the link text and 4 for the closing tag.
    QCOMPARE(site.size(), 27 + linkMatch.capturedLength(1));

    // Ownership Information: one e-mail address under example.com, twice the same.
    const QString owner = insertByKey(Qt::Key_F11);
    static const QRegularExpression address(QString::fromLatin1(OwnerPattern));
    const QRegularExpressionMatch ownerMatch = address.match(owner);
    QVERIFY2(ownerMatch.hasMatch(), qPrintable(owner));
    QCOMPARE(ownerMatch.captured(2), ownerMatch.captured(1));
    // The fixed text takes 104 characters and the address counts twice, once in the link and once
    // on show.
    QCOMPARE(owner.size(), 104 + 2 * ownerMatch.capturedLength(1));
    QCOMPARE(window_->editor(2)->selectionStart(), 2 + owner.size());
}

void TestQuickCodes::repeatedInEmptySlot()
{
    // From the menu, twice, in an empty slot: no check for a table already there.
    EditorBox *box = window_->editor(1);
    // The action is found by its object name, which has to stay as it is for this test even though
    // it inserts a table.
    QAction *table = window_->findChild<QAction *>(QStringLiteral("mnuscroll"));
    QVERIFY(table);
    table->trigger();
    QCOMPARE(box->text(), QString::fromLatin1(Table));
    // The table fragment is 133 characters long, so the caret stands behind it and the second copy
    // follows directly, ending at 266.
    QCOMPARE(box->selectionStart(), 133);
    table->trigger();
    QCOMPARE(box->text(), QString::fromLatin1(Table) + QString::fromLatin1(Table));
    QCOMPARE(box->selectionStart(), 266);
    QCOMPARE(window_->workspace().slot(1).changeState, ChangeState::Changed);
}

QTEST_MAIN(TestQuickCodes)
#include "tst_quick_codes.moc"
