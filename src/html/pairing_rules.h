#pragma once

#include "html/html_elements.h"
#include "html/open_elements.h"

#include <QStringView>

// What the pairing rules find, tag after tag. A tag is given by its name's position.
class PairEvents
{
public:
    virtual ~PairEvents() = default;
    // A start tag opened the element at depth.
    virtual void opened(qint32 depth, qsizetype startTag)
    {
        Q_UNUSED(depth)
        Q_UNUSED(startTag)
    }
    // The element at depth, opened by startTag (-1 when not known), was closed: by endTag, or
    // (-1) without an end tag of its own, as HTML closes it. Comes once an element.
    virtual void closed(qint32 depth, qsizetype startTag, qsizetype endTag)
    {
        Q_UNUSED(depth)
        Q_UNUSED(startTag)
        Q_UNUSED(endTag)
    }
    // The place at depth was given up (after closed(), or for an element closed before).
    virtual void popped(qint32 depth) { Q_UNUSED(depth) }
    virtual void unopened(qsizetype endTag) { Q_UNUSED(endTag) }
    // endTag closed its element while the one at openDepth, opened by openTag (-1 when not
    // known) inside it, is still open.
    virtual void crossed(qsizetype endTag, qint32 openDepth, qsizetype openTag)
    {
        Q_UNUSED(endTag)
        Q_UNUSED(openDepth)
        Q_UNUSED(openTag)
    }
    // At the end of the page, the element at depth is still open and wants its end tag.
    virtual void unclosed(qint32 depth, qsizetype startTag)
    {
        Q_UNUSED(depth)
        Q_UNUSED(startTag)
    }
};

// Where the rules stand between two tags.
struct PairingPoint
{
    OpenNode elements;
    bool openedByTag = false; // the innermost element was opened by the tag being read

    friend bool operator==(const PairingPoint &a, const PairingPoint &b)
    {
        return a.openedByTag == b.openedByTag && sameElements(a.elements, b.elements);
    }
};

// HTML's rules for pairing tags, read one tag at a time.
class PairingRules
{
public:
    PairingRules() = default;
    explicit PairingRules(const PairingPoint &from)
        : elements_(from.elements), openedByTag_(from.openedByTag)
    {
    }

    void startTag(QStringView name, qsizetype at, PairEvents &events);
    void endTag(QStringView name, qsizetype at, PairEvents &events);
    // The ">" of the tag read last.
    void tagEnd(bool selfClosing, PairEvents &events);
    // The end of the page.
    void finish(PairEvents &events);

    const OpenElements &elements() const { return elements_; }
    PairingPoint keep() const { return {elements_.keep(), openedByTag_}; }

    // How far down an end tag looks for its element, so that a page of ten thousand open
    // elements costs no more a stray end tag than one of a thousand.
    static constexpr qint32 SearchDepth = 1024;

private:
    void pop(PairEvents &events, qsizetype endTag);
    void popClosed(PairEvents &events);

    OpenElements elements_;
    bool openedByTag_ = false;
};
