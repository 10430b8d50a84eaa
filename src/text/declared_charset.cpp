#include "text/declared_charset.h"

#include "text/line_index.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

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

// Bytes every page's markup is written in, which a character set a page may declare must read
// as themselves.
constexpr char MarkupBytes[] =
    "\t\n\f\r !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

// The decoder for the character set bytes declare, when it is one to read them in: known to
// the toolkit, reading markup as itself (so not UTF-16 or EBCDIC), and not one of the sets the
// other readings already cover (UTF-8; Latin-1 and ASCII, which pages mean as Windows-1252).
std::optional<QStringDecoder> declaredDecoder(QByteArrayView bytes)
{
    const QByteArray name = declaredCharset(bytes);
    if (name.isEmpty())
        return std::nullopt;
    QStringDecoder probe(name.constData(), QStringConverter::Flag::Stateless);
    if (!probe.isValid())
        return std::nullopt;
    const QByteArrayView known(probe.name());
    for (const char *covered : {"UTF-8", "ISO-8859-1", "windows-1252", "US-ASCII"}) {
        if (known.compare(covered, Qt::CaseInsensitive) == 0)
            return std::nullopt;
    }
    const QByteArrayView markup(MarkupBytes, sizeof MarkupBytes - 1);
    if (QString(probe.decode(markup)) != QLatin1StringView(markup) || probe.hasError())
        return std::nullopt;
    return QStringDecoder(name.constData());
}

// Where in run the first character is that the set cannot hold or holds only as another
// (a look-alike that reads back different); 0 when each holds on its own.
qsizetype firstUnencodable(QStringView run, const QByteArray &charset)
{
    QStringEncoder encoder(charset.constData(), QStringConverter::Flag::Stateless);
    QStringDecoder decoder(charset.constData(), QStringConverter::Flag::Stateless);
    for (qsizetype i = 0; i < run.size(); ++i) {
        const qsizetype length =
            run[i].isHighSurrogate() && i + 1 < run.size() && run[i + 1].isLowSurrogate() ? 2 : 1;
        const QStringView c = run.sliced(i, length);
        const QByteArray bytes = encoder.encode(c);
        if (encoder.hasError() || QString(decoder.decode(bytes)) != c || decoder.hasError())
            return i;
        encoder.resetState();
        decoder.resetState();
        i += length - 1;
    }
    return 0;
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

std::optional<DeclaredText> decodeDeclared(QByteArrayView bytes, qsizetype room)
{
    std::optional<QStringDecoder> decoder = declaredDecoder(bytes);
    if (!decoder)
        return std::nullopt;
    constexpr qsizetype Piece = 64 * 1024;
    // A few bytes more: the end of a character the piece before began.
    QString piece(decoder->requiredSpace(Piece + 4), Qt::Uninitialized);
    QString text;
    // A character a byte or more in every such set.
    text.reserve(bytes.size() + room);
    for (qsizetype from = 0; from < bytes.size(); from += Piece) {
        const QByteArrayView part = bytes.sliced(from, std::min(Piece, bytes.size() - from));
        const QChar *const end = decoder->appendToBuffer(piece.data(), part);
        if (decoder->hasError())
            return std::nullopt;
        text.append(piece.constData(), end - piece.constData());
    }
    return DeclaredText{std::move(text), decoder->name()};
}

namespace {

// Stretches of whole characters of a text, in order, as bytes in a declared set: each encoded,
// read back, and its line breaks given their endings.
class DeclaredStretches
{
public:
    DeclaredStretches(const DocumentFormat &format, const LineIndex *breaks,
                      const EncodedPartSink &put, ContentHasher *textHash)
        : format_(format), breaks_(breaks), put_(put), textHash_(textHash),
          encoder_(format.charset.constData(), QStringConverter::Flag::Stateless),
          decoder_(format.charset.constData(), QStringConverter::Flag::Stateless)
    {
    }

    // False where a character of the stretch cannot be written (unencodableAt() tells where)
    // or the part was refused.
    bool put(QStringView stretch)
    {
        // A set this toolkit does not know (named by a recovery record made elsewhere) holds
        // nothing but the line endings.
        if (!encoder_.isValid()) {
            unencodableAt_ = position_;
            return false;
        }
        const QByteArray encoded = encoder_.encode(stretch);
        // The set reads markup as itself, LF included; a byte 0A inside a character of several
        // bytes would be taken for a line break, so such a stretch is not written.
        if (encoder_.hasError() || QString(decoder_.decode(encoded)) != stretch ||
            decoder_.hasError() || encoded.count('\n') != stretch.count(u'\n')) {
            unencodableAt_ = position_ + firstUnencodable(stretch, format_.charset);
            return false;
        }
        if (textHash_)
            textHash_->add(stretch);
        bytes_.clear();
        for (qsizetype at = 0; at < encoded.size();) {
            const qsizetype lf = encoded.indexOf('\n', at);
            bytes_.append(QByteArrayView(encoded).sliced(at, (lf < 0 ? encoded.size() : lf) - at));
            if (lf < 0)
                break;
            const LineEnding ending = breaks_ && nextBreak_ < breaks_->count()
                                          ? breaks_->ending(nextBreak_++)
                                          : format_.lineEnding;
            bytes_.append(endingBytes(ending));
            at = lf + 1;
        }
        position_ += stretch.size();
        return put_(bytes_);
    }
    bool putEnding(LineEnding ending) { return put_(endingBytes(ending)); }
    qsizetype unencodableAt() const { return unencodableAt_; }

private:
    static QByteArrayView endingBytes(LineEnding ending)
    {
        static constexpr QByteArrayView Endings[3] = {"\r\n", "\n", "\r"};
        return Endings[int(ending)];
    }

    const DocumentFormat &format_;
    const LineIndex *breaks_;
    const EncodedPartSink &put_;
    ContentHasher *textHash_;
    QStringEncoder encoder_;
    QStringDecoder decoder_;
    qsizetype nextBreak_ = 0;
    qsizetype position_ = 0;
    qsizetype unencodableAt_ = -1;
    QByteArray bytes_;
};

} // namespace

bool encodeDeclared(TextPieces text, const DocumentFormat &format, const LineIndex *breaks,
                    const EncodedPartSink &put, qsizetype *unencodableAt, ContentHasher *textHash)
{
    constexpr qsizetype Piece = 64 * 1024;
    DeclaredStretches stretches(format, breaks, put, textHash);
    const auto done = [&](bool ok) {
        *unencodableAt = stretches.unencodableAt();
        return ok;
    };
    // A high surrogate whose low half may begin the next stretch.
    QString carried;
    QChar last;
    for (const QStringView piece : text) {
        for (qsizetype at = 0; at < piece.size();) {
            const qsizetype count = std::min(Piece, piece.size() - at);
            QStringView stretch = piece.sliced(at, count);
            at += count;
            QString joined;
            if (!carried.isEmpty()) {
                joined = carried + stretch.toString();
                carried.clear();
                stretch = joined;
            }
            last = stretch.back();
            if (stretch.back().isHighSurrogate()) {
                carried = stretch.back();
                stretch.chop(1);
            }
            if (!stretch.isEmpty() && !stretches.put(stretch))
                return done(false);
        }
    }
    if (!carried.isEmpty() && !stretches.put(carried))
        return done(false);
    if (format.finalLineBreak && last != u'\n')
        return done(stretches.putEnding(format.lineEnding));
    return done(true);
}
