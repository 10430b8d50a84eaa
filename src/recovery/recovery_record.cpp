/*
 * Turns a recovery record into bytes and back. A record is a framed header naming the base
 * (nothing, a file's bytes or a text), then the base's content, then batches of edits, each framed
 * with its own size and check value. Writer and Reader are the two halves of one little-endian
 * format, so the encode functions and their readers must change together, field by field.
 * parseRecord walks the frames with one Reader and gathers the edits; recordedDocument then
 * rebuilds the base and applies them. A torn last batch is dropped, while other damage rejects the
 * record with a reason.
 */
#include "recovery/recovery_record.h"

#include "text/content_hash.h"
#include "text/document_codec.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Eight characters without a closing zero, so sizeof is exactly what goes to disk.
constexpr char Magic[8] = {'Q', 'M', 'R', 'E', 'C', 'O', 'R', 'D'};
// 2: each line keeps its own ending, and every encoding of a page is taken.
constexpr quint32 Version = 2;
// Written little-endian, so the bytes in the file read B, T, C, H in that order.
constexpr quint32 BatchMarker = 0x48435442; // "BTCH"
// Numbers before a batch's payload: its marker and size; after it: its check value.
constexpr qsizetype BatchFrame = 4 + 4 + 8;

void setWhy(QString *why, const char *text)
{
    if (why)
        *why = QString::fromLatin1(text);
}

// Appends fields with no tags or padding: only their order and width tell a Reader what they are.
class Writer
{
public:
    QByteArray bytes;

    // The width on disk is that of T, which is why callers cast enums, flags and sizes to a fixed
    // type first.
    template <typename T> void number(T value)
    {
        char raw[sizeof(T)];
        qToLittleEndian(value, raw);
        bytes.append(raw, sizeof(T));
    }
    // The length counts UTF-16 units, not bytes: "ab" is stored as the number 2 and then four
    // bytes, eight in all.
    void text(QStringView value)
    {
        number(quint32(value.size()));
        bytes.append(textBytes(value));
    }
    void endings(QByteArrayView value)
    {
        number(quint32(value.size()));
        bytes.append(value);
    }
    // The widths follow from the types in FileStamp. Reader::stamp takes one byte and four 64-bit
    // numbers, so another type there would shift all that follows.
    void stamp(const FileStamp &value)
    {
        number(quint8(value.exists));
        number(value.modifiedNs);
        number(value.size);
        number(value.device);
        number(value.inode);
    }
};

// Takes fields in order, with a failure that sticks: after one, later numbers read as zero and
// texts as empty. Callers can thus read several fields and test ok() once. A failure also moves to
// the end, so atEnd() alone does not show success.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    qsizetype position() const { return at_; }
    qsizetype left() const { return bytes_.size() - at_; }
    bool atEnd() const { return at_ == bytes_.size(); }

    template <typename T> T number()
    {
        if (!take(sizeof(T)))
            return T();
        // take has already moved past the number, so its bytes lie just behind at_.
        return qFromLittleEndian<T>(bytes_.data() + at_ - qsizetype(sizeof(T)));
    }
    QString characters(qint64 count)
    {
        // Compared with half of what is left before doubling, so a huge count cannot overflow:
        // with 7 bytes left, at most 3 characters pass.
        if (count < 0 || count > left() / 2 || !take(qsizetype(count) * 2))
            return fail();
        QString value(qsizetype(count), Qt::Uninitialized);
        qFromLittleEndian<char16_t>(bytes_.data() + at_ - count * 2, count,
                                    reinterpret_cast<char16_t *>(value.data()));
        return value;
    }
    QString text() { return characters(number<quint32>()); }
    // Line endings, one a byte; a value that is no line ending is damage.
    QByteArray endings()
    {
        const auto count = number<quint32>();
        if (!take(count))
            return QByteArray();
        const QByteArrayView value = bytes_.sliced(at_ - count, count);
        for (const char ending : value) {
            if (quint8(ending) > quint8(LineEnding::Cr)) {
                fail();
                return QByteArray();
            }
        }
        return value.toByteArray();
    }
    FileStamp stamp()
    {
        FileStamp value;
        const quint8 exists = number<quint8>();
        if (exists > 1)
            fail();
        value.exists = exists == 1;
        value.modifiedNs = number<qint64>();
        value.size = number<qint64>();
        value.device = number<quint64>();
        value.inode = number<quint64>();
        return value;
    }
    // Neither checks nor moves: the caller first compares size with left(), then skips it. The
    // result points into the input and copies nothing.
    QByteArrayView view(qsizetype size) const { return bytes_.sliced(at_, size); }
    void skip(qsizetype size) { take(size); }
    // Returns an empty string so that characters can fail and return in one statement.
    QString fail()
    {
        ok_ = false;
        at_ = bytes_.size();
        return QString();
    }

