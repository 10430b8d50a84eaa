/*
 * Words the tooltip for each kind of tag mistake and measures tag names, with one character test
 * deciding where a name stops.
 */
#include "html/tag_marks.h"

#include "html/html_chars.h"
#include "html/html_elements.h"

QString tagMarkText(TagMarkKind kind, QStringView name, QStringView other)
{
    switch (kind) {
    case TagMarkKind::Unclosed:
        return QStringLiteral("<%1> is not closed").arg(name);
    case TagMarkKind::Unopened:
        // A void element such as br has no end tag, so an opening tag is not what it lacks.
        if (elementInfo(name).isVoid)
            return QStringLiteral("</%1> closes nothing: %1 takes no end tag").arg(name);
        return QStringLiteral("</%1> has no opening tag").arg(name);
    case TagMarkKind::Crossed:
        return QStringLiteral("</%1> closes <%2>, which is still open").arg(name, other);
    }
    return {};
}

bool isTagNameChar(QChar c)
{
    return !HtmlChars::isSpace(c.unicode()) && c != u'/' && c != u'>';
}

qsizetype tagNameLength(QStringView text)
{
    qsizetype n = 0;
    // For "br/" this gives 2, and 0 where text is empty.
    while (n < text.size() && isTagNameChar(text[n]))
        ++n;
    return n;
}
