#include "html/page_colors.h"

namespace {

QString colorValue(ColorValue color)
{
    return QStringLiteral("=\"#") + FormatHtmlColor(color) + u'"';
}

// The new BODY element of a page that has none. The dialog has no colour of its own for the
// active link, and a tag without ALINK would leave it to the browser's own default (often
// red) on a page whose other colours were all chosen; a link being clicked takes the colour
// of a visited one instead.
QString newBodyElement(const PageColors &colors)
{
    return QStringLiteral("<BODY BGCOLOR") + colorValue(colors.background) +
           QStringLiteral(" TEXT") + colorValue(colors.text) + QStringLiteral(" LINK") +
           colorValue(colors.link) + QStringLiteral(" VLINK") + colorValue(colors.visitedLink) +
           QStringLiteral(" ALINK") + colorValue(colors.visitedLink) + QStringLiteral("></BODY>");
}

} // namespace

QList<TextEdit> SetupEdits(QStringView text, const PageColors &colors)
{
    const std::optional<BodyTag> tag = FindBodyTag(text);
    if (!tag)
        return {TextEdit{FindHeadEnd(text), 0, newBodyElement(colors)}};

    // Every edit falls inside the tag after "<BODY", so the tag keeps its start and only its
    // own text is followed through the four writes; a long page is not copied.
    const struct
    {
        QStringView name;
        ColorValue color;
    } attributes[] = {
        {u"text", colors.text},
        {u"link", colors.link},
        {u"vlink", colors.visitedLink},
        {u"bgcolor", colors.background},
    };
    QString tagText = BodyTagText(text, *tag).toString();
    QList<TextEdit> edits;
    for (const auto &attribute : attributes) {
        const std::optional<TextEdit> edit =
            WriteBodyColor(tagText, attribute.name, attribute.color);
        if (!edit)
            continue;
        tagText.replace(edit->start, edit->length, edit->text);
        edits.append(TextEdit{tag->start + edit->start, edit->length, edit->text});
    }
    return edits;
}

QList<TextEdit> FontWrapEdits(qsizetype selectionStart, qsizetype selectionLength, ColorValue color)
{
    const QString open =
        QStringLiteral("<FONT COLOR=\"#") + FormatHtmlColor(color) + QStringLiteral("\">");
    QList<TextEdit> edits{TextEdit{selectionStart, 0, open}};
    if (selectionLength > 0)
        edits.append(
            TextEdit{selectionStart + open.size() + selectionLength, 0, QStringLiteral("</FONT>")});
    return edits;
}