private:
    bool take(qsizetype size)
    {
        if (!ok_ || size > left()) {
            fail();
            return false;
        }
        at_ += size;
        return true;
    }

    QByteArrayView bytes_;
    qsizetype at_ = 0;
    bool ok_ = true;
};

// Numbers are checked against the enums' ranges before they are cast. A field cut off reads as
// zero, which would pass as a value, so the last word is in.ok().
bool readFormat(Reader &in, DocumentFormat &format)
{
    const auto encoding = in.number<quint8>();
    const auto lineEnding = in.number<quint8>();
    const auto finalLineBreak = in.number<quint8>();
    if (encoding >= quint8(TextEncoding::Count) || lineEnding > quint8(LineEnding::Cr) ||
        finalLineBreak > 1)
        return false;
    format.encoding = TextEncoding(encoding);
    format.lineEnding = LineEnding(lineEnding);
    format.finalLineBreak = finalLineBreak == 1;
    if (format.encoding == TextEncoding::Declared) {
        // A character set's name: a few letters, digits and marks.
        const QString charset = in.text();
        if (charset.isEmpty() || charset.size() > 64 ||
            !std::all_of(charset.begin(), charset.end(),
                         [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; }))
            return false;
        format.charset = charset.toLatin1();
    }
    return in.ok();
}

// One batch's payload; false when it does not read as one.
bool readBatch(QByteArrayView payload, RecordMeta &meta, std::vector<TextChange> &edits)
{
    // meta and edits may be partly filled when this returns false; readBatches passes fresh ones
    // and keeps them only on success.
    Reader in(payload);
    meta.timeMs = in.number<qint64>();
    meta.filePath = in.text();
    if (!readFormat(in, meta.format))
        return false;
    meta.stamp = in.stamp();
    meta.stampHash = in.number<quint64>();
    // The 24 below is 8 for the position, 8 for the removed count and 4 for each of two lengths,
    // both of which may be zero. With 240 bytes left, a count of 11 is refused.
    const auto count = in.number<quint32>();
    // Each edit takes at least 24 bytes: a count beyond that is damage, not a reason to
    // reserve memory.
    if (!in.ok() || count > quint64(in.left()) / 24)
        return false;
    for (quint32 i = 0; i < count; ++i) {
        TextChange edit;
        edit.position = in.number<qint64>();
        edit.removed = in.number<qint64>();
        edit.inserted = in.text();
        edit.endings = in.endings();
        if (!in.ok() || edit.position < 0 || edit.removed < 0)
            return false;
        edits.push_back(std::move(edit));
    }
    // Bytes left over after the last edit are damage too.
    return in.ok() && in.atEnd();
}

} // namespace

QByteArray textBytes(QStringView text)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // Borrows the text's memory instead of copying it: the result holds only while the text lives
    // unchanged. Writer::text appends it at once, which makes the copy.
    return QByteArray::fromRawData(reinterpret_cast<const char *>(text.utf16()),
                                   text.size() * qsizetype(sizeof(char16_t)));
#else
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
#endif
}

// Covers only what describes the base. The text or file bytes themselves must be written right
// after it, where readBaseContent looks for them. For kind Empty the payload is the one kind byte,
// so the header takes 8 + 4 + 4 + 1 + 8 = 25 bytes.
QByteArray encodeRecordHeader(const RecordBase &base)
{
    Writer payload;
    payload.number(quint8(base.kind));
    if (base.kind != RecordBase::Kind::Empty) {
        payload.number(base.textHash);
        payload.number(base.textLength);
    }
    if (base.kind == RecordBase::Kind::FileBytes)
        payload.number(base.bytesLength);
    if (base.kind == RecordBase::Kind::Text)
        payload.endings(base.endings);
    // The payload is built apart because its size goes before it and its check value after it.
    Writer out;
    out.bytes.append(Magic, sizeof Magic);
    out.number(Version);
    out.number(quint32(payload.bytes.size()));
    out.bytes.append(payload.bytes);
    out.number(contentHash(payload.bytes));
    return out.bytes;
}

