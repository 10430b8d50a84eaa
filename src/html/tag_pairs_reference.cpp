/*
 * Works out a page's tags, pairs and marks in one pass from top to bottom, with no chunks and no
 * stored states. Each line is lexed whole, its tags go to the pairing rules, and the rules call
 * back to fill in partners and mistakes. The lines must come in page order, with finish() after
 * the last, since the rules keep the open elements between lines.
 */
#include "html/tag_pairs_reference.h"

#include "html/html_lexer.h"
#include "html/html_tags.h"
#include "html/pairing_rules.h"

#include <QHash>
#include <algorithm>

namespace {

class Reader : public TagReader, public PairEvents
{
public:
    Reader(QStringView page, ReferenceTagPairs &out) : page_(page), out_(out) {}

    void line(QStringView text, qsizetype start, const QList<HtmlSpan> &spans, HtmlLineState state)
    {
        start_ = start;
        // A new scan state for each line; only the lexer's state passes from line to line.
        TagScanState scan;
        readTags(text, spans, state, scan, *this);
    }
    void finish() { rules_.finish(*this); }

    void tagName(qsizetype at, qsizetype length, bool endTag) override
    {
        const qsizetype position = start_ + at;
        // The tag and its half-filled pair are stored before the rules hear of it, because their
        // callbacks look it up by position. tags and pairs grow together, so one index serves
        // both.
        index_.insert(position, out_.tags.size());
        out_.tags.append({position, length, endTag});
        TagPair pair;
        if (endTag)
            pair.closeStart = position, pair.closeLength = length;
        else
            pair.openStart = position, pair.openLength = length;
        out_.pairs.append(pair);
        const QStringView name = page_.sliced(position, length);
        if (endTag)
            rules_.endTag(name, position, *this);
        else
            rules_.startTag(name, position, *this);
    }
    void tagEnd(bool selfClosing) override { rules_.tagEnd(selfClosing, *this); }

    void closed(qint32, qsizetype startTag, qsizetype endTag) override
    {
        // An element closed without an end tag leaves its start tag unpaired.
        if (endTag < 0)
            return;
        TagPair &open = out_.pairs[index_.value(startTag)];
        TagPair &close = out_.pairs[index_.value(endTag)];
        open.closeStart = close.closeStart;
        open.closeLength = close.closeLength;
        close.openStart = open.openStart;
        close.openLength = open.openLength;
    }
    void unopened(qsizetype endTag) override { mark(endTag, TagMarkKind::Unopened); }
    void crossed(qsizetype endTag, qint32, qsizetype openTag) override
    {
        mark(endTag, TagMarkKind::Crossed, name(openTag));
    }
    void unclosed(qint32, qsizetype startTag) override { mark(startTag, TagMarkKind::Unclosed); }

private:
    QStringView name(qsizetype tag) const
    {
        return page_.sliced(tag, out_.tags[index_.value(tag)].length);
    }
    void mark(qsizetype tag, TagMarkKind kind, QStringView other = {})
    {
        const QStringView written = name(tag);
        out_.marks.append({tag, written.size(), kind, tagMarkText(kind, written, other)});
    }

    QStringView page_;
    ReferenceTagPairs &out_;
    PairingRules rules_;
    QHash<qsizetype, qsizetype> index_; // a tag's position to its index
    qsizetype start_ = 0;
};

} // namespace

std::optional<TagPair> ReferenceTagPairs::pairAt(qsizetype position) const
{
    for (qsizetype i = 0; i < tags.size(); ++i) {
        // The position just after a name still counts as in it.
        if (tags[i].start <= position && position <= tags[i].start + tags[i].length)
            return pairs[i];
    }
    return std::nullopt;
}

ReferenceTagPairs referenceTagPairs(QStringView page)
{
    ReferenceTagPairs out;
    Reader reader(page, out);
    QList<HtmlSpan> spans;
    HtmlLineState state;
    qsizetype from = 0;
    for (;;) {
        qsizetype end = page.indexOf(u'\n', from);
        if (end < 0)
            end = page.size();
        const QStringView line = page.sliced(from, end - from);
        const HtmlLineState next = lexHtmlLine(line, state, spans);
        reader.line(line, from, spans, state);
        state = next;
        // A page that ends in a line break gets one more, empty line: "a" and a break make size 2,
        // and the second round reads from 2 to 2 and stops. An empty page is read as one empty
        // line.
        if (end == page.size())
            break;
        from = end + 1;
    }
    reader.finish();
    // Unclosed marks can come as late as finish(), long after marks farther down the page, so page
    // order has to be restored.
    std::stable_sort(out.marks.begin(), out.marks.end(),
                     [](const TagMark &a, const TagMark &b) { return a.start < b.start; });
    return out;
}
