/*
 * Makes the benchmark pages out of pseudo-random prose and markup. makePageBytes sets up a
 * PageMaker for one page; it writes a head, then numbered sections until the target size is
 * reached, then a fixed tail. PageMaker chooses the content and hands it to a PageWriter, which
 * settles line ends and wrapping. The output, the section number and the random state all carry on
 * from call to call, so a maker serves for one page only. The table in benchPages gives each page
 * its size and form, and findBenchPage searches it by name.
 */
#include "bench_pages.h"

#include <array>
#include <random>

// The extern declarations in the header give these const arrays external linkage, so the include
// above has to stay. tail() writes the date and the tag start from here, which keeps the page and
// the searches in step.
const char PageFindText[] = "last updated";
const char PageDateText[] = "January 16, 1997";
const char PageBodyTagStart[] = "<BODY BGCOLOR=";

namespace {

// Words of ordinary prose, a few of them with letters beyond ASCII so the page is real UTF-8.
// None is a number, so no comma ever follows a digit and no comma date can form by chance.
constexpr std::array<const char *, 48> Words = {
    "the",    "harbour",  "council", "met",    "on",      "a",      "windy", "evening",
    "and",    "agreed",   "that",    "new",    "lamps",   "would",  "light", "quay",
    "before", "winter",   "café",    "owners", "asked",   "for",    "fewer", "carts",
    "near",   "market",   "square",  "while",  "façade",  "of",     "old",   "library",
    "was",    "repaired", "by",      "masons", "from",    "Zürich", "naïve", "plans",
    "were",   "dropped",  "in",      "favour", "simpler", "ones",   "with",  "care",
};

// Five are references in plain ASCII; the dash and the two curly quotes are literal characters of
// three UTF-8 bytes each.
constexpr std::array<const char *, 8> Entities = {"&amp;", "&nbsp;", "&copy;", "&eacute;",
                                                  "—",     "“",      "”",      "&quot;"};

// Builds a page line by line; on a one-line page a line end is left out, and a break inside
// running text becomes a space.
class PageWriter
{
public:
    explicit PageWriter(bool oneLine) : oneLine_(oneLine) {}

    QByteArray out;

    void line(const QByteArray &text)
    {
        out += text;
        end();
    }
    void end()
    {
        if (!oneLine_)
            out += "\r\n";
    }
    // Running text wrapped at about 76 columns.
    void wrapped(const QByteArray &text, int indent)
    {
        // Counted in bytes and without the margin: "café" adds 5.
        qsizetype column = 0;
        qsizetype from = 0;
        const QByteArray margin(indent, ' ');
        out += margin;
        while (from < text.size()) {
            qsizetype space = text.indexOf(' ', from);
            if (space < 0)
                space = text.size();
            const QByteArray word = text.mid(from, space - from);
            if (column > 0 && column + word.size() > 76) {
                if (oneLine_) {
                    out += ' ';
                } else {
                    out += "\r\n";
                    out += margin;
                }
                column = 0;
            } else if (column > 0) {
                out += ' ';
                ++column;
            }
            out += word;
            column += word.size();
            // After the last word this lies past the end of text, which ends the loop.
            from = space + 1;
        }
        end();
    }

private:
    bool oneLine_;
};

class PageMaker
{
public:
    explicit PageMaker(bool oneLine) : oneLine_(oneLine), writer_(oneLine) {}

    QByteArray make(qsizetype target)
    {
        writeHead();
        // Made before the sections because its size counts towards target. If head and tail
        // already fill the target, no section is written.
        const QByteArray tail = this->tail();
        while (writer_.out.size() + tail.size() < target)
            writeSection();
        writer_.out += tail;
        return writer_.out;
    }

private:
    // Gives 0 to n - 1; n must be above zero.
    int below(int n) { return int(random_() % unsigned(n)); }
    QByteArray word() { return Words[below(int(Words.size()))]; }
    QByteArray number(int n) { return QByteArray::number(n); }

    QByteArray words(int count)
    {
        QByteArray text;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += ' ';
            text += word();
        }
        return text;
    }

    QByteArray sentence()
    {
        QByteArray text = words(1 + below(3));
        // Looks at the first byte only: "Zürich" has its capital already, and a word beginning
        // with a letter beyond ASCII would stay as it is.
        if (text[0] >= 'a' && text[0] <= 'z')
            text[0] = char(text[0] - 'a' + 'A');
        const int parts = 1 + below(3);
        for (int p = 0; p < parts; ++p) {
            text += ' ';
            switch (below(6)) {
            case 0:
                text += "<B>" + words(1 + below(2)) + "</B>";
                break;
            case 1:
                text += "<I>" + words(1 + below(3)) + "</I>";
                break;
            case 2:
                text += "<A HREF=\"archive/issue" + number(section_ + below(400)) + ".htm\">" +
                        words(2 + below(3)) + "</A>";
                break;
            case 3:
                text += words(1 + below(4)) + ' ' + Entities[below(int(Entities.size()))];
                break;
            // Draws 4 and 5 both land here, so plain words come twice as often as each kind above.
            default:
                text += words(3 + below(6));
                break;
            }
            // Three parts end in a comma, a comma, and then "!" one time in four or else ".".
            text += p + 1 < parts ? "," : (below(4) == 0 ? "!" : ".");
        }
        return text;
    }

