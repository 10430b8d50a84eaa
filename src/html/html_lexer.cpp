#include "html/html_lexer.h"

#include "html/html_chars.h"
#include "html/raw_text_elements.h"

#include <algorithm>

// The rules are a browser's tokenizer, read a construct at a time: what a construct needs to
// see ahead of it it reads from the line, and past the line's end it sees the line break,
// white space. So everything begun and not finished on a line is settled at its end, except
// the states of HtmlLineState.

namespace {

using namespace HtmlChars;
using Element = HtmlLineState::Element;
using Kind = HtmlSpanKind;
using Mode = HtmlLineState::Mode;

static_assert(sizeof(HtmlLineState) == 2, "a view keeps one state a line");

// The longest name of a character reference is 31 letters.
constexpr qsizetype MaxEntityName = 32;

bool usesElement(Mode mode)
{
    switch (mode) {
    case Mode::Text:
    case Mode::Comment:
    case Mode::Declaration:
    case Mode::BogusComment:
        return false;
    default:
        return true;
    }
}

// Any two bytes make a state: a mode out of range reads as text.
HtmlLineState normalized(HtmlLineState state)
{
    if (quint8(state.mode) >= HtmlLineState::ModeCount)
        return {};
    if (!usesElement(state.mode) || quint8(state.element) >= HtmlLineState::ElementCount)
        state.element = Element::None;
    return state;
}

// The spans of a line: a run goes on until the kind changes.
class SpanList
{
public:
    static constexpr bool Wanted = true;

    SpanList(QList<HtmlSpan> &spans, qsizetype from) : spans_(spans), from_(from)
    {
        spans_.clear();
    }

    void mark(qsizetype at, Kind kind)
    {
        if (kind == kind_)
            return;
        flush(at);
        kind_ = kind;
        from_ = at;
    }
    void finish(qsizetype end) { flush(end); }

private:
    void flush(qsizetype at)
    {
        Q_ASSERT(at >= from_);
        if (at == from_)
            return;
        if (!spans_.isEmpty() && spans_.last().kind == kind_) {
            spans_.last().length += at - from_;
            return;
        }
        spans_.append(HtmlSpan{from_, at - from_, kind_});
    }

    QList<HtmlSpan> &spans_;
    Kind kind_ = Kind::Text;
    qsizetype from_ = 0;
};

// No spans: only the state at the end is wanted.
struct NoSpans
{
    static constexpr bool Wanted = false;

