#pragma once

#include "html/html_elements.h"

#include <QtGlobal>
#include <utility>
#include <vector>

// An element open at some point of a page, as the pairing rules see it.
struct OpenElement
{
    enum class State : quint8 {
        Open,
        Crossed, // still open, though an end tag of an element around it came first
        Closed,  // closed by an end tag while an element inside it was still open; kept so
                 // that the elements above keep their depth
    };
    quint64 key = 0;
    ElementKind kind = ElementKind::Other;
    State state = State::Open;
    bool foreign = false; // inside SVG or MATH

    friend bool operator==(const OpenElement &, const OpenElement &) = default;
};

// The open elements at a point of the page, kept for going on from there: shared, immutable
// nodes, innermost first, so that the points of a page share what they have in common.
class OpenNode
{
public:
    OpenNode() = default;
    OpenNode(const OpenNode &other) : node_(other.node_) { hold(); }
    OpenNode(OpenNode &&other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
    OpenNode &operator=(OpenNode other) noexcept
    {
        std::swap(node_, other.node_);
        return *this;
    }
    ~OpenNode() { release(); }

    static OpenNode push(const OpenNode &parent, const OpenElement &element);

    bool isNull() const { return node_ == nullptr; }
    qint32 depth() const { return node_ ? node_->depth : 0; }
    const OpenElement &element() const { return node_->element; }
    OpenNode parent() const
    {
        OpenNode out(node_ ? node_->parent : nullptr);
        out.hold();
        return out;
    }
    // The node at depth (1 to depth()) below this one.
    OpenNode at(qint32 depth) const;

    // The same elements, in the same states, one above the other.
    friend bool sameElements(const OpenNode &a, const OpenNode &b);
    friend bool operator==(const OpenNode &a, const OpenNode &b) { return a.node_ == b.node_; }

    // For counting the nodes that points share.
    const void *identity() const { return node_; }
    static std::size_t nodeSize() { return sizeof(Node); }

private:
    struct Node
    {
        OpenElement element;
        qint32 depth = 0;
        qint32 holders = 1;
        Node *parent = nullptr; // held
    };
    explicit OpenNode(Node *node) : node_(node) {}
    void hold() const
    {
        if (node_)
            ++node_->holders;
    }
    void release();

    Node *node_ = nullptr;
};

// The open elements while the rules read on: a kept base and the elements above it. Each of
// those above knows its start tag; an element of the base does not (-1).
class OpenElements
{
public:
    OpenElements() = default;
    explicit OpenElements(OpenNode base) : base_(std::move(base)) {}

    qint32 height() const { return base_.depth() + qint32(above_.size()); }
    const OpenElement &at(qint32 depth) const;
    qsizetype startTagAt(qint32 depth) const;
    void push(const OpenElement &element, qsizetype startTag);
    void pop();
    void setState(qint32 depth, OpenElement::State state);
    // Calls visit(depth, element) from the innermost element outwards while it returns true.
    template <typename Visit> void fromTop(Visit visit) const
    {
        qint32 depth = height();
        for (auto at = above_.rbegin(); at != above_.rend(); ++at, --depth) {
            if (!visit(depth, at->element))
                return;
        }
        for (OpenNode node = base_; !node.isNull(); node = node.parent()) {
            if (!visit(node.depth(), node.element()))
                return;
        }
    }
    // Everything as kept nodes.
    OpenNode keep() const;

private:
    struct Above
    {
        OpenElement element;
        qsizetype startTag;
    };
    // Brings the base's nodes from depth up above it.
    void lift(qint32 depth);

    OpenNode base_;
    std::vector<Above> above_;
};