// The field order is the one readBatch takes. A batch may hold no edits and still bring newer meta
// data.
QByteArray encodeRecordBatch(const RecordMeta &meta, const std::vector<TextChange> &edits)
{
    Writer payload;
    payload.number(meta.timeMs);
    payload.text(meta.filePath);
    payload.number(quint8(meta.format.encoding));
    payload.number(quint8(meta.format.lineEnding));
    payload.number(quint8(meta.format.finalLineBreak));
    // readFormat expects a name only for this encoding; writing one for another would shift the
    // stamp.
    if (meta.format.encoding == TextEncoding::Declared)
        payload.text(QString::fromLatin1(meta.format.charset));
    payload.stamp(meta.stamp);
    payload.number(meta.stampHash);
    payload.number(quint32(edits.size()));
    for (const TextChange &edit : edits) {
        payload.number(edit.position);
        payload.number(edit.removed);
        payload.text(edit.inserted);
        payload.endings(edit.endings);
    }
    Writer out;
    out.number(BatchMarker);
    out.number(quint32(payload.bytes.size()));
    out.bytes.append(payload.bytes);
    out.number(contentHash(payload.bytes));
    return out.bytes;
}

namespace {

// The frame of the header and its payload: magic, version, size and check value; false and
// why when they do not hold.
bool readHeaderFrame(Reader &in, QByteArrayView bytes, QByteArrayView &header, QString *why)
{
    if (bytes.size() < qsizetype(sizeof Magic) ||
        std::memcmp(bytes.data(), Magic, sizeof Magic) != 0) {
        setWhy(why, "It is not a recovery record.");
        return false;
    }
    in.skip(sizeof Magic);
    // Tested before the size, since the layout from here on belongs to this version alone.
    if (in.number<quint32>() != Version) {
        setWhy(why, "It was written by another version of Quillmark.");
        return false;
    }
    const auto headerSize = in.number<quint32>();
    // The 8 is the check value behind the payload: a 25-byte payload needs 33 bytes left. The size
    // is compared first, so the subtraction cannot go below zero.
    if (!in.ok() || headerSize > quint64(in.left()) || in.left() - headerSize < 8) {
        setWhy(why, "It was cut short.");
        return false;
    }
    header = in.view(headerSize);
    in.skip(headerSize);
    if (in.number<quint64>() != contentHash(header)) {
        setWhy(why, "Its header is damaged.");
        return false;
    }
    return true;
}

// What the header's payload says the text starts from.
bool readBase(QByteArrayView header, RecordBase &base)
{
    // A reader over the payload alone, so that a wrong length inside it cannot run on into the
    // base's content.
    Reader h(header);
    const auto kind = h.number<quint8>();
    if (kind > quint8(RecordBase::Kind::Text))
        return false;
    base.kind = RecordBase::Kind(kind);
    if (base.kind != RecordBase::Kind::Empty) {
        base.textHash = h.number<quint64>();
        base.textLength = h.number<qint64>();
    }
    if (base.kind == RecordBase::Kind::FileBytes)
        base.bytesLength = h.number<qint64>();
    if (base.kind == RecordBase::Kind::Text)
        base.endings = h.endings();
    // The upper limit holds the text to lengths that fit an int. Unread bytes at the end count as
    // damage.
    return h.ok() && h.atEnd() && base.textLength >= 0 &&
           base.textLength <= std::numeric_limits<int>::max() && base.bytesLength >= 0;
}

// The text or the file's bytes that follow the header.
bool readBaseContent(Reader &in, ParsedRecord &record, QString *why)
{
    // A kept text is checked here. For file bytes the check value is that of the decoded text, so
    // recordedDocument checks it after decoding. Kind Empty has no content and passes straight
    // through.
    if (record.base.kind == RecordBase::Kind::Text) {
        if (record.base.textLength > in.left() / 2) {
            setWhy(why, "It was cut short.");
            return false;
        }
        record.baseText = in.characters(record.base.textLength);
        if (contentHash(QStringView(record.baseText)) != record.base.textHash) {
            setWhy(why, "Its text is damaged.");
            return false;
        }
    } else if (record.base.kind == RecordBase::Kind::FileBytes) {
        if (record.base.bytesLength > in.left()) {
            setWhy(why, "It was cut short.");
            return false;
        }
        // Copied, because the record may outlive the bytes it was parsed from: readKept frees them
        // before it rebuilds the text.
        record.baseBytes = in.view(qsizetype(record.base.bytesLength)).toByteArray();
        in.skip(qsizetype(record.base.bytesLength));
    }
    return true;
}

// The whole batches up to the end, or up to one a crash cut short.
bool readBatches(Reader &in, ParsedRecord &record, QString *why)
{
    while (!in.atEnd()) {
        // A batch that does not reach its end is the one a crash interrupted: the last.
        if (in.left() < BatchFrame)
            break;
        // With a full frame's worth of bytes left, a wrong marker is damage and not a torn end, so
        // the whole record is refused.
        if (in.number<quint32>() != BatchMarker) {
            setWhy(why, "It is damaged.");
            return false;
        }
        const auto size = in.number<quint32>();
        // Added in 64 bits, so a size close to the 32-bit limit cannot wrap round and seem to fit.
        // The 8 is the check value.
        if (quint64(in.left()) < quint64(size) + 8)
            break;
        const QByteArrayView payload = in.view(size);
        in.skip(size);
        RecordMeta meta;
        std::vector<TextChange> edits;
        // The check value comes first, so the fields are read only from a payload that matches it.
        if (in.number<quint64>() != contentHash(payload) || !readBatch(payload, meta, edits)) {
            setWhy(why, "It is damaged.");
            return false;
        }
        // Meta data is replaced by each later batch, while edits pile up in the order they were
        // recorded.
        record.meta = std::move(meta);
        record.edits.insert(record.edits.end(), std::make_move_iterator(edits.begin()),
                            std::make_move_iterator(edits.end()));
        // Moves on only after a batch has held, and so leaves out a torn end: with batches from
        // 25, one whole batch of 100 bytes and 30 stray bytes, it stays at 125.
        record.wholeLength = in.position();
        ++record.batches;
    }
    // The file name, format and time stand only in batches, so a record without a whole one cannot
    // be restored.
    if (record.batches == 0) {
        setWhy(why, "It was cut short.");
        return false;
    }
    return true;
}

} // namespace

