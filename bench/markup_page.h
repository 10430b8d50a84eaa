#pragma once

#include <QString>

// 10 MB of one ordinary line of markup over and over (closing tags, commas that are no dates,
// a "<" every few words, no HEAD element), then tail: whatever a benchmark looks for stands
// only at the very end, so each search runs through the whole page.
inline QString repeatedMarkupPage(const QString &tail)
{
    const QString line =
        QStringLiteral("<P>Some ordinary text of a page, with <B>tags</B> and words, and a link to "
                       "<A HREF=\"http://example.com/index.htm\">a site</A>.</P>\n");
    QString text;
    text.reserve(10 * 1024 * 1024 + tail.size() + line.size());
    while (text.size() < 10 * 1024 * 1024)
        text += line;
    text += tail;
    return text;
}
