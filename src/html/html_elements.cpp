/*
 * Tells what is known of an HTML element from its name, and which open elements its start tag
 * closes. elementInfo turns the name into a number with nameKey and looks for it in a sorted
 * table, built from KnownElements on first use; a name not found gets default facts but still its
 * own key. impliedClose needs no name: it takes such an ElementInfo and answers with two sets of
 * kinds, each a mask of bits.
 */
#include "html/html_elements.h"

#include "html/html_chars.h"

#include <algorithm>
#include <array>

namespace {

using Kind = ElementKind;

// Names of up to twelve letters, digits and '-' are packed exactly, 37 symbols to a place;
// any other name is hashed, with the top bit set so that it never equals a packed one.
quint64 nameKey(QStringView name)
{
    // 38 to the twelfth power is about 9.07e18, just under 2 to the 63rd, so twelve places leave
    // the top bit clear for the hashed names. A longer limit would overflow.
    constexpr qsizetype Packed = 12;
    quint64 key = 0;
    bool packable = name.size() <= Packed;
    for (qsizetype i = 0; packable && i < name.size(); ++i) {
        const char16_t c = HtmlChars::asciiLower(name[i].unicode());
        quint64 symbol = 0;
        if (c >= u'a' && c <= u'z')
            symbol = 1 + quint64(c - u'a');
        else if (c >= u'0' && c <= u'9')
            symbol = 27 + quint64(c - u'0');
        else if (c == u'-')
            symbol = 37;
        else
            packable = false;
        // Symbols begin at 1, so names of different lengths get different keys: "b" is 2 and "br"
        // is 2 * 38 + 18 = 94.
        key = key * 38 + symbol;
    }
    if (packable)
        return key;
    // Reached by a name that is too long or holds another character, such as "o:p". It starts over
    // from the first character, lower-cased here too, so letter case makes no difference in either
    // form.
    quint64 hash = 0xcbf29ce484222325ull;
    for (const QChar c : name) {
        hash ^= HtmlChars::asciiLower(c.unicode());
        hash *= 0x100000001b3ull;
    }
    return hash | quint64(1) << 63;
}

// One row of the table below. Rows may stand in any order, as knownByKey sorts them, but a name
// may appear only once, or the search could give either row.
struct Known
{
    const char16_t *name;
    Kind kind;
    bool isVoid;
    // The start tag ends an open P; impliedClose reads this apart from kind, so elements of kind
    // Other can have it.
    bool closesP;
    bool foreign;
};

// Every element the rules know something of.
constexpr Known KnownElements[] = {
    {u"address", Kind::Other, false, true, false},
    {u"area", Kind::Other, true, false, false},
    {u"article", Kind::Other, false, true, false},
    {u"aside", Kind::Other, false, true, false},
    {u"base", Kind::Other, true, false, false},
    {u"basefont", Kind::Other, true, false, false},
    {u"bgsound", Kind::Other, true, false, false},
    {u"blockquote", Kind::Other, false, true, false},
    {u"body", Kind::Body, false, false, false},
    {u"br", Kind::Other, true, false, false},
    {u"caption", Kind::Caption, false, false, false},
    {u"center", Kind::Other, false, true, false},
    {u"col", Kind::Other, true, false, false},
    {u"colgroup", Kind::Colgroup, false, false, false},
    {u"dd", Kind::Dd, false, true, false},
    {u"details", Kind::Other, false, true, false},
    {u"dialog", Kind::Other, false, true, false},
    {u"dir", Kind::Other, false, true, false},
    {u"div", Kind::Other, false, true, false},
    {u"dl", Kind::Other, false, true, false},
    {u"dt", Kind::Dt, false, true, false},
    {u"embed", Kind::Other, true, false, false},
    {u"fieldset", Kind::Other, false, true, false},
    {u"figcaption", Kind::Other, false, true, false},
    {u"figure", Kind::Other, false, true, false},
    {u"footer", Kind::Other, false, true, false},
    {u"form", Kind::Other, false, true, false},
    {u"frame", Kind::Other, true, false, false},
    {u"h1", Kind::Other, false, true, false},
    {u"h2", Kind::Other, false, true, false},
    {u"h3", Kind::Other, false, true, false},
    {u"h4", Kind::Other, false, true, false},
    {u"h5", Kind::Other, false, true, false},
    {u"h6", Kind::Other, false, true, false},
    {u"head", Kind::Head, false, false, false},
    {u"header", Kind::Other, false, true, false},
    {u"hgroup", Kind::Other, false, true, false},
    {u"hr", Kind::Other, true, true, false},
    {u"html", Kind::Html, false, false, false},
    {u"img", Kind::Other, true, false, false},
    {u"input", Kind::Other, true, false, false},
    {u"keygen", Kind::Other, true, false, false},
    {u"li", Kind::Li, false, true, false},
    {u"link", Kind::Other, true, false, false},
    {u"listing", Kind::Other, false, true, false},
    {u"main", Kind::Other, false, true, false},
    {u"math", Kind::Other, false, false, true},
    {u"menu", Kind::Other, false, true, false},
    {u"meta", Kind::Other, true, false, false},
    {u"nav", Kind::Other, false, true, false},
    {u"ol", Kind::Other, false, true, false},
    {u"optgroup", Kind::Optgroup, false, false, false},
    {u"option", Kind::Option, false, false, false},
    {u"p", Kind::P, false, true, false},
    {u"param", Kind::Other, true, false, false},
    {u"plaintext", Kind::Plaintext, false, true, false},
    {u"pre", Kind::Other, false, true, false},
    {u"rb", Kind::Rb, false, false, false},
    {u"rp", Kind::Rp, false, false, false},
    {u"rt", Kind::Rt, false, false, false},
    {u"rtc", Kind::Rtc, false, false, false},
    {u"search", Kind::Other, false, true, false},
    {u"section", Kind::Other, false, true, false},
    {u"source", Kind::Other, true, false, false},
    {u"summary", Kind::Other, false, true, false},
    {u"svg", Kind::Other, false, false, true},
    {u"tbody", Kind::Tbody, false, false, false},
    {u"td", Kind::Td, false, false, false},
    {u"tfoot", Kind::Tfoot, false, false, false},
    {u"th", Kind::Th, false, false, false},
    {u"thead", Kind::Thead, false, false, false},
    {u"tr", Kind::Tr, false, false, false},
    {u"track", Kind::Other, true, false, false},
    {u"ul", Kind::Other, false, true, false},
    {u"wbr", Kind::Other, true, false, false},
    {u"xmp", Kind::Other, false, true, false},
};

struct KeyedInfo
{
    quint64 key;
    ElementInfo info;
};

// The known elements by key, sorted, made once.
const std::array<KeyedInfo, std::size(KnownElements)> &knownByKey()
{
    // The language lets one thread build this while others wait, and nothing changes it later, so
    // the returned reference stays good for later calls.
    static const auto table = [] {
        std::array<KeyedInfo, std::size(KnownElements)> keyed{};
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            const Known &k = KnownElements[i];
            const quint64 key = nameKey(QStringView(k.name));
            keyed[i] = {key, {key, k.kind, k.isVoid, k.closesP, k.foreign}};
        }
        // The order is by key and not by alphabet: "p" is 16 and comes before "br" at 94.
        std::sort(keyed.begin(), keyed.end(),
                  [](const KeyedInfo &a, const KeyedInfo &b) { return a.key < b.key; });
        return keyed;
    }();
    return table;
}

