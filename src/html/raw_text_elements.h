#pragma once

#include "html/html_lexer.h"

#include <QStringView>

// The elements whose content is no markup but text up to their own end tag: SCRIPT, STYLE,
// XMP, IFRAME, NOEMBED, NOFRAMES and PLAINTEXT, and TITLE and TEXTAREA, whose text holds
// character references.

// The element a start tag of this name opens, in ASCII letter case; None for every other name.
HtmlLineState::Element rawTextElement(QStringView name);

// The name of the end tag that closes the element's content, in lower case; empty for None and
// for PLAINTEXT, whose content runs to the end of the page.
QStringView rawTextEndTag(HtmlLineState::Element element);
