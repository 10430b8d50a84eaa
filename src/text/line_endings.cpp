#include "text/line_endings.h"

#include <QStringView>
#include <algorithm>

namespace {

LineEndingCounts countLineEndings(QStringView text)
{
    LineEndingCounts counts;
    const qsizetype lineFeeds = text.count(u'\n');
    for (qsizetype i = text.indexOf(u'\r'); i >= 0; i = text.indexOf(u'\r', i + 1)) {
        if (i + 1 < text.size() && text[i + 1] == u'\n')
            ++counts.crLf;
        else
            ++counts.cr;
    }
    counts.lf = lineFeeds - counts.crLf;
    return counts;
}

} // namespace

LineEnding mainLineEnding(const LineEndingCounts &counts)
{
    if (counts.lf > counts.crLf && counts.lf >= counts.cr)
        return LineEnding::Lf;
    if (counts.cr > counts.crLf && counts.cr > counts.lf)
        return LineEnding::Cr;
    return LineEnding::CrLf;
}

SplitLineEndings splitLineEndings(QString &text)
{
    const LineEndingCounts counts = countLineEndings(text);
    SplitLineEndings split;
    split.mainEnding = mainLineEnding(counts);
    const bool crBreaks = split.mainEnding == LineEnding::Cr;
    split.breaks.reserve(counts.lf + counts.crLf + (crBreaks ? counts.cr : 0));
    if (counts.crLf == 0 && (counts.cr == 0 || !crBreaks)) {
        // Nothing to take out: only the line feeds to index.
        const QStringView view(text);
        for (qsizetype i = view.indexOf(u'\n'); i >= 0; i = view.indexOf(u'\n', i + 1))
            split.breaks.append(i, LineEnding::Lf);
        return split;
    }
    // Line by line, each line moved down over the CRs taken out before it.
    QChar *data = text.data();
    const qsizetype size = text.size();
    qsizetype out = 0;
    qsizetype from = 0;
    const QStringView view(text);
    // The next LF and CR at or after from, each searched again only once passed, so that
    // the page is walked once however its kinds alternate.
    qsizetype nextLf = -2, nextCr = crBreaks ? -2 : -1;
    const auto next = [&view, size](qsizetype &cached, char16_t c, qsizetype at) {
        if (cached != -1 && cached < at)
            cached = at < size ? view.indexOf(c, at) : -1;
        return cached;
    };
    for (;;) {
        const qsizetype lf = next(nextLf, u'\n', from);
        qsizetype at = crBreaks ? next(nextCr, u'\r', from) : -1;
        qsizetype end = lf < 0 ? size : lf;
        if (at >= 0 && at < end)
            end = at;
        else
            at = -1;
        LineEnding ending = LineEnding::Lf;
        qsizetype after = end + 1;
        if (at >= 0) {
            ending = end + 1 < size && data[end + 1] == u'\n' ? LineEnding::CrLf : LineEnding::Cr;
            after = ending == LineEnding::CrLf ? end + 2 : end + 1;
        } else if (end > from && end < size && data[end - 1] == u'\r') {
            // CR LF on a page whose lone CRs are characters.
            ending = LineEnding::CrLf;
            --end;
        }
        if (out != from)
            std::copy(data + from, data + end, data + out);
        out += end - from;
        if (end >= size)
            break;
        split.breaks.append(out, ending);
        data[out++] = u'\n';
        from = after;
    }
    text.truncate(out);
    return split;
}
