// The HTML lexer on any line from any state: the spans cover the line exactly once, in order,
// and a line break carries all the lexer needs to go on.
//
// Input: one byte for the start state's mode and one for its element (any values, out of range
// too), one for the length of a part (below), then the text as UTF-16 units, lone surrogates
// included.
//
// Properties:
// - lexing the whole text as one line gives non-empty spans, in order, without gap or overlap,
//   no two neighbours of one kind, covering the text; the end state is one the lexer keeps
//   (lexing an empty line from it gives it back) and htmlLineEndState gives the same;
// - lexing the text's lines one after the other, each from the state the line above ended in,
//   gives every character the kind it has in the whole text (where a line break is only white
//   space) and ends in the same state;
// - lexing the whole text part after part, each up to the part's length past where the last
//   one stopped, moves on every time, stops at or past that length, and gives every character
//   the kind it has in the whole text, and the same end;
// - a stretch of the text from each of those places, cut off at or after the part's length,
//   lexed as a line of its own from the place's state, gives every character up to
//   HtmlLexerLookAhead short of the cut the kind it has in the whole text, and, where it stops
//   that far short of the cut or at the text's end, the same place.
#include "fuzz_support.h"
#include "html/html_lexer.h"

#include <vector>

namespace {

// The kind of each character of line, after checking the spans' order and cover.
std::vector<HtmlSpanKind> checkedKinds(QStringView line, HtmlLineState start, HtmlLineState &end)
{
    QList<HtmlSpan> spans;
    end = lexHtmlLine(line, start, spans);
    FUZZ_CHECK(htmlLineEndState(line, start) == end);
    FUZZ_CHECK(lexHtmlLine(QStringView(), end, spans) == end);
    FUZZ_CHECK(spans.isEmpty());

    lexHtmlLine(line, start, spans);
    std::vector<HtmlSpanKind> kinds;
    kinds.reserve(std::size_t(line.size()));
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const HtmlSpan &span = spans[i];
        FUZZ_CHECK(span.start == qsizetype(kinds.size()));
        FUZZ_CHECK(span.length > 0);
        FUZZ_CHECK(int(span.kind) < HtmlSpanKindCount);
        FUZZ_CHECK(i == 0 || spans[i - 1].kind != span.kind);
        kinds.insert(kinds.end(), std::size_t(span.length), span.kind);
    }
    FUZZ_CHECK(qsizetype(kinds.size()) == line.size());
    return kinds;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const auto mode = HtmlLineState::Mode(input.byte());
    const auto element = HtmlLineState::Element(input.byte());
    const HtmlLineState start{mode, element};
    const qsizetype partLength = 1 + input.byte();
    const QString text = input.restAsUtf16();

    HtmlLineState wholeEnd;
    const std::vector<HtmlSpanKind> whole = checkedKinds(text, start, wholeEnd);

    HtmlLineState state = start;
    qsizetype from = 0;
    for (;;) {
        const qsizetype lineEnd = [&] {
            const qsizetype at = text.indexOf(u'\n', from);
            return at < 0 ? text.size() : at;
        }();
        const QStringView line = QStringView(text).sliced(from, lineEnd - from);
        HtmlLineState end;
        const std::vector<HtmlSpanKind> kinds = checkedKinds(line, state, end);
        for (qsizetype i = 0; i < line.size(); ++i)
            FUZZ_CHECK(kinds[std::size_t(i)] == whole[std::size_t(from + i)]);
        state = end;
        if (lineEnd == text.size())
            break;
        from = lineEnd + 1;
    }
    FUZZ_CHECK(state == wholeEnd);

    // Lexing up to 0 reads nothing, but gives the state as the lexer keeps it.
    HtmlLinePlace place = htmlLinePlaceFrom(text, {0, start}, 0);
    FUZZ_CHECK(place.at == 0);
    QList<HtmlSpan> spans;
    while (place.at < text.size()) {
        const qsizetype until = place.at + partLength;
        const HtmlLinePlace next = lexHtmlLineFrom(text, place, until, spans);
        FUZZ_CHECK(next.at > place.at);
        FUZZ_CHECK(next.at >= until || next.at == text.size());
        FUZZ_CHECK(htmlLinePlaceFrom(text, place, until) == next);
        qsizetype at = place.at;
        for (const HtmlSpan &span : spans) {
            FUZZ_CHECK(span.start == at && span.length > 0);
            for (qsizetype i = 0; i < span.length; ++i)
                FUZZ_CHECK(whole[std::size_t(at + i)] == span.kind);
            at += span.length;
        }
        FUZZ_CHECK(at == next.at);

        for (const qsizetype cut : {partLength, partLength + 2 * HtmlLexerLookAhead}) {
            const qsizetype end = std::min(text.size(), place.at + cut);
            const bool toTheEnd = end == text.size();
            const QStringView stretch = QStringView(text).sliced(place.at, end - place.at);
            const HtmlLinePlace stopped =
                lexHtmlLineFrom(stretch, {0, place.state}, partLength, spans);
            const qsizetype sure = toTheEnd ? end : end - HtmlLexerLookAhead;
            for (const HtmlSpan &span : spans) {
                for (qsizetype i = span.start; i < span.start + span.length; ++i)
                    FUZZ_CHECK(place.at + i >= sure ||
                               whole[std::size_t(place.at + i)] == span.kind);
            }
            if (place.at + stopped.at <= sure)
                FUZZ_CHECK(place.at + stopped.at == next.at && stopped.state == next.state);
        }
        place = next;
    }
    FUZZ_CHECK(place.state == wholeEnd);
    return 0;
}
