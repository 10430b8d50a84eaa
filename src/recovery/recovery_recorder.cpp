#include "recovery/recovery_recorder.h"

#include "core/workspace.h"
#include "editor/editor_box.h"
#include "files/document_file.h"
#include "files/file_writer.h"
#include "platform/platform.h"
#include "recovery/background_writer.h"
#include "recovery/record_writer.h"
#include "recovery/recovery_store.h"
#include "text/content_hash.h"
#include "text/document_codec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

// A record's edits may grow to the larger of these before the next pause makes a whole-text
// record in its place: replaying them stays quick, and copying the text is paid for by the
// edits since the last copy.
constexpr qint64 CompactFromBytes = 1024 * 1024;
constexpr qint64 CompactFromEdits = 4096;

// The endings of the line breaks of inserted, which the buffer holds from position on.
QByteArray insertedEndings(const TextBuffer &buffer, qsizetype position, QStringView inserted)
{
    QByteArray endings;
    qsizetype line = -1;
    for (qsizetype i = inserted.indexOf(u'\n'); i >= 0; i = inserted.indexOf(u'\n', i + 1)) {
        if (line < 0)
            line = buffer.lineOf(position + i);
        endings.append(char(buffer.lineEnding(line++)));
    }
    return endings;
}

// The ending of every line break, in order.
QByteArray endingsOf(const LineIndex &breaks)
{
    QByteArray endings(breaks.count(), Qt::Uninitialized);
    for (qsizetype i = 0; i < breaks.count(); ++i)
        endings[i] = char(breaks.ending(i));
    return endings;
}

} // namespace

struct RecoveryRecorder::Recording
{
    RecordSchedule schedule;
    std::vector<TextChange> pending; // edits not yet recorded
    bool onDisk = false;             // the record of this generation takes appends
    bool fileMayExist = false;       // a record file of the slot may be on the disk
    bool fullText = false;           // the next record must carry the whole text
    bool compact = false;            // a whole-text record is wanted at the next pause
    RecordBase base;                 // what a record that does not copy the text starts from
    // For a start from the slot's file: its bytes as the slot read or wrote them, and whether
    // they read as the text by the slot's own account, so that the writer need not decode
    // them to check.
    qint64 fileBytesSize = 0;
    quint64 fileBytesHash = 0;
    bool fileIsText = false;
    qint64 journalBytes = 0;
    qint64 journalEdits = 0;
    quint64 generation = 0; // one for each record file begun
};

struct RecoveryRecorder::Disk
{
    quint64 generation = 0;
    int fd = -1;
    qint64 size = 0;
};

QString recordingFailedNotice(const QString &folder, const QString &reason)
{
    return QStringLiteral("Unsaved text cannot be kept for recovery in ") +
           QDir::toNativeSeparators(folder) + QStringLiteral(": ") + reason +
           QStringLiteral("\r\rIf Quillmark ends unexpectedly, unsaved text will be lost. Save "
                          "your work.");
}

RecoveryRecorder::RecoveryRecorder(Workspace &workspace, RecoveryStore &store, QObject *parent)
    : QObject(parent), workspace_(workspace), store_(store),
      recordings_(std::make_unique<std::array<Recording, 3>>()),
      disks_(std::make_unique<std::array<Disk, 3>>()), writer_(std::make_unique<BackgroundWriter>())
{
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &RecoveryRecorder::tick);
    for (int i = 0; i < 3; ++i) {
        EditorBox *box = workspace.documentSlots[i].textBox;
        connect(box, &EditorBox::edited, this,
                [this, i](int position, int removed, const QString &inserted) {
                    edited(i, position, removed, inserted);
                });
        connect(box, &EditorBox::textReplaced, this, [this, i] { replaced(i); });
    }
}

RecoveryRecorder::~RecoveryRecorder()
{
    // What is queued still reaches the disk; the records stay, as after a crash, unless a
    // normal Exit removed them.
    writer_.reset();
    for (Disk &disk : *disks_)
        closeDisk(disk);
}

void RecoveryRecorder::edited(int index, int position, int removed, const QString &inserted)
{
    if (stopped_)
        return;
    Recording &r = (*recordings_)[index];
    appendChange(
        r.pending, position, removed, inserted,
        insertedEndings(workspace_.documentSlots[index].textBox->buffer(), position, inserted));
    r.schedule.edited(workspace_.platform.steadyMilliseconds());
    arm();
}

void RecoveryRecorder::replaced(int index)
{
    if (stopped_)
        return;
    Recording &r = (*recordings_)[index];
    r.pending.clear();
    r.fullText = true;
    r.schedule.edited(workspace_.platform.steadyMilliseconds());
    arm();
}

