#include "help/help_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextDocumentFragment>

namespace {

// Help files are a few hundred kilobytes; anything far larger is not one.
constexpr qint64 LargestHelpFile = 16 * 1024 * 1024;

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Entities in an attribute value ("&amp;", "&lt;", "&eacute;"); everything else is kept as
// it stands, a "<" included.
QString decodeEntities(QStringView text)
{
    if (!text.contains(u'&'))
        return text.toString();
    return QTextDocumentFragment::fromHtml(text.toString().toHtmlEscaped().replace(
                                               QStringLiteral("&amp;"), QStringLiteral("&")))
        .toPlainText();
}

struct Attributes
{
    QString name;
    QString keywords;
};

// The attributes of one tag, from just after its tag name to its closing ">"; end is set to
// the position after that ">", or the end of the text.
Attributes readAttributes(QStringView html, qsizetype from, qsizetype *end)
{
    Attributes found;
    qsizetype i = from;
    const qsizetype size = html.size();
    while (i < size) {
        while (i < size && isSpace(html[i]))
            ++i;
        if (i >= size || html[i] == u'>') {
            ++i;
            break;
        }
        const qsizetype nameStart = i;
        while (i < size && !isSpace(html[i]) && html[i] != u'=' && html[i] != u'>')
            ++i;
        const QStringView attribute = html.sliced(nameStart, i - nameStart);
        if (i == nameStart) { // a stray "=" or "/"
            ++i;
            continue;
        }
        while (i < size && isSpace(html[i]))
            ++i;
        QStringView value;
        if (i < size && html[i] == u'=') {
            ++i;
            while (i < size && isSpace(html[i]))
                ++i;
            if (i < size && (html[i] == u'"' || html[i] == u'\'')) {
                const QChar quote = html[i];
                const qsizetype close = html.indexOf(quote, i + 1);
                const qsizetype valueEnd = close < 0 ? size : close;
                value = html.sliced(i + 1, valueEnd - i - 1);
                i = valueEnd + 1;
            } else {
                const qsizetype valueStart = i;
                while (i < size && !isSpace(html[i]) && html[i] != u'>')
                    ++i;
                value = html.sliced(valueStart, i - valueStart);
            }
        }
        if (attribute.compare(u"name", Qt::CaseInsensitive) == 0)
            found.name = decodeEntities(value);
        else if (attribute.compare(u"data-keywords", Qt::CaseInsensitive) == 0)
            found.keywords = value.toString();
    }
    *end = std::min(i, size);
    return found;
}

// The keywords of one anchor. A semicolon separates them, except the one that closes an
// entity such as "&eacute;", and the one after a name written as text with "&amp;", so that
// "&amp;copy;" is the keyword "&copy;".
QList<QStringView> splitKeywords(QStringView raw)
{
    QList<QStringView> keywords;
    qsizetype start = 0;
    qsizetype entity = -1; // where the entity being read began
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'&') {
            entity = i;
        } else if (c == u';') {
            if (entity < 0) {
                keywords.append(raw.sliced(start, i - start));
                start = i + 1;
            } else {
                entity = raw.sliced(entity, i - entity) == u"&amp" ? i : -1;
            }
        } else if (!c.isLetterOrNumber() && c != u'#') {
            entity = -1;
        }
    }
    keywords.append(raw.sliced(start));
    return keywords;
}

} // namespace

QList<HelpKeyword> helpKeywords(QStringView html)
{
    QList<HelpKeyword> keywords;
    qsizetype at = 0;
    while ((at = html.indexOf(u'<', at)) >= 0) {
        // An anchor inside a comment is no keyword: the files show their own markup there.
        if (html.sliced(at).startsWith(u"<!--")) {
            const qsizetype close = html.indexOf(u"-->", at + 4);
            if (close < 0)
                break;
            at = close + 3;
            continue;
        }
        at += 1;
        if (at + 1 >= html.size() || (html[at] != u'a' && html[at] != u'A') ||
            !isSpace(html[at + 1]))
            continue;
        at += 1;
        qsizetype end = at;
        const Attributes attributes = readAttributes(html, at, &end);
        at = end;
        if (attributes.name.isEmpty() || attributes.keywords.isEmpty())
            continue;
        const qsizetype close = html.indexOf(u"</a", end, Qt::CaseInsensitive);
        const QStringView inner = html.sliced(end, (close < 0 ? html.size() : close) - end);
        const QString topic =
            QTextDocumentFragment::fromHtml(inner.toString()).toPlainText().simplified();
        for (const QStringView raw : splitKeywords(attributes.keywords)) {
            const QString keyword = decodeEntities(raw.trimmed()).trimmed();
            if (!keyword.isEmpty())
                keywords.append(
                    {keyword, attributes.name, topic.isEmpty() ? attributes.name : topic});
        }
    }
    return keywords;
}

HelpFileText readHelpFile(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return {{}, QStringLiteral("The help file %1 does not exist.").arg(shown)};
    if (info.isDir())
        return {{}, QStringLiteral("%1 is a folder, not a help file.").arg(shown)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {
            {},
            QStringLiteral("The help file %1 cannot be read: %2.").arg(shown, file.errorString())};
    if (file.size() > LargestHelpFile)
        return {{}, QStringLiteral("The file %1 is too large to be a help file.").arg(shown)};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {
            {},
            QStringLiteral("The help file %1 cannot be read: %2.").arg(shown, file.errorString())};

    const QString damaged = QStringLiteral("The help file %1 is damaged: %2.");
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString html = decoder.decode(bytes);
    if (decoder.hasError())
        return {{}, damaged.arg(shown, QStringLiteral("it is not valid UTF-8 text"))};
    if (html.contains(QChar(0)))
        return {{}, damaged.arg(shown, QStringLiteral("it holds binary data"))};
    if (!html.contains(u"<html", Qt::CaseInsensitive))
        return {{}, damaged.arg(shown, QStringLiteral("it is not an HTML page"))};
    return {html, {}};
}