    void writeHead()
    {
        writer_.line("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">");
        writer_.line("<HTML>");
        writer_.line("<HEAD>");
        writer_.line("<TITLE>The Riverside Gazette: collected issues</TITLE>");
        writer_.line("<META NAME=\"description\" CONTENT=\"Every issue of the Riverside "
                     "Gazette, with pictures and tables.\">");
        writer_.line("</HEAD>");
    }

    void writeSection()
    {
        ++section_;
        writer_.line("<!-- issue " + number(section_) + " -->");
        writer_.line("<H2><A NAME=\"issue" + number(section_) + "\">Issue " + number(section_) +
                     ": " + words(3) + "</A></H2>");
        // Three to six blocks. Half of the draws below fall to the default, so paragraphs are the
        // commonest kind.
        const int blocks = 3 + below(4);
        for (int b = 0; b < blocks; ++b) {
            switch (below(6)) {
            case 0:
                writeList();
                break;
            case 1:
                writeTable();
                break;
            case 2:
                writer_.line("<P ALIGN=\"center\"><IMG SRC=\"images/photo" + number(section_) +
                             ".jpg\" WIDTH=\"320\" HEIGHT=\"240\" ALT=\"" + words(3) + "\"></P>");
                break;
            default:
                writeParagraph();
                break;
            }
        }
        writer_.line("<HR>");
    }

    void writeParagraph()
    {
        QByteArray text = "<P>";
        const int sentences = 2 + below(5);
        for (int s = 0; s < sentences; ++s) {
            if (s > 0)
                text += ' ';
            text += sentence();
        }
        writer_.wrapped(text + "</P>", 0);
    }

    void writeList()
    {
        writer_.line("<UL>");
        const int items = 3 + below(4);
        for (int i = 0; i < items; ++i)
            writer_.wrapped("<LI>" + sentence(), 2);
        writer_.line("</UL>");
    }

    void writeTable()
    {
        writer_.line("<TABLE BORDER=\"1\" CELLPADDING=\"4\" WIDTH=\"80%\">");
        writer_.line("  <TR><TH>Item</TH><TH>Where</TH><TH>Price</TH></TR>");
        const int rows = 2 + below(6);
        for (int r = 0; r < rows; ++r) {
            // The figure after the point runs from 10 to 99, so it has two digits without padding:
            // 1234 gives 12 and 10 + 64, written as 12.74.
            const int cents = below(10000);
            writer_.line("  <TR><TD>" + words(2) + "</TD><TD>" + word() +
                         "</TD><TD ALIGN=\"right\">" + number(cents / 100) + '.' +
                         number(10 + cents % 90) + "</TD></TR>");
        }
        writer_.line("</TABLE>");
    }

    QByteArray tail()
    {
        PageWriter end(oneLine_);
        // These words must equal PageFindText apart from letter case, and neither "last" nor
        // "updated" may be added to Words.
        end.line(QByteArray("<P>Last Updated: ") + PageDateText + "</P>");
        end.line(QByteArray(PageBodyTagStart) +
                 "\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\" VLINK=\"#800080\">");
        end.line("</BODY>");
        end.line("</HTML>");
        return end.out;
    }

    bool oneLine_;
    PageWriter writer_;
    // The fixed seed gives the same bytes on every run of one build. Adding or moving a below()
    // call changes all the random text after it.
    std::mt19937 random_{1997};
    int section_ = 0;
};

} // namespace

const std::vector<BenchPage> &benchPages()
{
    // Built on the first call and then kept unchanged, so the pointers from findBenchPage stay
    // good while the benchmarks run.
    static const std::vector<BenchPage> pages = {
        {QStringLiteral("1 MB"), 1 << 20, false},
        {QStringLiteral("10 MB"), 10 << 20, false},
        {QStringLiteral("50 MB"), 50 << 20, false},
        {QStringLiteral("100 KB line"), 100 << 10, true},
        {QStringLiteral("1 MB line"), 1 << 20, true},
    };
    return pages;
}

// The name must match exactly, letter case included; otherwise the result is null.
// bench_recovery.cpp uses the results for "10 MB" and "50 MB" directly, so those two names must
// stay in the table.
const BenchPage *findBenchPage(const QString &name)
{
    for (const BenchPage &page : benchPages()) {
        if (page.name == name)
            return &page;
    }
    return nullptr;
}

QByteArray makePageBytes(const BenchPage &page)
{
    return PageMaker(page.oneLine).make(page.target);
}
