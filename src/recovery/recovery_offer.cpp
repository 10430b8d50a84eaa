#include "recovery/recovery_offer.h"

#include "core/workspace.h"
#include "editor/editor_box.h"
#include "files/document_file.h"
#include "files/file_writer.h"
#include "platform/date_text.h"
#include "platform/platform.h"
#include "recovery/record_writer.h"
#include "recovery/recovery_record.h"
#include "recovery/recovery_recorder.h"
#include "recovery/recovery_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <future>
#include <new>

namespace {

// A record that reads whole, with the text it stands for.
struct Kept
{
    QString path;
    std::size_t orphan = 0;
    int slotNumber = 0;
    ParsedRecord record;
    DecodedDocument document;
};

// The text of the record at path, or nothing and why.
std::optional<Kept> readKept(const QString &path, QString *why, std::optional<RecordMeta> *meta)
{
    std::optional<QByteArray> bytes = readWholeFile(path, why);
    if (!bytes)
        return std::nullopt;
    std::optional<ParsedRecord> record = parseRecord(*bytes, why);
    bytes.reset();
    if (!record)
        return std::nullopt;
    *meta = record->meta;
    std::optional<DecodedDocument> document = recordedDocument(*record, why);
    if (!document)
        return std::nullopt;
    Kept kept;
    kept.path = path;
    kept.slotNumber = path.right(1).toInt();
    kept.record = std::move(*record);
    kept.document = std::move(*document);
    return kept;
}

QString nameOf(const QString &filePath)
{
    return filePath.isEmpty() ? QStringLiteral("Untitled") : filePath;
}

QString whenText(Platform &platform, qint64 timeMs)
{
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(timeMs).toLocalTime();
    const QLocale locale = platform.locale();
    return timeText(when.time(), locale) + u' ' + shortDateText(when.date(), locale);
}

bool freeSlot(const DocumentSlot &slot)
{
    return slot.changeState == ChangeState::Empty && slot.filePath.isEmpty() &&
           slot.textBox->length() == 0;
}

void restore(Workspace &workspace, RecoveryRecorder &recorder, DocumentSlot &slot, Kept &kept)
{
    const RecordMeta &meta = kept.record.meta;
    // Each line keeps the ending it had.
    slot.textBox->loadDocument(std::move(kept.document));
    slot.filePath = meta.filePath;
    slot.format = meta.format;
    slot.stamp = meta.stamp;
    slot.stampHash = meta.stampHash;
    slot.textIsFilesText = false;
    slot.changeState = ChangeState::Changed;
    if (&slot == workspace.ActiveSlot)
        workspace.ShowTitle(slot.filePath);
    recorder.adopt(slot, kept.path, kept.record);
}

// One record being read on a thread of its own.
struct Reading
{
    std::size_t orphan;
    QString path;
    QString why;
    std::optional<RecordMeta> meta;
    bool outOfMemory = false;
    std::future<std::optional<Kept>> found;
};

// The line that reports a record that did not read; a damaged one is moved aside on the way.
QString unreadLine(Platform &platform, const RecoveryStore &store, const Reading &reading)
{
    const QString &path = reading.path;
    const std::optional<RecordMeta> &meta = reading.meta;
    const QString name = meta ? recoveryLine(meta->filePath, whenText(platform, meta->timeMs))
                              : QDir::toNativeSeparators(path);
    // Not damaged: it waits for a start with more memory.
    if (reading.outOfMemory)
        return name + QStringLiteral(": There is not enough memory to read it now; it is kept "
                                     "for the next start.");
    // Out of the way, so that it is neither applied in part nor offered again.
    const QString moved = store.damagedPath(path);
    const bool movedAside =
        std::rename(QFile::encodeName(path).constData(), QFile::encodeName(moved).constData()) == 0;
    const int error = errno;
    QString line = name + QStringLiteral(": ") + reading.why;
    line += movedAside
                ? QStringLiteral(" It was moved to ") + QDir::toNativeSeparators(moved) + u'.'
                : QStringLiteral(" It could not be moved aside: ") + systemReason(error);
    return line;
}

// Every record of the orphans that reads whole; a line in *unread for each one that does not.
std::vector<Kept> readAll(Platform &platform, const RecoveryStore &store,
                          const std::vector<OrphanedRecords> &orphans, QStringList &unread)
{
    // Each record is read, checked and decoded on a thread of its own: they are independent,
    // and a large one takes most of the time until the question shows.
    std::vector<Reading> readings;
    for (std::size_t i = 0; i < orphans.size(); ++i) {
        for (const QString &path : orphans[i].records)
            readings.push_back({i, path, QString(), std::nullopt, false, {}});
    }
    for (Reading &reading : readings)
        reading.found = std::async(std::launch::async, [&reading]() -> std::optional<Kept> {
            try {
                return readKept(reading.path, &reading.why, &reading.meta);
            } catch (const std::bad_alloc &) {
                reading.outOfMemory = true;
                return std::nullopt;
            }
        });
    std::vector<Kept> kept;
    for (Reading &reading : readings) {
        std::optional<Kept> found = reading.found.get();
        if (found) {
            found->orphan = reading.orphan;
            kept.push_back(std::move(*found));
        } else {
            unread << unreadLine(platform, store, reading);
        }
    }
    return kept;
}

// Each program's records together, the one that ended first first, and by slot.
void sortKept(std::vector<Kept> &kept, std::size_t orphanCount)
{
    std::vector<qint64> latest(orphanCount, 0);
    for (const Kept &k : kept)
        latest[k.orphan] = std::max(latest[k.orphan], k.record.meta.timeMs);
    std::stable_sort(kept.begin(), kept.end(), [&latest](const Kept &a, const Kept &b) {
        if (latest[a.orphan] != latest[b.orphan])
            return latest[a.orphan] < latest[b.orphan];
        if (a.orphan != b.orphan)
            return a.orphan < b.orphan;
        return a.slotNumber < b.slotNumber;
    });
}

// The question, and what its answer asks for: the texts into the free slots, or the records
// gone.
void askAndApply(Workspace &workspace, RecoveryRecorder &recorder, std::vector<Kept> &kept)
{
    std::vector<DocumentSlot *> room;
    for (DocumentSlot &slot : workspace.documentSlots) {
        if (freeSlot(slot))
            room.push_back(&slot);
    }
    // With no slot free (files named on the command line), the records wait for a start
    // that has room.
    if (kept.empty() || room.empty())
        return;
    Platform &platform = workspace.platform;
    QStringList lines;
    for (const Kept &k : kept)
        lines << recoveryLine(k.record.meta.filePath, whenText(platform, k.record.meta.timeMs));
    const int answer = platform.askChoice(
        &workspace.window, recoveryQuestion(lines, int(kept.size()), int(room.size())),
        MessageTitle, MessageStyle::IconQuestion,
        {QStringLiteral("&Restore"), QStringLiteral("&Discard")}, 0);
    if (answer == 0) {
        for (std::size_t i = 0; i < kept.size() && i < room.size(); ++i)
            restore(workspace, recorder, *room[i], kept[i]);
    } else if (answer == 1) {
        for (const Kept &k : kept)
            removeRecordFile(k.path, nullptr);
    }
    // The records taken over are renamed on the writer's thread: only then may another
    // program see the locks go.
    recorder.waitForWrites();
}

} // namespace

