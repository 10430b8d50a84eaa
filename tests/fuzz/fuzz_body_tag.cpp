// The BODY-tag operations on any page: the tag found is the first "<BODY" of the page's own
// (neither a longer name nor in a comment), a write edits only
// inside that tag and reads back, and the place for a new BODY is right after "</HEAD...>".
//
// Input: one byte choosing the attribute name ("text", "link", "vlink", "bgcolor"), three bytes
// of colour (red, green, blue), then the page as UTF-8.
//
// Properties:
// - FindBodyTag gives what a plain scan gives for the first "<BODY" in ASCII letter case that
//   a space, tab, line break, ">" or "/" follows, outside the comments ("<!--" up to the first
//   "-->" or "--!>"; "<!-->" and "<!--->" whole), and the first ">" after it; FindHeadEnd the
//   first "</HEAD" and the first ">" after it;
// - without a tag no colour reads and nothing is written;
// - a colour read comes from an attribute of that name in the tag: the name in ASCII letter
//   case after white space or a quote, "=", and a "#" value whose digits read as it;
// - a write is one edit after "<BODY" and within the tag, of one of four kinds: a new
//   attribute ` name ="#RRGGBB"` right after "<BODY"; `="#RRGGBB"` right after a bare
//   attribute name (which follows white space or the quote that closes a value); new digits in
//   place of the digits after a "#"; or "#RRGGBB" in place of a value of another kind, inside its
//   own quotes. Everything outside the edit stays as it was;
// - after the write the tag starts where it did and ends where it did, shifted by the edit;
//   the attribute reads as the colour written; writing the same colour again changes nothing;
//   and in a tag that is "<BODY" followed by white space (or its end) every other colour
//   attribute reads as it did before;
// - the Colors dialog's Setup edits, applied in turn, change only the tag's inside (or, on a
//   page without a tag, insert one new BODY element at FindHeadEnd), and then the four colours
//   read back as given when the tag is "<BODY" followed by white space or is new;
// - the FONT wrap of a selection puts the opening tag before it and "</FONT>" after it, and
//   nothing else changes.
#include "fuzz_support.h"
#include "html/body_tag.h"
#include "html/page_colors.h"

#include <algorithm>

namespace {

constexpr QStringView Names[] = {u"text", u"link", u"vlink", u"bgcolor"};
constexpr qsizetype OpenLength = 5; // "<BODY"

char16_t asciiLower(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
}

bool startsAt(QStringView text, qsizetype at, QStringView lowerWord)
{
    if (at < 0 || text.size() - at < lowerWord.size())
        return false;
    for (qsizetype i = 0; i < lowerWord.size(); ++i) {
        if (asciiLower(text[at + i]) != lowerWord[i].unicode())
            return false;
    }
    return true;
}

// Where the comment whose "<!--" is at open ends: the first "-->" or "--!>" after it, or at
// once after "<!-->" and "<!--->"; the text's end when it never does.
qsizetype commentEndAt(QStringView text, qsizetype open)
{
    const qsizetype body = open + 4;
    if (startsAt(text, body, u">"))
        return body + 1;
    if (startsAt(text, body, u"->"))
        return body + 2;
    for (qsizetype k = body; k < text.size(); ++k) {
        if (startsAt(text, k, u"-->"))
            return k + 3;
        if (startsAt(text, k, u"--!>"))
            return k + 4;
    }
    return text.size();
}

qsizetype firstBodyTag(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        if (startsAt(text, i, u"<!--")) {
            i = commentEndAt(text, i);
            continue;
        }
        if (startsAt(text, i, u"<body") && i + OpenLength < text.size() &&
            QStringView(u" \t\n\r>/").contains(text[i + OpenLength]))
            return i;
        ++i;
    }
    return -1;
}

qsizetype firstWord(QStringView text, QStringView lowerWord)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (startsAt(text, i, lowerWord))
            return i;
    }
    return -1;
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

bool holdsSpaceOrQuote(QStringView text)
{
    for (const QChar c : text) {
        if (c.isSpace() || isQuote(c))
            return true;
    }
    return false;
}

QString applied(QStringView page, const TextEdit &edit)
{
    QString text = page.toString();
    return text.replace(edit.start, edit.length, edit.text);
}

