#include "html/html_tags.h"

#include "html/html_chars.h"
#include "html/tag_marks.h"

using Mode = HtmlLineState::Mode;

bool insideTag(HtmlLineState state)
{
    switch (state.mode) {
    case Mode::Tag:
    case Mode::TagAfterAttributeName:
    case Mode::TagBeforeValue:
    case Mode::DoubleQuotedValue:
    case Mode::SingleQuotedValue:
        return true;
    default:
        return false;
    }
}

// In a tag the lexer puts a tag's "<", "</", its name, and the blanks, "=", "/" and ">" between
// its attributes in ElementName spans, and outside one an ElementName span begins at a "<".
void readTags(QStringView text, const QList<HtmlSpan> &spans, HtmlLineState start,
              TagScanState &scan, TagReader &reader)
{
    bool inTag = insideTag(start);
    for (const HtmlSpan &span : spans) {
        const qsizetype end = span.start + span.length;
        if (span.kind != HtmlSpanKind::ElementName) {
            if (span.length > 0)
                scan.slash = false;
            continue;
        }
        qsizetype i = span.start;
        while (i < end) {
            const char16_t c = text[i].unicode();
            if (!inTag) {
                if (c != u'<') { // not the lexer's way; read on
                    ++i;
                    continue;
                }
                const bool endTag = i + 1 < end && text[i + 1] == u'/';
                const qsizetype name = i + (endTag ? 2 : 1);
                const qsizetype nameEnd = name + tagNameLength(text.sliced(name, end - name));
                if (nameEnd > name)
                    reader.tagName(name, nameEnd - name, endTag);
                inTag = true;
                scan.slash = false;
                i = nameEnd;
                continue;
            }
            if (c == u'>') {
                reader.tagEnd(scan.slash);
                inTag = false;
            }
            scan.slash = c == u'/';
            ++i;
        }
    }
}