void RecoveryRecorder::arm()
{
    qint64 next = -1;
    for (const Recording &r : *recordings_) {
        if (r.schedule.pending() && (next < 0 || r.schedule.dueAt() < next))
            next = r.schedule.dueAt();
    }
    if (next < 0)
        return;
    if (timer_->isActive() && plannedAt_ <= next)
        return;
    plannedAt_ = next;
    timer_->start(int(std::max<qint64>(0, next - workspace_.platform.steadyMilliseconds())));
}

void RecoveryRecorder::tick()
{
    const qint64 now = workspace_.platform.steadyMilliseconds();
    for (int i = 0; i < 3; ++i) {
        Recording &r = (*recordings_)[i];
        if (!stopped_ && r.schedule.due(now))
            record(i, r.schedule.paused(now));
    }
    timer_->stop();
    arm();
}

void RecoveryRecorder::record(int index, bool paused)
{
    DocumentSlot &slot = workspace_.documentSlots[index];
    Recording &r = (*recordings_)[index];
    r.schedule.recorded();
    if (!store_.usable()) {
        r.pending.clear();
        if (!failureTold_) {
            failureTold_ = true;
            emit recordingFailed(store_.problem());
        }
        return;
    }
    const QStringView text = slot.textBox->text();
    if (slot.changeState == ChangeState::Saved) {
        r.pending.clear();
        return;
    }
    if (text.isEmpty()) {
        // Nothing to lose: Exit does not ask about an empty text either. Edits from here on
        // start from the empty text.
        dropRecord(index);
        r.base = RecordBase();
        return;
    }
    const bool whole =
        r.fullText || (r.compact && paused) || (!r.onDisk && r.base.kind == RecordBase::Kind::Text);
    if (whole || !r.onDisk)
        startRecord(index, whole, text);
    else
        appendBatch(index);
    r.pending.clear();
    if (r.journalBytes > std::max<qint64>(CompactFromBytes, 2 * text.size()) ||
        r.journalEdits > CompactFromEdits)
        r.compact = true;
}

RecordMeta RecoveryRecorder::metaOf(const DocumentSlot &slot) const
{
    RecordMeta meta;
    meta.filePath = slot.filePath;
    meta.format = slot.format;
    meta.stamp = slot.stamp;
    meta.stampHash = slot.stampHash;
    meta.timeMs = workspace_.platform.currentDateTime().toMSecsSinceEpoch();
    return meta;
}

void RecoveryRecorder::startRecord(int index, bool whole, QStringView text)
{
    const DocumentSlot &slot = workspace_.documentSlots[index];
    Recording &r = (*recordings_)[index];
    const quint64 generation = ++r.generation;
    RecordBase base = r.base;
    QString copy;
    std::vector<TextChange> edits;
    if (whole) {
        base = RecordBase();
        base.kind = RecordBase::Kind::Text;
        r.base = base;
        // A copy of its own, so that the next key does not copy the page instead.
        copy = text.toString();
        base.endings = endingsOf(slot.textBox->lineBreaks());
    } else {
        edits = std::move(r.pending);
    }
    QByteArray batch = encodeRecordBatch(metaOf(slot), edits);
    r.onDisk = r.fileMayExist = true;
    r.fullText = r.compact = false;
    r.journalBytes = batch.size();
    r.journalEdits = qint64(edits.size());
    const QString path = store_.recordPath(slot.number);
    const FileStart file{slot.filePath, r.fileBytesSize, r.fileBytesHash, r.fileIsText};
    writer_->post([this, index, generation, path, base, file, copy = std::move(copy),
                   batch = std::move(batch)] {
        writeFirst(index, generation, path, base, file, copy, batch);
    });
}

void RecoveryRecorder::writeFirst(int index, quint64 generation, const QString &path,
                                  const RecordBase &base, const FileStart &file,
                                  const QString &copy, QByteArrayView batch)
{
    Disk &disk = (*disks_)[index];
    closeDisk(disk);
    disk.generation = generation;
    QString reason;
    qint64 size = 0;
    const WholeRecord result = writeWholeRecord(path, base, file, copy, batch, size, reason);
    if (result == WholeRecord::BaseGone) {
        QMetaObject::invokeMethod(
            this, [this, index, generation] { baseGone(index, generation); }, Qt::QueuedConnection);
        return;
    }
    bool done = result == WholeRecord::Written;
    if (done) {
        bytesWritten_ += size;
        disk.fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
        disk.size = size;
        if (disk.fd < 0) {
            reason = systemReason(errno);
            done = false;
        }
    }
    if (!done)
        QMetaObject::invokeMethod(
            this, [this, index, generation, reason] { failed(index, generation, reason); },
            Qt::QueuedConnection);
}

