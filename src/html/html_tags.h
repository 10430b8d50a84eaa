#pragma once

#include "html/html_lexer.h"

#include <QList>
#include <QStringView>

// The tags in what the lexer made of a stretch of a line: each tag's name, and its ">". Only
// what the lexer reads as a tag is one, so nothing in a comment, a SCRIPT, STYLE, TITLE or
// TEXTAREA body or an attribute value counts.
class TagReader
{
public:
    virtual ~TagReader() = default;
    // A tag's name at [at, at + length) of the stretch: a start tag's, or an end tag's.
    virtual void tagName(qsizetype at, qsizetype length, bool endTag) = 0;
    // The ">" of the tag whose name came last; selfClosing when "/" comes right before it.
    virtual void tagEnd(bool selfClosing) = 0;
};

// Where reading tags stands between two stretches of one line: whether the last character
// read was a tag's "/" (so that a ">" right after it closes the tag on itself). A line break
// clears it.
struct TagScanState
{
    bool slash = false;
    friend bool operator==(TagScanState, TagScanState) = default;
};

// The tags of text, which the lexer read from start into spans (from text's start).
void readTags(QStringView text, const QList<HtmlSpan> &spans, HtmlLineState start,
              TagScanState &scan, TagReader &reader);

// Whether the lexer is inside a tag in this state.
bool insideTag(HtmlLineState state);
