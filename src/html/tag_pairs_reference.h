#pragma once

#include "html/tag_marks.h"

#include <QList>
#include <QStringView>
#include <optional>

// The tags of a whole page paired the plain way: every line lexed in turn, every tag given to
// the rules, everything kept. Slow and simple, it is what the incremental pairing must equal.
struct ReferenceTagPairs
{
    struct Tag
    {
        qsizetype start = 0; // its name
        qsizetype length = 0;
        bool endTag = false;
    };
    QList<Tag> tags;      // in page order
    QList<TagPair> pairs; // one a tag
    QList<TagMark> marks; // in page order

    // The pair of the tag whose name holds position (at its end too), if any.
    std::optional<TagPair> pairAt(qsizetype position) const;
};

ReferenceTagPairs referenceTagPairs(QStringView page);