void RecoveryRecorder::appendBatch(int index)
{
    Recording &r = (*recordings_)[index];
    QByteArray batch = encodeRecordBatch(metaOf(workspace_.documentSlots[index]), r.pending);
    r.journalBytes += batch.size();
    r.journalEdits += qint64(r.pending.size());
    const quint64 generation = r.generation;
    writer_->post([this, index, generation, batch = std::move(batch)] {
        Disk &disk = (*disks_)[index];
        if (disk.generation != generation || disk.fd < 0)
            return;
        QString reason;
        if (!appendToRecord(disk.fd, disk.size, batch, &reason)) {
            closeDisk(disk);
            QMetaObject::invokeMethod(
                this, [this, index, generation, reason] { failed(index, generation, reason); },
                Qt::QueuedConnection);
            return;
        }
        disk.size += batch.size();
        bytesWritten_ += batch.size();
    });
}

void RecoveryRecorder::dropRecord(int index)
{
    Recording &r = (*recordings_)[index];
    r.pending.clear();
    r.schedule.recorded();
    r.onDisk = false;
    r.fullText = r.compact = false;
    r.journalBytes = r.journalEdits = 0;
    const quint64 generation = ++r.generation;
    if (!r.fileMayExist)
        return;
    r.fileMayExist = false;
    const QString path = store_.recordPath(workspace_.documentSlots[index].number);
    writer_->post([this, index, generation, path] {
        Disk &disk = (*disks_)[index];
        closeDisk(disk);
        disk.generation = generation;
        removeRecordFile(path, nullptr);
    });
}

void RecoveryRecorder::slotSaved(DocumentSlot &slot)
{
    const int index = slot.number - 1;
    Recording &r = (*recordings_)[index];
    dropRecord(index);
    const qsizetype length = slot.textBox->length();
    const std::optional<quint64> savedHash = std::exchange(slot.savedTextHash, std::nullopt);
    r.base = RecordBase();
    if (!slot.filePath.isEmpty() && slot.stamp.exists) {
        // The first record takes the file's bytes as its start, read on the writer's thread,
        // once it has checked that they read as this very text.
        r.base.kind = RecordBase::Kind::FileBytes;
        if (savedHash) {
            r.base.textHash = *savedHash;
        } else {
            // Piece by piece: the text is not moved into one piece for it.
            ContentHasher hasher;
            for (const QStringView piece : slot.textBox->buffer().pieces())
                hasher.add(piece);
            r.base.textHash = hasher.value();
        }
        r.base.textLength = length;
        r.fileBytesSize = slot.stamp.size;
        r.fileBytesHash = slot.stampHash;
        r.fileIsText = slot.textIsFilesText;
    } else if (length > 0) {
        r.fullText = true;
    }
}

void RecoveryRecorder::adopt(DocumentSlot &slot, const QString &path, const ParsedRecord &record)
{
    const int index = slot.number - 1;
    Recording &r = (*recordings_)[index];
    dropRecord(index);
    const quint64 generation = r.generation;
    r.onDisk = r.fileMayExist = true;
    r.base = record.base;
    r.journalBytes = record.wholeLength - record.batchesStart;
    r.journalEdits = qint64(record.edits.size());
    const QString target = store_.recordPath(slot.number);
    const qsizetype length = record.wholeLength;
    writer_->post([this, index, generation, path, target, length] {
        Disk &disk = (*disks_)[index];
        closeDisk(disk);
        disk.generation = generation;
        const QByteArray from = QFile::encodeName(path);
        const int fd = ::open(from.constData(), O_WRONLY | O_CLOEXEC);
        // A last batch cut short by the crash goes first, so appends follow a whole one.
        const bool done = fd >= 0 && ::ftruncate(fd, off_t(length)) == 0 && ::fdatasync(fd) == 0 &&
                          ::rename(from.constData(), QFile::encodeName(target).constData()) == 0;
        if (!done) {
            const QString reason = systemReason(errno);
            if (fd >= 0)
                ::close(fd);
            QMetaObject::invokeMethod(
                this, [this, index, generation, reason] { failed(index, generation, reason); },
                Qt::QueuedConnection);
            return;
        }
        disk.fd = fd;
        disk.size = length;
    });
}