    void mark(qsizetype, Kind) {}
    void finish(qsizetype) {}
};

template <typename Spans> class Lexer
{
public:
    Lexer(QStringView line, Spans &spans)
        : line_(line), s_(line.utf16()), n_(line.size()), spans_(spans)
    {
    }

    // Nothing but the mode and the element is carried from one construct to the next, so
    // reading can stop between any two and go on from there. A construct that may run on for
    // long (text, a quoted or unquoted value, an attribute's name, a comment, the content of a
    // SCRIPT, the blanks in a tag) also stops at until, where reading on from there in the
    // mode it is in gives what reading it whole gives, so a part of a long line costs what it
    // holds.
    HtmlLinePlace run(HtmlLinePlace from, qsizetype until)
    {
        const HtmlLineState state = normalized(from.state);
        mode_ = state.mode;
        element_ = state.element;
        stop_ = std::clamp(until, qsizetype(0), n_);
        qsizetype i = from.at;
        while (i < n_ && i < until) {
            switch (mode_) {
            case Mode::Text:
                i = text<true>(i);
                break;
            case Mode::Tag:
                i = tag(i);
                break;
            case Mode::TagAfterAttributeName:
                i = afterAttributeName(i);
                break;
            case Mode::TagBeforeValue:
                i = beforeValue(i);
                break;
            case Mode::DoubleQuotedValue:
                i = quotedValue(i, u'"');
                break;
            case Mode::SingleQuotedValue:
                i = quotedValue(i, u'\'');
                break;
            case Mode::Comment:
                i = comment(i);
                break;
            case Mode::Declaration:
                i = upToTagEnd(i, Kind::Declaration);
                break;
            case Mode::BogusComment:
                i = upToTagEnd(i, Kind::Comment);
                break;
            case Mode::RawText:
                i = rawText(i);
                break;
            case Mode::EscapedScript:
                i = escapedScript(i, false);
                break;
            case Mode::DoubleEscapedScript:
                i = escapedScript(i, true);
                break;
            case Mode::EscapableRawText:
                i = text<false>(i);
                break;
            }
        }
        spans_.finish(i);
        return {i, {mode_, usesElement(mode_) ? element_ : Element::None}};
    }

private:
    // The line's character at i; past its end, the line break.
    char16_t at(qsizetype i) const { return i < n_ ? s_[i] : u'\n'; }

    // The first c from "from" on, or stop_.
    qsizetype find(char16_t c, qsizetype from) const { return findEither(s_, from, stop_, c, c); }

    // The first '-' or '<' from i on, or stop_.
    qsizetype findDashOrLess(qsizetype i) const { return findEither(s_, i, stop_, u'-', u'<'); }

    // White space, '/' and '>' end the name of an element or an attribute.
    static bool endsName(char16_t c) { return isSpace(c) || c == u'/' || c == u'>'; }

    // Up to stop_ at most.
    qsizetype skipSpaces(qsizetype i) const
    {
        while (i < stop_ && isSpace(s_[i]))
            ++i;
        return i;
    }

    qsizetype skipDashes(qsizetype i) const
    {
        while (i < n_ && s_[i] == u'-')
            ++i;
        return i;
    }

    // Text, with the character references in it, up to a '<' that begins markup; or, in TITLE
    // and TEXTAREA (TagsToo false), up to their end tag.
    template <bool TagsToo> qsizetype text(qsizetype i)
    {
        spans_.mark(i, Kind::Text);
        for (;;) {
            if (i >= stop_)
                return i;
            const qsizetype k = nextLessOrReference(i);
            if (k == stop_)
                return stop_;
            if (s_[k] == u'&') {
                i = entity(k);
                continue;
            }
            if (const qsizetype next = TagsToo ? markup(k) : endTag(k); next >= 0)
                return next;
            i = k + 1;
        }
    }

    // The next '<', or '&' where references are coloured or reading may stop in the text (so
    // never inside a reference).
    qsizetype nextLessOrReference(qsizetype i) const
    {
        if (Spans::Wanted || stop_ < n_)
            return findEither(s_, i, stop_, u'<', u'&');
        return find(u'<', i);
    }

    // Colours the character reference at amp, if it is one; where reading goes on.
    qsizetype entity(qsizetype amp)
    {
        const qsizetype end = entityEnd(amp);
        if (end == amp)
            return amp + 1;
        spans_.mark(amp, Kind::Entity);
        spans_.mark(end, Kind::Text);
        return end;
    }

    // Where the character reference at '&' ends, or amp when there is none: "&#" and digits,
    // "&#x" and hexadecimal digits, with or without ';' (a browser reads both), or "&", a
    // letter, letters and digits, and ';'. Named references are not looked up: an unknown
    // name with its ';' is coloured too.
    qsizetype entityEnd(qsizetype amp) const
    {
        qsizetype k = amp + 1;
        if (at(k) == u'#') {
            ++k;
            const bool hex = (at(k) | 0x20u) == u'x';
            if (hex)
                ++k;
            const qsizetype digits = k;
            while (k < n_ && (hex ? isHexDigit(s_[k]) : isAsciiDigit(s_[k])))
                ++k;
            if (k == digits)
                return amp;
            return at(k) == u';' ? k + 1 : k;
        }
        if (!isAsciiLetter(at(k)))
            return amp;
        const qsizetype limit = std::min(n_, k + MaxEntityName);
        while (k < limit && (isAsciiLetter(s_[k]) || isAsciiDigit(s_[k])))
            ++k;
        return at(k) == u';' ? k + 1 : amp;
    }

    // What the '<' at less begins, and where reading goes on; -1 when it is text.
    qsizetype markup(qsizetype less)
    {
        const char16_t next = at(less + 1);
        if (isAsciiLetter(next))
            return tagName(less, less + 1, false);
        if (next == u'/') {
            const char16_t after = at(less + 2);
            if (isAsciiLetter(after))
                return tagName(less, less + 2, true);
            if (after == u'>') // "</>": a browser drops it, and it is nothing to colour
                return -1;
            spans_.mark(less, Kind::Comment);
            mode_ = Mode::BogusComment;
            return less + 2;
        }
        if (next == u'!') {
            if (at(less + 2) == u'-' && at(less + 3) == u'-') {
                spans_.mark(less, Kind::Comment);
                return commentStart(less + 4);
            }
            spans_.mark(less, Kind::Declaration);
            mode_ = Mode::Declaration;
            return less + 2;
        }
        if (next == u'?') {
            spans_.mark(less, Kind::Declaration);
            mode_ = Mode::Declaration;
            return less + 2;
        }
        return -1;
    }

    // A tag's name runs from its first letter to white space, '/' or '>'. The name of a start
    // tag tells what its content is.
    qsizetype tagName(qsizetype less, qsizetype name, bool endTag)
    {
        spans_.mark(less, Kind::ElementName);
        qsizetype end = name + 1;
        while (end < n_ && !endsName(s_[end]))
            ++end;
        element_ = endTag ? Element::None : rawTextElement(line_.sliced(name, end - name));
        mode_ = Mode::Tag;
        return end;
    }

    // Before an attribute's name: a '/' there means nothing unless a '>' follows.
    qsizetype tag(qsizetype i)
    {
        spans_.mark(i, Kind::ElementName);
        i = skipSpaces(i);
        if (i == stop_)
            return stop_;
        if (s_[i] == u'>')
            return closeTag(i + 1);
        if (s_[i] == u'/')
            return i + 1;
        // The first character of a name may be anything else, even '='. Past stop_ it may stop
        // before any character that goes on with it: from there that begins a name.
        spans_.mark(i, Kind::AttributeName);
        qsizetype end = i + 1;
        while (end < n_ && !endsName(s_[end]) && s_[end] != u'=') {
            if (end >= stop_)
                return end;
            ++end;
        }
        if (end < n_ && s_[end] == u'=') {
            spans_.mark(end, Kind::ElementName);
            mode_ = Mode::TagBeforeValue;
            return end + 1;
        }
        mode_ = Mode::TagAfterAttributeName;
        return end;
    }

    qsizetype afterAttributeName(qsizetype i)
    {
        spans_.mark(i, Kind::ElementName);
        i = skipSpaces(i);
        if (i == stop_)
            return stop_;
        if (s_[i] == u'=') {
            mode_ = Mode::TagBeforeValue;
            return i + 1;
        }
        if (s_[i] == u'>')
            return closeTag(i + 1);
        mode_ = Mode::Tag; // a '/' or the next attribute
        return i;
    }

    qsizetype beforeValue(qsizetype i)
    {
        spans_.mark(i, Kind::ElementName);
        i = skipSpaces(i);
        if (i == stop_)
            return stop_;
        const char16_t c = s_[i];
        if (c == u'>') // a missing value
            return closeTag(i + 1);
        spans_.mark(i, Kind::AttributeValue);
        if (c == u'"' || c == u'\'') {
            mode_ = c == u'"' ? Mode::DoubleQuotedValue : Mode::SingleQuotedValue;
            return i + 1;
        }
        // Without quotes a value runs to white space or '>'; quotes and '=' in it are its own.
        // Past stop_ it may stop before any character but a quote: from there, after the '=',
        // that begins the same value.
        qsizetype end = i + 1;
        while (end < n_ && !isSpace(s_[end]) && s_[end] != u'>') {
            if (end >= stop_ && s_[end] != u'"' && s_[end] != u'\'')
                return end;
            ++end;
        }
        mode_ = Mode::Tag;
        return end;
    }

    // A quoted value holds anything, '>' and line breaks included, up to its closing quote.
    qsizetype quotedValue(qsizetype i, char16_t quote)
    {
        spans_.mark(i, Kind::AttributeValue);
        const qsizetype end = find(quote, i);
        if (end == stop_)
            return stop_;
        mode_ = Mode::Tag;
        return end + 1;
    }

    // After the '>' of a tag: the content of a start tag's element, or text.
    qsizetype closeTag(qsizetype after)
    {
        switch (element_) {
        case Element::None:
            mode_ = Mode::Text;
            break;
        case Element::Title:
        case Element::Textarea:
            mode_ = Mode::EscapableRawText;
            break;
        default:
            mode_ = Mode::RawText;
            break;
        }
        return after;
    }

    // Right after "<!--": "<!-->" and "<!--->" are whole comments already.
    qsizetype commentStart(qsizetype i)
    {
        if (at(i) == u'>')
            return endComment(i + 1);
        if (at(i) == u'-' && at(i + 1) == u'>')
            return endComment(i + 2);
        mode_ = Mode::Comment;
        return i;
    }

    // A comment ends at two or more dashes and '>', or "--!>".
    qsizetype comment(qsizetype i)
    {
        spans_.mark(i, Kind::Comment);
        for (;;) {
            if (i >= stop_)
                return i;
            const qsizetype dash = find(u'-', i);
            if (dash == stop_)
                return stop_;
            const qsizetype end = skipDashes(dash);
            if (end - dash >= 2) {
                if (at(end) == u'>')
                    return endComment(end + 1);
                if (at(end) == u'!' && at(end + 1) == u'>')
                    return endComment(end + 2);
            }
            i = end;
        }
    }

    qsizetype endComment(qsizetype after)
    {
        mode_ = Mode::Text;
        return after;
    }

    // A doctype, a processing instruction, any other "<!" and a "</" without a letter all end
    // at the first '>', quotes or not.
    qsizetype upToTagEnd(qsizetype i, Kind kind)
    {
        spans_.mark(i, kind);
        const qsizetype end = find(u'>', i);
        if (end == stop_)
            return stop_;
        mode_ = Mode::Text;
        return end + 1;
    }

    // At a '<': the end tag of the element whose content this is, followed by white space,
    // '/' or '>'. Where it is, reading goes on after its name, in the tag.
    qsizetype endTag(qsizetype less)
    {
        const QStringView name = rawTextEndTag(element_);
        if (name.isEmpty() || at(less + 1) != u'/')
            return -1;
        const qsizetype end = less + 2 + name.size();
        if (end > n_ || !equalsLowered(line_.sliced(less + 2, name.size()), name))
            return -1;
        const char16_t after = at(end);
        if (!endsName(after))
            return -1;
        spans_.mark(less, Kind::ElementName);
        element_ = Element::None;
        mode_ = Mode::Tag;
        return end;
    }

    // From i, the word "script" and white space, '/' or '>': where reading goes on after them,
    // else -1.
    qsizetype scriptWord(qsizetype i) const
    {
        static constexpr QStringView Script = u"script";
        const qsizetype end = i + Script.size();
        if (end > n_ || !equalsLowered(line_.sliced(i, Script.size()), Script))
            return -1;
        const char16_t after = at(end);
        if (!endsName(after))
            return -1;
        return std::min(end + 1, n_);
    }

    // SCRIPT, STYLE and the like hold no markup but their own end tag. In a SCRIPT, "<!--"
    // begins a stretch where "<script" changes how "</script>" is read.
    qsizetype rawText(qsizetype i)
    {
        const bool code = element_ == Element::Script || element_ == Element::Style;
        spans_.mark(i, code ? Kind::ScriptBody : Kind::Text);
        if (element_ == Element::Plaintext)
            return stop_;
        for (;;) {
            if (i >= stop_)
                return i;
            const qsizetype less = find(u'<', i);
            if (less == stop_)
                return stop_;
            if (const qsizetype next = endTag(less); next >= 0)
                return next;
            i = less + 1;
            if (element_ == Element::Script && at(less + 1) == u'!' && at(less + 2) == u'-' &&
                at(less + 3) == u'-') {
                const qsizetype end = skipDashes(less + 4);
                if (at(end) == u'>') { // "<!-->" changes nothing
                    i = end + 1;
                    continue;
                }
                mode_ = Mode::EscapedScript;
                return end;
            }
        }
    }

    // In a SCRIPT after "<!--", "-->" goes back out. In the escaped stretch "</script" ends the
    // SCRIPT and "<script" begins the double-escaped stretch; in that one, "</script" goes back
    // to the escaped stretch.
    qsizetype escapedScript(qsizetype i, bool doubled)
    {
        spans_.mark(i, Kind::ScriptBody);
        for (;;) {
            if (i >= stop_)
                return i;
            const qsizetype k = findDashOrLess(i);
            if (k == stop_)
                return stop_;
            if (s_[k] == u'-') {
                const qsizetype end = skipDashes(k);
                if (end - k >= 2 && at(end) == u'>') {
                    mode_ = Mode::RawText;
                    return end + 1;
                }
                i = end;
                continue;
            }
            if (const qsizetype next = lessInEscapedScript(k, doubled); next >= 0)
                return next;
            i = k + 1;
        }
    }

    // Where a "<" at k of an escaped SCRIPT stretch leads, or -1 when it stays text.
    qsizetype lessInEscapedScript(qsizetype k, bool doubled)
    {
        if (doubled) {
            if (at(k + 1) != u'/')
                return -1;
            const qsizetype next = scriptWord(k + 2);
            if (next >= 0)
                mode_ = Mode::EscapedScript;
            return next;
        }
        if (const qsizetype next = endTag(k); next >= 0)
            return next;
        const qsizetype next = scriptWord(k + 1);
        if (next >= 0)
            mode_ = Mode::DoubleEscapedScript;
        return next;
    }

    QStringView line_;
    const char16_t *s_;
    qsizetype n_;
    qsizetype stop_ = 0; // where a long construct may stop: until, or the line's end
    Spans &spans_;
    Mode mode_ = Mode::Text;
    Element element_ = Element::None;
};

} // namespace

HtmlLineState lexHtmlLine(QStringView line, HtmlLineState start, QList<HtmlSpan> &spans)
{
    return lexHtmlLineFrom(line, {0, start}, line.size(), spans).state;
}

HtmlLineState htmlLineEndState(QStringView line, HtmlLineState start)
{
    return htmlLinePlaceFrom(line, {0, start}, line.size()).state;
}

HtmlLinePlace lexHtmlLineFrom(QStringView line, HtmlLinePlace from, qsizetype until,
                              QList<HtmlSpan> &spans)
{
    Q_ASSERT(from.at >= 0 && from.at <= line.size());
    SpanList list(spans, from.at);
    return Lexer<SpanList>(line, list).run(from, until);
}

HtmlLinePlace htmlLinePlaceFrom(QStringView line, HtmlLinePlace from, qsizetype until)
{
    Q_ASSERT(from.at >= 0 && from.at <= line.size());
    NoSpans none;
    return Lexer<NoSpans>(line, none).run(from, until);
}
