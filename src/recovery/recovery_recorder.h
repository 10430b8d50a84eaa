#pragma once

#include "recovery/record_schedule.h"
#include "recovery/recovery_record.h"

#include <QObject>
#include <array>
#include <atomic>
#include <memory>

class BackgroundWriter;
class QTimer;
class RecoveryStore;
class Workspace;
struct DocumentSlot;

// Keeps a recovery record of each slot whose text is not saved, so that a crash loses at
// most the last moments of typing. It hears every edit of the three editor boxes and
// gathers them; a record is made after a pause in typing (RecordSchedule), and the disk is
// written on a thread of its own. A record costs what changed since the one before: the
// first starts from the empty text, or from the bytes of the slot's unchanged file, which the
// writer's thread reads itself; the window copies the whole text only where it must (the
// file changed before the first record, a text put in whole), or once the edits have grown
// past the text itself, at a pause.
class RecoveryRecorder : public QObject
{
    Q_OBJECT
public:
    // A failed record is tried again after this long.
    static constexpr qint64 RetryMs = 15000;

    RecoveryRecorder(Workspace &workspace, RecoveryStore &store, QObject *parent = nullptr);
    ~RecoveryRecorder() override;

    // Makes the records that are due; the recorder's own timer calls it.
    void tick();
    // Returns once every record begun has reached the disk (or failed).
    void waitForWrites();

    // The slot's text agrees with its file, or is fresh: its record goes.
    void slotSaved(DocumentSlot &slot);
    // The slot now holds the text of the record at path (left by a program that is gone),
    // which becomes this slot's record.
    void adopt(DocumentSlot &slot, const QString &path, const ParsedRecord &record);
    // Another program changed the slot's file: a record still to be made cannot start from
    // it any more.
    void fileChangedOnDisk(DocumentSlot &slot);
    // At a normal Exit: every record goes, and none is made any more.
    void removeAll();
    // At the end of the desktop session: every record is brought up to date and on the disk
    // when this returns, and none is made or removed any more.
    void keepAllNow();

    // Whether a record of slot is on the disk or on its way there.
    bool hasRecord(const DocumentSlot &slot) const;
    // Bytes written for records so far.
    qint64 bytesWritten() const { return bytesWritten_; }

signals:
    // Records cannot be written; told once.
    void recordingFailed(const QString &reason);

private:
    struct Recording;
    struct Disk;
    // The slot's file a record starts from, as the slot read or wrote it.
    struct FileStart
    {
        QString path;
        qint64 size = 0;
        quint64 hash = 0;
        bool isText = false;
    };

    void edited(int index, int position, int removed, const QString &inserted);
    void replaced(int index);
    void record(int index, bool paused);
    RecordMeta metaOf(const DocumentSlot &slot) const;
    // A new record file: of the whole text, or of the record's base and the pending edits.
    void startRecord(int index, bool whole, QStringView text);
    // The pending edits appended to the record on the disk.
    void appendBatch(int index);
    void dropRecord(int index);
    void arm();
    void baseGone(int index, quint64 generation);
    void failed(int index, quint64 generation, const QString &reason);
    // On the writer's thread: the new record file of startRecord, opened for appends after.
    void writeFirst(int index, quint64 generation, const QString &path, const RecordBase &base,
                    const FileStart &file, const QString &copy, QByteArrayView batch);
    // On the writer's thread: a record written whole at path, of size bytes: starting from
    // base, with the file's bytes or the copy of the text as base says, then batch.
    enum class WholeRecord { Written, Failed, BaseGone };
    static WholeRecord writeWholeRecord(const QString &path, RecordBase base, const FileStart &file,
                                        const QString &copy, QByteArrayView batch, qint64 &size,
                                        QString &reason);
    // On the writer's thread: whether the file's bytes read as base's text, with their size
    // and check value put into file.
    static bool readsAsText(FileStart &file, const RecordBase &base);
    static void closeDisk(Disk &disk);

    Workspace &workspace_;
    RecoveryStore &store_;
    QTimer *timer_ = nullptr;
    qint64 plannedAt_ = 0;
    bool stopped_ = false;
    bool failureTold_ = false;
    std::unique_ptr<std::array<Recording, 3>> recordings_;
    // Touched by the writer's jobs only.
    std::unique_ptr<std::array<Disk, 3>> disks_;
    std::atomic<qint64> bytesWritten_{0};
    std::unique_ptr<BackgroundWriter> writer_;
};

// What the user is told once when records cannot be written in folder.
QString recordingFailedNotice(const QString &folder, const QString &reason);
