/*
 * Holds the stack of open elements in two layers: a base chain of counted nodes that several
 * points of a page can share, and a vector of elements above it that can be changed in place.
 * Depths start at 1 for the outermost element, so the vector's index 0 is the base's depth plus 1.
 * To change an element of the base, it and those above it are first copied into the vector; keep()
 * turns the vector back into nodes.
 */
#include "html/open_elements.h"

OpenNode OpenNode::push(const OpenNode &parent, const OpenElement &element)
{
    // The new node's pointer to its parent counts as a holder, given back in release() when the
    // node is deleted.
    parent.hold();
    return OpenNode(new Node{element, parent.depth() + 1, 1, parent.node_});
}

OpenNode OpenNode::at(qint32 depth) const
{
    Q_ASSERT(depth >= 1 && depth <= this->depth());
    const Node *node = node_;
    while (node && node->depth > depth)
        node = node->parent;
    OpenNode out(const_cast<Node *>(node));
    out.hold();
    return out;
}

// A chain may be as long as the page has tags: it is let go a node at a time, not by recursion.
void OpenNode::release()
{
    Node *node = std::exchange(node_, nullptr);
    while (node && --node->holders == 0) {
        Node *parent = node->parent;
        delete node;
        node = parent;
    }
}

bool sameElements(const OpenNode &a, const OpenNode &b)
{
    const OpenNode::Node *x = a.node_;
    const OpenNode::Node *y = b.node_;
    // Reaching a node both chains share ends the walk, as everything below it is the same.
    while (x != y) {
        if (!x || !y || x->depth != y->depth || !(x->element == y->element))
            return false;
        x = x->parent;
        y = y->parent;
    }
    return true;
}

const OpenElement &OpenElements::at(qint32 depth) const
{
    const qint32 baseDepth = base_.depth();
    if (depth > baseDepth)
        return above_[std::size_t(depth - baseDepth - 1)].element;
    const OpenNode *node = &base_;
    OpenNode walk;
    // Most asks are for the innermost elements of the base.
    if (node->depth() != depth) {
        walk = base_.at(depth);
        node = &walk;
    }
    return node->element();
}

qsizetype OpenElements::startTagAt(qint32 depth) const
{
    const qint32 baseDepth = base_.depth();
    return depth > baseDepth ? above_[std::size_t(depth - baseDepth - 1)].startTag : -1;
}

void OpenElements::push(const OpenElement &element, qsizetype startTag)
{
    above_.push_back({element, startTag});
}

void OpenElements::pop()
{
    if (!above_.empty())
        above_.pop_back();
    else
        base_ = base_.parent();
}

void OpenElements::lift(qint32 depth)
{
    const qint32 baseDepth = base_.depth();
    if (depth > baseDepth)
        return;
    // With a base of depth 5, lift(3) fills three entries from the back, for depths 5, 4 and 3,
    // and leaves a base of depth 2.
    std::vector<Above> lifted(std::size_t(baseDepth - depth + 1));
    OpenNode node = base_;
    for (std::size_t i = lifted.size(); i-- > 0;) {
        lifted[i] = {node.element(), -1};
        node = node.parent();
    }
    base_ = node;
    above_.insert(above_.begin(), lifted.begin(), lifted.end());
}

void OpenElements::setState(qint32 depth, OpenElement::State state)
{
    lift(depth);
    above_[std::size_t(depth - base_.depth() - 1)].element.state = state;
}

OpenNode OpenElements::keep() const
{
    OpenNode top = base_;
    for (const Above &above : above_)
        top = OpenNode::push(top, above.element);
    return top;
}