QString recoveryLine(const QString &filePath, const QString &when)
{
    return nameOf(filePath) + QStringLiteral(", last kept at ") + when;
}

QString recoveryQuestion(const QStringList &lines, int count, int room)
{
    QString text = QStringLiteral("Quillmark did not end normally, and kept unsaved text of:\r\r") +
                   lines.join(u'\r');
    if (room < count)
        text += QStringLiteral("\r\rThere is room for %1 of them now; the others are kept for "
                               "the next start.")
                    .arg(room);
    return text + QStringLiteral("\r\rDo you want to restore the text or discard it?");
}

QString damagedRecordsReport(const QStringList &lines)
{
    return QStringLiteral("Unsaved text that Quillmark kept cannot be restored:\r\r") +
           lines.join(u'\r');
}

void OfferRecovery(Workspace &workspace, RecoveryStore &store, RecoveryRecorder &recorder)
{
    if (!store.usable())
        return;
    std::vector<OrphanedRecords> orphans = store.orphans();
    if (orphans.empty())
        return;
    QStringList unread;
    std::vector<Kept> kept = readAll(workspace.platform, store, orphans, unread);
    if (!unread.isEmpty())
        workspace.platform.messageBox(&workspace.window, damagedRecordsReport(unread), MessageTitle,
                                      MessageStyle::Ok | MessageStyle::IconExclamation);
    sortKept(kept, orphans.size());
    askAndApply(workspace, recorder, kept);
    for (OrphanedRecords &orphan : orphans) {
        const bool left = std::any_of(orphan.records.begin(), orphan.records.end(),
                                      [](const QString &path) { return QFileInfo::exists(path); });
        if (!left)
            orphan.lock.removeFile();
    }
}