// Each step leaves the reader where the next begins: frame, base content, batches. The first that
// fails has set the reason and ends the parse.
std::optional<ParsedRecord> parseRecord(QByteArrayView bytes, QString *why)
{
    ParsedRecord record;
    Reader in(bytes);
    QByteArrayView header;
    if (!readHeaderFrame(in, bytes, header, why))
        return std::nullopt;
    if (!readBase(header, record.base)) {
        setWhy(why, "Its header is damaged.");
        return std::nullopt;
    }
    if (!readBaseContent(in, record, why))
        return std::nullopt;
    record.batchesStart = in.position();
    record.wholeLength = in.position();
    if (!readBatches(in, record, why))
        return std::nullopt;
    return record;
}

namespace {

// The text of a record's start with its line breaks: those of the file's bytes, or of the text
// kept, where a break without an ending of its own takes the slot's.
DecodedDocument baseDocument(const ParsedRecord &record)
{
    if (record.base.kind == RecordBase::Kind::FileBytes)
        return decodeDocument(record.baseBytes);
    DecodedDocument document;
    document.text = record.baseText;
    const QByteArray &endings = record.base.endings;
    // Counts breaks in step with the stored endings. For "a\nb\nc" with one ending stored, the
    // break at 1 takes it and the break at 3 takes the slot's.
    qsizetype next = 0;
    for (qsizetype i = document.text.indexOf(u'\n'); i >= 0;
         i = document.text.indexOf(u'\n', i + 1), ++next)
        document.breaks.append(i, next < endings.size() ? LineEnding(endings[next])
                                                        : record.meta.format.lineEnding);
    return document;
}

} // namespace

// Decoding the file bytes must give the very text the edits were made on, or their positions would
// point elsewhere; hence the test of length and check value before they are applied.
std::optional<DecodedDocument> recordedDocument(const ParsedRecord &record, QString *why)
{
    DecodedDocument base = baseDocument(record);
    // For kind Text the check value was checked when the record was read.
    if (record.base.kind == RecordBase::Kind::FileBytes &&
        (base.text.size() != record.base.textLength ||
         contentHash(QStringView(base.text)) != record.base.textHash)) {
        setWhy(why, "Its text is damaged.");
        return std::nullopt;
    }
    std::optional<DecodedDocument> document =
        applyChanges(std::move(base), record.edits, record.meta.format.lineEnding);
    if (!document) {
        setWhy(why, "Its edits do not fit its text.");
        return std::nullopt;
    }
    // The last batch's format wins over the one found by decoding the base, as it may have changed
    // since.
    document->format = record.meta.format;
    return document;
}
