// The incremental tag pairing under random edits: once settled, it gives what the plain
// reference pairing of the whole page gives; before that, any ask is answered without harm.
//
// Input: a byte for the chunk size and one for the step of long lines (both small, so that a
// short page spans many chunks and long lines), then operations of four bytes: what (insert a
// fragment of markup, insert a character, remove, settle a little), a position (16 bits), and
// a length or fragment.
//
// Properties, after every edit that asks for a check (and after the last):
// - settle() finishes, and then settled();
// - every tag's name, at its start and at its end, gives the reference's pair; every position
//   outside a name gives none;
// - the marks over the whole page are the reference's, in order, with the same texts, and
//   the marks over any part are those of them that overlap it.
// Between edits, a bounded settle() and the asks it leaves unsettled do not fail.
// Every place settling tells of is one of the page as it is: a line's start with the state the
// lines above leave, a place along a line from which lexing on ends the line as the whole line
// does, or the page's end with its state.
#include "fuzz_support.h"
#include "html/tag_pairs.h"
#include "html/tag_pairs_reference.h"

#include <limits>

namespace {

constexpr const char16_t *Fragments[] = {
    u"<b>",         u"</b>",     u"<i>",
    u"</i>",        u"<p>",      u"</p>",
    u"<div>",       u"</div>",   u"<table>",
    u"<tr>",        u"<td>",     u"</table>",
    u"<ul>",        u"<li>",     u"</ul>",
    u"<br>",        u"</br>",    u"<svg>",
    u"</svg>",      u"/>",       u"<!--",
    u"-->",         u"<script>", u"</script>",
    u"<style>",     u"</style>", u"<title>",
    u"</title>",    u"\"",       u"'",
    u"=",           u" ",        u"\n",
    u">",           u"<",        u"</",
    u"a",           u"B",        u"<A HREF=\"x\">",
    u"</A>",        u"<html>",   u"<body>",
    u"</body>",     u"<head>",   u"<option>",
    u"<dl>",        u"<dd>",     u"<dt>",
    u"<SPAN>",      u"</span>",  u"<textarea>",
    u"</textarea>", u"<th>",     u"<tbody>",
    u"<caption>",   u"<H1>",     u"</h1>",
    u"<img src=x>", u"<p/>",
};
constexpr std::size_t FragmentCount = std::size(Fragments);
constexpr char16_t Characters[] = u"<>/!-=\"' \nabpP";

// The lexer's states at the start of each line of the page, and at its end, lexed line by line.
std::vector<HtmlLineState> lineStates(const QString &page)
{
    std::vector<HtmlLineState> states(1);
    for (const QStringView line : QStringView(page).tokenize(u'\n'))
        states.push_back(htmlLineEndState(line, states.back()));
    return states;
}

void checkPlace(const QString &page, qsizetype position, HtmlLineState state, bool lineStart)
{
    FUZZ_CHECK(position > 0 && position <= page.size());
    const qsizetype start = page.lastIndexOf(u'\n', position - 1) + 1;
    const qsizetype line = QStringView(page).first(start).count(u'\n');
    const std::vector<HtmlLineState> states = lineStates(page);
    if (lineStart) {
        FUZZ_CHECK(start == position && state == states[std::size_t(line)]);
        return;
    }
    const qsizetype end = page.indexOf(u'\n', position);
    const QStringView text = QStringView(page).sliced(start, (end < 0 ? page.size() : end) - start);
    const HtmlLineState whole = states[std::size_t(line) + 1];
    FUZZ_CHECK(htmlLinePlaceFrom(text, {position - start, state}, text.size()).state == whole);
    if (position == page.size())
        FUZZ_CHECK(state == whole);
}

void check(TagPairs &pairs, const QString &page)
{
    FUZZ_CHECK(pairs.settle(std::numeric_limits<qsizetype>::max()));
    FUZZ_CHECK(pairs.settled());
    const ReferenceTagPairs reference = referenceTagPairs(page);
    std::vector<bool> inName(std::size_t(page.size()) + 1, false);
    for (qsizetype i = 0; i < reference.tags.size(); ++i) {
        const ReferenceTagPairs::Tag &tag = reference.tags[i];
        for (qsizetype at = tag.start; at <= tag.start + tag.length; ++at)
            inName[std::size_t(at)] = true;
        const std::optional<TagPair> atStart = pairs.pairAt(tag.start);
        FUZZ_CHECK(atStart && *atStart == reference.pairs[i]);
        const std::optional<TagPair> atEnd = pairs.pairAt(tag.start + tag.length);
        FUZZ_CHECK(atEnd && *atEnd == reference.pairs[i]);
    }
    for (qsizetype at = 0; at <= page.size(); ++at) {
        if (!inName[std::size_t(at)])
            FUZZ_CHECK(!pairs.pairAt(at));
    }
    const QList<TagMark> marks = pairs.marksIn(0, page.size());
    FUZZ_CHECK(marks == reference.marks);
    const qsizetype half = page.size() / 2;
    QList<TagMark> overlapping;
    for (const TagMark &mark : reference.marks) {
        if (mark.start < page.size() && mark.start + mark.length > half)
            overlapping.append(mark);
    }
    FUZZ_CHECK(pairs.marksIn(half, page.size()) == overlapping);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const qsizetype chunk = 4 + input.byte() % 64;
    const qsizetype step = 4 + input.byte() % 32;
    QString page;
    StringPageText text(page);
    TagPairs pairs(text, {chunk, step});
    pairs.setPlaceRead([&page](qsizetype position, HtmlLineState state, bool lineStart) {
        checkPlace(page, position, state, lineStart);
    });
    int operations = 0;
    while (input.rest().size() >= 4 && operations++ < 200) {
        const std::uint8_t what = input.byte();
        const qsizetype at = page.isEmpty() ? 0 : input.word() % (page.size() + 1);
        const std::uint8_t amount = input.byte();
        switch (what % 4) {
        case 0: {
            const QStringView fragment(Fragments[amount % FragmentCount]);
            page.insert(at, fragment);
            pairs.textChanged(at, 0, fragment.size());
            break;
        }
        case 1:
            page.insert(at, QChar(Characters[amount % (std::size(Characters) - 1)]));
            pairs.textChanged(at, 0, 1);
            break;
        case 2: {
            const qsizetype count = std::min<qsizetype>(amount % 16, page.size() - at);
            page.remove(at, count);
            pairs.textChanged(at, count, 0);
            break;
        }
        default:
            pairs.settle(amount);
            pairs.marksIn(at, at + amount);
            pairs.pairAt(at);
            break;
        }
        if (page.size() > 2000)
            break;
        if (what & 0x80)
            check(pairs, page);
    }
    check(pairs, page);
    return 0;
}