// Which of the four kinds of edit a write made, checked against the page around it.
bool isOneAttributeEdit(QStringView page, const BodyTag &tag, QStringView name,
                        const QString &digits, const TextEdit &edit)
{
    const qsizetype end = edit.start + edit.length;
    const QStringView replaced = page.sliced(edit.start, edit.length);
    const auto delimitsAfter = [&](auto isDelimiter) {
        return end == tag.end || isDelimiter(page[end]);
    };
    const auto isSpace = [](QChar c) { return c.isSpace(); };

    if (edit.length == 0 && edit.start == tag.start + OpenLength &&
        edit.text == u' ' + name.toString() + QStringLiteral(" =\"#") + digits + u'"')
        return true;

    const qsizetype nameStart = edit.start - name.size();
    if (edit.length == 0 && edit.text == QStringLiteral("=\"#") + digits + u'"' &&
        nameStart > tag.start + OpenLength && startsAt(page, nameStart, name) &&
        (page[nameStart - 1].isSpace() || isQuote(page[nameStart - 1])) && delimitsAfter(isSpace))
        return true;

    if (edit.text == digits && page[edit.start - 1] == u'#' && !holdsSpaceOrQuote(replaced) &&
        delimitsAfter([](QChar c) { return c.isSpace() || isQuote(c); }))
        return true;

    if (edit.text == u'#' + digits && !replaced.startsWith(u'#')) {
        const QChar before = page[edit.start - 1];
        if (isQuote(before))
            return !replaced.contains(before) &&
                   delimitsAfter([&](QChar c) { return c == before; });
        return (before == u'=' || before.isSpace()) &&
               std::none_of(replaced.begin(), replaced.end(), isSpace) && delimitsAfter(isSpace);
    }
    return false;
}

// Whether the tag holds the name (ASCII letter case, after white space or a quote), then "=",
// then a "#" value, in quotes or not, whose digits read as the colour.
bool holdsNamedColor(QStringView page, const BodyTag &tag, QStringView name, ColorValue color)
{
    const auto skipSpace = [&](qsizetype &at) {
        while (at < tag.end && page[at].isSpace())
            ++at;
    };
    for (qsizetype at = tag.start + OpenLength + 1; at < tag.end; ++at) {
        const QChar before = page[at - 1];
        if (!startsAt(page, at, name) || !(before.isSpace() || isQuote(before)))
            continue;
        qsizetype p = at + name.size();
        skipSpace(p);
        if (p >= tag.end || page[p] != u'=')
            continue;
        ++p;
        skipSpace(p);
        if (p < tag.end && isQuote(page[p]))
            ++p;
        if (p >= tag.end || page[p] != u'#')
            continue;
        qsizetype end = ++p;
        while (end < tag.end && !page[end].isSpace() && !isQuote(page[end]))
            ++end;
        if (ParseHtmlColor(page.sliced(p, end - p)) == color)
            return true;
    }
    return false;
}

void checkWrite(QStringView page, const BodyTag &tag, QStringView name, ColorValue color)
{
    const std::optional<TextEdit> edit = WriteBodyColor(page, name, color);
    FUZZ_CHECK(edit.has_value());
    FUZZ_CHECK(edit->length >= 0);
    FUZZ_CHECK(edit->start >= tag.start + OpenLength);
    FUZZ_CHECK(edit->start + edit->length <= tag.end);
    FUZZ_CHECK(isOneAttributeEdit(page, tag, name, FormatHtmlColor(color), *edit));

    const QString written = applied(page, *edit);
    const std::optional<BodyTag> after = FindBodyTag(written);
    FUZZ_CHECK(after.has_value());
    FUZZ_CHECK(after->start == tag.start);
    FUZZ_CHECK(after->end == tag.end + edit->text.size() - edit->length);
    FUZZ_CHECK(after->closed == tag.closed);
    FUZZ_CHECK(ReadBodyColor(written, name) == color);

    const std::optional<TextEdit> again = WriteBodyColor(written, name, color);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(applied(written, *again) == written);

    const qsizetype afterOpen = tag.start + OpenLength;
    if (afterOpen == tag.end || page[afterOpen].isSpace()) {
        for (const QStringView other : Names) {
            if (other != name)
                FUZZ_CHECK(ReadBodyColor(written, other) == ReadBodyColor(page, other));
        }
    }
}

