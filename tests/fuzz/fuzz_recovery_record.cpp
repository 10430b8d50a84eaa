// Recovery records: any bytes read as a record or refused, never a crash, and what is read is
// what a record written from it reads as.
//
// Input: the bytes of a record file.
//
// Properties:
// - a record read has at least one batch, and its whole batches end within the input;
// - cut at the end of its last whole batch, it reads the same: whatever follows is a batch a
//   crash cut short, and is left out;
// - the record written anew from what was read (its base, all its edits in one batch, its
//   last batch's slot data) reads back as the same base, edits and slot data, and stands for
//   the same text, or is refused for the same reason;
// - a record written with any format a page can have (each encoding, line ending and final
//   line break), from what was read or from nothing, reads back with that format and the same
//   base and edits.
#include "fuzz_support.h"
#include "recovery/recovery_record.h"

namespace {

void everyFormatReadsBack(const RecordBase &base, const QByteArray &baseBytes, RecordMeta meta,
                          const std::vector<TextChange> &edits)
{
    for (int encoding = 0; encoding < int(TextEncoding::Count); ++encoding) {
        for (const LineEnding ending : {LineEnding::CrLf, LineEnding::Lf, LineEnding::Cr}) {
            for (const bool finalLineBreak : {false, true}) {
                meta.format = {TextEncoding(encoding), ending, finalLineBreak};
                // A declared set comes with its name.
                if (meta.format.encoding == TextEncoding::Declared)
                    meta.format.charset = "Shift_JIS";
                const QByteArray written =
                    encodeRecordHeader(base) + baseBytes + encodeRecordBatch(meta, edits);
                QString why;
                const std::optional<ParsedRecord> read = parseRecord(written, &why);
                FUZZ_CHECK(read && read->meta == meta && read->base == base &&
                           read->edits == edits);
            }
        }
    }
}

bool sameDocument(const DecodedDocument &a, const DecodedDocument &b)
{
    if (a.text != b.text || a.format != b.format || a.breaks.count() != b.breaks.count())
        return false;
    for (qsizetype i = 0; i < a.breaks.count(); ++i) {
        if (a.breaks.position(i, a.text.size()) != b.breaks.position(i, b.text.size()) ||
            a.breaks.ending(i) != b.breaks.ending(i))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes = FuzzInput(data, size).rest();
    QString why;
    const std::optional<ParsedRecord> record = parseRecord(bytes, &why);
    if (!record) {
        FUZZ_CHECK(!why.isEmpty());
        everyFormatReadsBack(RecordBase(), QByteArray(), RecordMeta(), {});
        return 0;
    }
    FUZZ_CHECK(record->batches >= 1);
    FUZZ_CHECK(record->batchesStart <= record->wholeLength);
    FUZZ_CHECK(record->wholeLength <= bytes.size());

    const std::optional<ParsedRecord> cut = parseRecord(bytes.first(record->wholeLength), &why);
    FUZZ_CHECK(cut && cut->batches == record->batches && cut->edits == record->edits &&
               cut->meta == record->meta);

    QByteArray again = encodeRecordHeader(record->base);
    if (record->base.kind == RecordBase::Kind::Text)
        again += textBytes(record->baseText);
    else if (record->base.kind == RecordBase::Kind::FileBytes)
        again += record->baseBytes;
    again += encodeRecordBatch(record->meta, record->edits);
    const std::optional<ParsedRecord> reread = parseRecord(again, &why);
    FUZZ_CHECK(reread && reread->base == record->base && reread->baseText == record->baseText &&
               reread->baseBytes == record->baseBytes && reread->edits == record->edits &&
               reread->meta == record->meta && reread->batches == 1 &&
               reread->wholeLength == again.size());

    QString whyFirst, whyAgain;
    const std::optional<DecodedDocument> text = recordedDocument(*record, &whyFirst);
    const std::optional<DecodedDocument> textAgain = recordedDocument(*reread, &whyAgain);
    FUZZ_CHECK(text.has_value() == textAgain.has_value());
    FUZZ_CHECK(text ? sameDocument(*text, *textAgain) : whyFirst == whyAgain);

    const QByteArray baseBytes = record->base.kind == RecordBase::Kind::Text
                                     ? textBytes(record->baseText)
                                     : record->baseBytes;
    everyFormatReadsBack(record->base, baseBytes, record->meta, record->edits);
    return 0;
}
