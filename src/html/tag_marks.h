#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

// A tag's name on the page, with the tag it pairs with. Where a tag has no partner, that side
// is empty (start -1).
struct TagPair
{
    qsizetype openStart = -1; // the start tag's name
    qsizetype openLength = 0;
    qsizetype closeStart = -1; // the end tag's name
    qsizetype closeLength = 0;

    friend bool operator==(const TagPair &, const TagPair &) = default;
};

enum class TagMarkKind : quint8 {
    Unclosed, // a start tag whose element wants an end tag and has none
    Unopened, // an end tag with no element open to close
    Crossed,  // an end tag that comes while an element opened inside its own is still open
};

// A mistake on a tag's name, and what a tooltip says of it.
struct TagMark
{
    qsizetype start = 0;
    qsizetype length = 0;
    TagMarkKind kind = TagMarkKind::Unclosed;
    QString text;

    friend bool operator==(const TagMark &, const TagMark &) = default;
};

// The tooltip of a mark on the tag named name (as the page writes it); for Crossed, other is
// the name of the element still open.
QString tagMarkText(TagMarkKind kind, QStringView name, QStringView other = {});

// Whether c may stand in a tag's name: anything but white space, "/" and ">".
bool isTagNameChar(QChar c);
// How long the tag name at text's start is: up to white space, "/" or ">".
qsizetype tagNameLength(QStringView text);
