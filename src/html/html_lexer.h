#pragma once

#include <QList>
#include <QStringView>
#include <QtGlobal>

// What a stretch of a line is, for colouring.
enum class HtmlSpanKind : quint8 {
    Text,
    ElementName,    // a tag's name with its "<", "</", "=", "/", ">" and the blanks between
                    // attributes
    AttributeName,  //
    AttributeValue, // with its quotes
    Comment,        // "<!-- ... -->", and "</ ...>", which browsers also read as a comment
    Entity,         // "&name;", "&#123;", "&#x7B;" in text
    Declaration,    // "<!DOCTYPE ...>", "<?...>" and any other "<!...>"
    ScriptBody,     // the content of SCRIPT and STYLE
};
inline constexpr int HtmlSpanKindCount = 8;

struct HtmlSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
    HtmlSpanKind kind = HtmlSpanKind::Text;

    friend bool operator==(const HtmlSpan &, const HtmlSpan &) = default;
};

// Where the lexer stands at a line break, that is at the start of the next line: two bytes,
// compared with ==, so a view can keep one for every line of a large page.
//
// A line break is white space to HTML, so it ends a tag's or an attribute's name and any
// "<!-", "--" or "</scr" half read: what can still be open at a line break is a tag (before an
// attribute, after an attribute's name, or after its "="), a quoted value, a comment, a
// declaration, or the content of an element whose text is not markup.
struct HtmlLineState
{
    enum class Mode : quint8 {
        Text,
        Tag,                   // before an attribute's name
        TagAfterAttributeName, // an "=" may follow
        TagBeforeValue,        // after the "="
        DoubleQuotedValue,
        SingleQuotedValue,
        Comment,
        Declaration,   // up to the next ">"
        BogusComment,  // "</" and no letter: up to the next ">"
        RawText,       // the content of element: no markup but its own end tag
        EscapedScript, // a SCRIPT's content after "<!--": a "<script" there starts the next mode
        DoubleEscapedScript, // where "</script>" does not end the SCRIPT but goes back
        EscapableRawText,    // TITLE and TEXTAREA: text and entities up to the end tag
    };
    static constexpr int ModeCount = 13;

    // In a tag, the element whose content follows the start tag; in raw text, the element it
    // belongs to. Every other element is None, and so is an end tag.
    enum class Element : quint8 {
        None,
        Script,
        Style,
        Xmp,
        Iframe,
        Noembed,
        Noframes,
        Plaintext, // its content runs to the end of the page
        Title,
        Textarea,
    };
    static constexpr int ElementCount = 10;

    Mode mode = Mode::Text;
    Element element = Element::None;

    friend bool operator==(HtmlLineState, HtmlLineState) = default;
};

// The spans of one line (without its line break) that starts in state start, in order, each
// at least one character long, no two neighbours of one kind, together covering the line
// exactly once; and the state at its end. Lexes as a browser reads the page, so what it
// colours as a tag is a tag to a browser; text it cannot read as markup is text. Letter case
// does not matter in names. spans is cleared first and keeps its capacity.
HtmlLineState lexHtmlLine(QStringView line, HtmlLineState start, QList<HtmlSpan> &spans);

// The state at the end of the line alone: the same as lexHtmlLine's, faster.
HtmlLineState htmlLineEndState(QStringView line, HtmlLineState start);

// A place in a line where the lexer stopped and can go on from: where it stands and in what
// state. A line's start, with the state at its start, is one.
struct HtmlLinePlace
{
    qsizetype at = 0;
    HtmlLineState state;

    friend bool operator==(const HtmlLinePlace &, const HtmlLinePlace &) = default;
};

// Lexes a part of a line, for a view that keeps places along a very long line and lexes only
// what it shows: from a place, up to the first place at or after until, or the line's end. It
// stops at until itself inside text, a value, an attribute's name, a comment, a declaration,
// the content of SCRIPT and the like, and the blanks of a tag, however long they run; past it
// only by what it cannot stop inside (a tag's name, a character reference, a run of dashes).
// Its spans start at from.at; lexing the line part after part gives what lexing it whole gives.
HtmlLinePlace lexHtmlLineFrom(QStringView line, HtmlLinePlace from, qsizetype until,
                              QList<HtmlSpan> &spans);
HtmlLinePlace htmlLinePlaceFrom(QStringView line, HtmlLinePlace from, qsizetype until);

// How far the lexer reads past a character to tell what it is, or what state follows it. So a
// stretch of a line cut off at any point, lexed as a line of its own from a place, gives the
// spans of the whole line up to this many characters short of the cut, and the same places.
// A view reads a long line's pieces that way, without the rest of the line.
inline constexpr qsizetype HtmlLexerLookAhead = 64;