void RecoveryRecorder::fileChangedOnDisk(DocumentSlot &slot)
{
    Recording &r = (*recordings_)[slot.number - 1];
    // A record made already holds the file's bytes; one still to be made cannot take them.
    if (!stopped_ && !r.onDisk && r.base.kind == RecordBase::Kind::FileBytes)
        r.fullText = true;
}

void RecoveryRecorder::removeAll()
{
    for (int i = 0; i < 3; ++i)
        dropRecord(i);
    stopped_ = true;
    timer_->stop();
    waitForWrites();
}

void RecoveryRecorder::keepAllNow()
{
    // A second round for what the writer sent back: a record whose start went away under it
    // is made again as a copy of the text, and a failed one is tried once more.
    for (int round = 0; round < 2 && !stopped_; ++round) {
        for (int i = 0; i < 3; ++i) {
            if ((*recordings_)[i].schedule.pending())
                record(i, false);
        }
        waitForWrites();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    stopped_ = true;
    timer_->stop();
}

bool RecoveryRecorder::hasRecord(const DocumentSlot &slot) const
{
    return (*recordings_)[slot.number - 1].fileMayExist;
}

void RecoveryRecorder::waitForWrites()
{
    writer_->waitUntilIdle();
}

void RecoveryRecorder::baseGone(int index, quint64 generation)
{
    Recording &r = (*recordings_)[index];
    if (r.generation != generation || stopped_)
        return;
    // The file changed under the record: the next record copies the whole text instead.
    r.onDisk = false;
    r.fullText = true;
    r.schedule.wantNow(workspace_.platform.steadyMilliseconds());
    arm();
}

void RecoveryRecorder::failed(int index, quint64 generation, const QString &reason)
{
    Recording &r = (*recordings_)[index];
    if (r.generation != generation || stopped_)
        return;
    r.onDisk = false;
    r.fullText = true;
    r.schedule.retryAfter(workspace_.platform.steadyMilliseconds(), RetryMs);
    arm();
    if (!failureTold_) {
        failureTold_ = true;
        emit recordingFailed(reason);
    }
}

RecoveryRecorder::WholeRecord
RecoveryRecorder::writeWholeRecord(const QString &path, RecordBase base, const FileStart &file,
                                   const QString &copy, QByteArrayView batch, qint64 &size,
                                   QString &reason)
{
    try {
        if (base.kind == RecordBase::Kind::FileBytes) {
            // The record holds the file's bytes itself, so that it stays whole whatever
            // happens to the file later. They are taken from the file a part at a time and
            // checked against what was read, never held whole: the bytes the slot read, which
            // read as its text, or else (after a save, or when the file has changed since)
            // the bytes found to read as that text.
            FileStart start = file;
            for (int attempt = 0; attempt < 2; ++attempt) {
                if (!start.isText && !readsAsText(start, base))
                    return WholeRecord::BaseGone;
                base.bytesLength = start.size;
                const QByteArray header = encodeRecordHeader(base);
                bool notTheFile = false;
                const bool done = writeRecordAroundFile(path, header, start.path, start.size,
                                                        start.hash, batch, &reason, &notTheFile);
                size = header.size() + start.size + batch.size();
                if (!notTheFile)
                    return done ? WholeRecord::Written : WholeRecord::Failed;
                start.isText = false;
            }
            return WholeRecord::BaseGone;
        }
        if (base.kind == RecordBase::Kind::Text) {
            base.textHash = contentHash(QStringView(copy));
            base.textLength = copy.size();
        }
        const QByteArray header = encodeRecordHeader(base);
        const QByteArray body = textBytes(copy);
        size = header.size() + body.size() + batch.size();
        return writeRecordFile(path, {header, body, batch}, &reason) ? WholeRecord::Written
                                                                     : WholeRecord::Failed;
    } catch (const std::bad_alloc &) {
        reason = systemReason(ENOMEM);
        return WholeRecord::Failed;
    }
}

bool RecoveryRecorder::readsAsText(FileStart &file, const RecordBase &base)
{
    std::optional<DocumentBytes> read = readDocumentFile(file.path, nullptr);
    if (!read)
        return false;
    file.size = read->size;
    file.hash = contentHash(read->bytes());
    // Decoded in place: the bytes and the text are never held side by side.
    const QString text = decodeDocument(std::move(read->memory), read->size).text;
    return text.size() == base.textLength && contentHash(QStringView(text)) == base.textHash;
}

void RecoveryRecorder::closeDisk(Disk &disk)
{
    if (disk.fd >= 0)
        ::close(disk.fd);
    disk.fd = -1;
    disk.size = 0;
}
