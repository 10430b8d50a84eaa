#include "text/declared_charset.h"

#include <algorithm>
#include <optional>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool sameText(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The markup a META element's attributes are read from, a position at a time.
class TagReader
{
public:
    TagReader(QByteArrayView head, qsizetype at) : head_(head), at_(at) {}

    qsizetype position() const { return at_; }

    // The next attribute's name and value; nothing at the tag's end, and at the end of head
    // without one (ended() tells them apart).
    bool next(QByteArrayView *name, QByteArrayView *value)
    {
        while (at_ < head_.size() && (isSpace(head_[at_]) || head_[at_] == '/'))
            ++at_;
        if (at_ >= head_.size() || head_[at_] == '>') {
            ended_ = at_ < head_.size();
            return false;
        }
        const qsizetype nameFrom = at_;
        while (at_ < head_.size() && !isSpace(head_[at_]) && head_[at_] != '=' &&
               head_[at_] != '>' && head_[at_] != '/')
            ++at_;
        *name = head_.sliced(nameFrom, at_ - nameFrom);
        *value = {};
        skipSpaces();
        if (at_ >= head_.size() || head_[at_] != '=')
            return true;
        ++at_;
        skipSpaces();
        if (at_ >= head_.size())
            return false;
        const char quote = head_[at_];
        if (quote == '"' || quote == '\'') {
            const qsizetype close = head_.indexOf(quote, at_ + 1);
            if (close < 0) {
                at_ = head_.size();
                return false;
            }
            *value = head_.sliced(at_ + 1, close - at_ - 1);
            at_ = close + 1;
            return true;
        }
        const qsizetype valueFrom = at_;
        while (at_ < head_.size() && !isSpace(head_[at_]) && head_[at_] != '>')
            ++at_;
        *value = head_.sliced(valueFrom, at_ - valueFrom);
        return true;
    }
    // Whether the tag's '>' was reached, not the end of head.
    bool ended() const { return ended_; }

private:
    void skipSpaces()
    {
        while (at_ < head_.size() && isSpace(head_[at_]))
            ++at_;
    }

    QByteArrayView head_;
    qsizetype at_;
    bool ended_ = false;
};

// The name after "charset=" in a Content-Type value, up to a quote, ';' or a space.
QByteArrayView charsetOfContentType(QByteArrayView content)
{
    for (qsizetype at = 0; at + 7 <= content.size(); ++at) {
        if (!sameText(content.sliced(at, 7), "charset"))
            continue;
        qsizetype i = at + 7;
        while (i < content.size() && isSpace(content[i]))
            ++i;
        if (i >= content.size() || content[i] != '=')
            continue;
        ++i;
        while (i < content.size() && isSpace(content[i]))
            ++i;
        if (i < content.size() && (content[i] == '"' || content[i] == '\''))
            ++i;
        const qsizetype from = i;
        while (i < content.size() && !isSpace(content[i]) && content[i] != ';' &&
               content[i] != '"' && content[i] != '\'')
            ++i;
        return content.sliced(from, i - from);
    }
    return {};
}

// What the META whose attributes begin at at declares: the name (maybe empty) once its tag
// ended within head, nothing when head ends first; *end gets where the tag ended.
std::optional<QByteArrayView> charsetOfMeta(QByteArrayView head, qsizetype at, qsizetype *end)
{
    TagReader tag(head, at);
    QByteArrayView name, value, charset, httpEquiv, content;
    bool hasContent = false;
    while (tag.next(&name, &value)) {
        if (sameText(name, "charset") && charset.isEmpty())
            charset = value;
        else if (sameText(name, "http-equiv"))
            httpEquiv = value;
        else if (sameText(name, "content") && !hasContent) {
            content = value;
            hasContent = true;
        }
    }
    if (!tag.ended())
        return std::nullopt;
    *end = tag.position() + 1;
    if (!charset.isEmpty())
        return charset.trimmed();
    if (sameText(httpEquiv.trimmed(), "content-type"))
        return charsetOfContentType(content);
    return QByteArrayView();
}

} // namespace

QByteArray declaredCharset(QByteArrayView bytes)
{
    const QByteArrayView head = bytes.first(std::min(bytes.size(), CharsetDeclarationReach));
    for (qsizetype at = head.indexOf('<'); at >= 0; at = head.indexOf('<', at)) {
        const QByteArrayView rest = head.sliced(at);
        if (rest.startsWith("<!--")) {
            const qsizetype close = head.indexOf("-->", at + 4);
            if (close < 0)
                return {};
            at = close + 3;
            continue;
        }
        if (rest.size() > 5 && sameText(rest.first(5), "<meta") &&
            (isSpace(rest[5]) || rest[5] == '/')) {
            qsizetype end = 0;
            const std::optional<QByteArrayView> name = charsetOfMeta(head, at + 5, &end);
            if (!name)
                return {};
            if (!name->isEmpty())
                return name->toByteArray();
            at = end;
            continue;
        }
        ++at;
    }
    return {};
}
