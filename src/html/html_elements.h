#pragma once

#include <QStringView>
#include <QtGlobal>

// What HTML's own rules say of an element, as far as pairing its tags goes: which take no end
// tag, whose end tag may be left out, and which start tags close which open elements.

// The elements whose end tag may be left out each have a kind of their own; every other element
// is Other.
enum class ElementKind : quint8 {
    Other,
    Html,
    Head,
    Body,
    P,
    Li,
    Dt,
    Dd,
    Tr,
    Td,
    Th,
    Thead,
    Tbody,
    Tfoot,
    Caption,
    Colgroup,
    Option,
    Optgroup,
    Rb,
    Rt,
    Rtc,
    Rp,
    Plaintext, // its content runs to the end of the page
};

struct ElementInfo
{
    // The name in ASCII letter case, as one number: two names are the same element when their
    // keys are equal.
    quint64 key = 0;
    ElementKind kind = ElementKind::Other;
    bool isVoid = false;  // takes no end tag: BR, IMG, ...
    bool closesP = false; // a start tag that closes an open P: DIV, UL, H1, ...
    bool foreign = false; // SVG and MATH, whose elements may close themselves with "/>"
};

ElementInfo elementInfo(QStringView name);

// Whether an open element of this kind may be closed without its end tag.
inline bool endMayBeLeftOut(ElementKind kind)
{
    return kind != ElementKind::Other;
}

// How a start tag closes open elements whose end tag was left out: going down from the
// innermost open element, over those it may pass, it closes down to the last of those it
// closes.
struct ImpliedClose
{
    quint32 closes = 0; // bits of ElementKind
    quint32 passes = 0;
};
ImpliedClose impliedClose(const ElementInfo &opening);

inline constexpr quint32 kindBit(ElementKind kind)
{
    return quint32(1) << int(kind);
}
