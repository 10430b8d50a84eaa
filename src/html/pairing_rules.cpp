/*
 * Pairs start and end tags on a stack of open elements and reports what it finds through
 * PairEvents. Each startTag() or endTag() is to be followed by tagEnd() at the tag's ">", which
 * goes by the openedByTag_ they leave. An element closed while an inner one is open keeps its
 * place as Closed until popClosed() finds it innermost.
 */
#include "html/pairing_rules.h"

using State = OpenElement::State;

void PairingRules::pop(PairEvents &events, qsizetype endTag)
{
    // An element in state Closed had its closed() event when its end tag was read, so only
    // popped() follows. Both come before the stack shrinks, while the depth still has its element.
    const qint32 depth = elements_.height();
    if (elements_.at(depth).state != State::Closed)
        events.closed(depth, elements_.startTagAt(depth), endTag);
    events.popped(depth);
    elements_.pop();
}

// An element closed early leaves its place once nothing is open above it.
void PairingRules::popClosed(PairEvents &events)
{
    while (elements_.height() > 0 && elements_.at(elements_.height()).state == State::Closed)
        pop(events, -1);
}

void PairingRules::startTag(QStringView name, qsizetype at, PairEvents &events)
{
    openedByTag_ = false;
    const ElementInfo info = elementInfo(name);
    const bool foreign =
        info.foreign || (elements_.height() > 0 && elements_.at(elements_.height()).foreign);
    if (!foreign) {
        const ImpliedClose close = impliedClose(info);
        qint32 target = 0;
        if (close.closes != 0) {
            // The walk stops at the first element the new tag may not pass, and the outermost
            // match before that wins: with matches at depths 6 and 4 and a stop at 3, target is 4
            // and 6, 5 and 4 are popped.
            elements_.fromTop([&](qint32 depth, const OpenElement &open) {
                if (open.state != State::Open || !(close.passes & kindBit(open.kind)))
                    return false;
                if (close.closes & kindBit(open.kind))
                    target = depth;
                return true;
            });
        }
        if (target > 0) {
            while (elements_.height() >= target)
                pop(events, -1);
            popClosed(events);
        }
        if (info.isVoid)
            return;
    }
    elements_.push({info.key, info.kind, State::Open, foreign}, at);
    openedByTag_ = true;
    events.opened(elements_.height(), at);
}

void PairingRules::endTag(QStringView name, qsizetype at, PairEvents &events)
{
    openedByTag_ = false;
    const ElementInfo info = elementInfo(name);
    const qint32 height = elements_.height();
    // The element, and the innermost one above it that wants an end tag of its own.
    qint32 found = 0;
    qint32 open = 0;
    // At height 1500 this is 476, so depths 1500 down to 477 are searched; up to height 1024 the
    // whole stack is.
    const qint32 lowest = height - SearchDepth;
    if (!info.isVoid || (height > 0 && elements_.at(height).foreign)) {
        elements_.fromTop([&](qint32 depth, const OpenElement &element) {
            if (depth <= lowest)
                return false;
            if (element.key == info.key && element.state != State::Closed) {
                found = depth;
                return false;
            }
            // Crossed elements are passed over here, so a later end tag does not report them
            // again.
            if (open == 0 && element.state == State::Open && !endMayBeLeftOut(element.kind))
                open = depth;
            return true;
        });
    }
    if (found == 0) {
        events.unopened(at);
        return;
    }
    if (open == 0) {
        while (elements_.height() >= found)
            pop(events, elements_.height() == found ? at : -1);
        popClosed(events);
        return;
    }
    // Say the end tag is for depth 3 while depth 4 still wants its own: 3 becomes Closed and 4
    // Crossed. The end tag of 4 then pops it, and popClosed() takes 3 along.
    events.crossed(at, open, elements_.startTagAt(open));
    events.closed(found, elements_.startTagAt(found), at);
    elements_.setState(found, State::Closed);
    for (qint32 depth = found + 1; depth <= height; ++depth) {
        const OpenElement &above = elements_.at(depth);
        if (above.state == State::Open && !endMayBeLeftOut(above.kind))
            elements_.setState(depth, State::Crossed);
    }
}

void PairingRules::tagEnd(bool selfClosing, PairEvents &events)
{
    // openedByTag_ comes first, as the stack may be empty otherwise. Outside foreign content a "/"
    // before the ">" closes nothing.
    if (openedByTag_ && selfClosing && elements_.at(elements_.height()).foreign) {
        pop(events, -1);
        popClosed(events);
    }
    openedByTag_ = false;
}

void PairingRules::finish(PairEvents &events)
{
    elements_.fromTop([&](qint32 depth, const OpenElement &open) {
        if (open.state == State::Open && !endMayBeLeftOut(open.kind))
            events.unclosed(depth, elements_.startTagAt(depth));
        return true;
    });
}