void checkSetup(QStringView page, const std::optional<BodyTag> &tag, const PageColors &colors)
{
    QString written = page.toString();
    for (const TextEdit &edit : SetupEdits(page, colors)) {
        FUZZ_CHECK(edit.start >= 0 && edit.length >= 0 &&
                   edit.start + edit.length <= written.size());
        written.replace(edit.start, edit.length, edit.text);
    }
    bool readsBack = true;
    if (tag) {
        const qsizetype grown = written.size() - page.size();
        FUZZ_CHECK(QStringView(written).first(tag->start + OpenLength) ==
                   page.first(tag->start + OpenLength));
        FUZZ_CHECK(QStringView(written).sliced(tag->end + grown) == page.sliced(tag->end));
        const qsizetype afterOpen = tag->start + OpenLength;
        readsBack = afterOpen == tag->end || page[afterOpen].isSpace();
    } else {
        const qsizetype at = FindHeadEnd(page);
        FUZZ_CHECK(QStringView(written).first(at) == page.first(at));
        FUZZ_CHECK(QStringView(written).sliced(written.size() - (page.size() - at)) ==
                   page.sliced(at));
        FUZZ_CHECK(startsAt(written, at, u"<body bgcolor=\"#"));
    }
    if (readsBack) {
        FUZZ_CHECK(ReadBodyColor(written, u"text") == colors.text);
        FUZZ_CHECK(ReadBodyColor(written, u"link") == colors.link);
        FUZZ_CHECK(ReadBodyColor(written, u"vlink") == colors.visitedLink);
        FUZZ_CHECK(ReadBodyColor(written, u"bgcolor") == colors.background);
    }
}

void checkFontWrap(QStringView page, qsizetype start, qsizetype length, ColorValue color)
{
    QString written = page.toString();
    for (const TextEdit &edit : FontWrapEdits(start, length, color))
        written.replace(edit.start, edit.length, edit.text);
    const QString open = QStringLiteral("<FONT COLOR=\"#") + FormatHtmlColor(color) + "\">";
    const QString close = length > 0 ? QStringLiteral("</FONT>") : QString();
    const QString expected = page.first(start).toString() + open +
                             page.sliced(start, length).toString() + close +
                             page.sliced(start + length).toString();
    FUZZ_CHECK(written == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const QStringView name = Names[input.byte() % std::size(Names)];
    const int red = input.byte(), green = input.byte(), blue = input.byte();
    const ColorValue color = ColorValue::fromRgb(red, green, blue);
    const QString page = QString::fromUtf8(input.rest());

    const qsizetype bodyAt = firstBodyTag(page);
    const std::optional<BodyTag> tag = FindBodyTag(page);
    FUZZ_CHECK(tag.has_value() == (bodyAt >= 0));
    if (!tag) {
        for (const QStringView any : Names)
            FUZZ_CHECK(!ReadBodyColor(page, any).has_value());
        FUZZ_CHECK(!WriteBodyColor(page, name, color).has_value());
    } else {
        const qsizetype close = page.indexOf(u'>', bodyAt + OpenLength);
        FUZZ_CHECK(tag->start == bodyAt);
        FUZZ_CHECK(tag->closed == (close >= 0));
        FUZZ_CHECK(tag->end == (close >= 0 ? close : page.size()));
        for (const QStringView any : Names) {
            if (const std::optional<ColorValue> read = ReadBodyColor(page, any))
                FUZZ_CHECK(holdsNamedColor(page, *tag, any, *read));
        }
        checkWrite(page, *tag, name, color);
    }

    const PageColors colors{color, ColorValue(color.value() ^ 0xFFFFFF),
                            ColorValue(color.value() >> 8 | color.value() << 16),
                            ColorValue(color.value() << 8 | color.value() >> 16)};
    checkSetup(page, tag, colors);
    const qsizetype start = page.isEmpty() ? 0 : (red | green << 8) % (page.size() + 1);
    checkFontWrap(page, start, blue % (page.size() - start + 1), color);

    const qsizetype headAt = firstWord(page, u"</head");
    const qsizetype headClose = headAt < 0 ? -1 : page.indexOf(u'>', headAt);
    FUZZ_CHECK(FindHeadEnd(page) == (headClose < 0 ? 0 : headClose + 1));
    return 0;
}