constexpr quint32 bits(std::initializer_list<Kind> kinds)
{
    quint32 out = 0;
    for (const Kind kind : kinds)
        out |= kindBit(kind);
    return out;
}

// The elements a start tag closes on its way whatever it is (HTML's "implied end tags").
constexpr quint32 ImpliedEnd = bits({Kind::Dd, Kind::Dt, Kind::Li, Kind::Option, Kind::Optgroup,
                                     Kind::P, Kind::Rb, Kind::Rp, Kind::Rt, Kind::Rtc});
constexpr quint32 TableParts = bits({Kind::Td, Kind::Th, Kind::Tr, Kind::Thead, Kind::Tbody,
                                     Kind::Tfoot, Kind::Caption, Kind::Colgroup});

} // namespace

ElementInfo elementInfo(QStringView name)
{
    const quint64 key = nameKey(name);
    const auto &table = knownByKey();
    // lower_bound gives the first key not below the wanted one, which may belong to another
    // element or be the end, so both are checked. A hashed key is above every packed one and so
    // runs to the end.
    const auto at =
        std::lower_bound(table.begin(), table.end(), key,
                         [](const KeyedInfo &k, quint64 wanted) { return k.key < wanted; });
    if (at != table.end() && at->key == key)
        return at->info;
    // An unknown element is no error: it keeps the defaults of ElementInfo, and its key still
    // tells it apart from the known ones.
    ElementInfo info;
    info.key = key;
    return info;
}

// Gathers the answer from two sources, the closesP flag and the kind. For "li" the flag gives P
// and the kind adds Li, so closes holds both; passes holds those and the rest of ImpliedEnd.
ImpliedClose impliedClose(const ElementInfo &opening)
{
    ImpliedClose close;
    if (opening.closesP) {
        close.closes |= kindBit(Kind::P);
        close.passes |= ImpliedEnd;
    }
    switch (opening.kind) {
    case Kind::Li:
        close.closes |= kindBit(Kind::Li);
        break;
    case Kind::Dd:
    case Kind::Dt:
        close.closes |= bits({Kind::Dd, Kind::Dt});
        break;
    case Kind::Td:
    case Kind::Th:
        close.closes |= bits({Kind::Td, Kind::Th});
        close.passes |= ImpliedEnd;
        break;
    case Kind::Tr:
        close.closes |= bits({Kind::Tr, Kind::Td, Kind::Th});
        close.passes |= ImpliedEnd;
        break;
    case Kind::Thead:
    case Kind::Tbody:
    case Kind::Tfoot:
    case Kind::Caption:
    case Kind::Colgroup:
        close.closes |= TableParts;
        close.passes |= ImpliedEnd;
        break;
    case Kind::Option:
        // An option has no closesP, so both sets end up as Option alone and an open optgroup stays
        // open.
        close.closes |= kindBit(Kind::Option);
        break;
    case Kind::Optgroup:
        close.closes |= bits({Kind::Option, Kind::Optgroup});
        break;
    case Kind::Rb:
    case Kind::Rtc:
        close.closes |= bits({Kind::Rb, Kind::Rt, Kind::Rtc, Kind::Rp});
        break;
    case Kind::Rt:
    case Kind::Rp:
        // Unlike rb and rtc, these leave an open rtc alone, as an rt may stand inside one.
        close.closes |= bits({Kind::Rb, Kind::Rt, Kind::Rp});
        break;
    case Kind::Body:
        close.closes |= kindBit(Kind::Head);
        close.passes |= ImpliedEnd;
        break;
    // P needs no case: its row has closesP set, which has already put P in closes.
    default:
        break;
    }
    // A kind to be closed must also be one that may be passed: Td and Th, for example, are not in
    // ImpliedEnd.
    close.passes |= close.closes;
    return close;
}
