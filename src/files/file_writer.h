#pragma once

#include "files/disk_stamp.h"

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

class SystemCalls;

// Takes the next chunk of a file's bytes; false once writing has failed, and then the
// producer stops.
using ByteSink = std::function<bool(QByteArrayView chunk)>;
// Hands a file's bytes to the sink in order, chunk by chunk, so a large file need not be held
// whole a second time; false when it stopped before the end.
using ByteProducer = std::function<bool(const ByteSink &put)>;

struct FileWriteOptions
{
    // Where the backup copy goes before a file is written in place; empty: the user's state
    // directory for the program (backupDirectory()).
    QString backupDirectory;
    // Total size of what the producer gives, when known: a write in place first reserves it.
    qint64 expectedSize = -1;
    // Asked before a file is written in place, where a producer that stopped on the way would
    // leave it half new: the size and check value of what the producer will give (which the
    // backup's note keeps), or nothing when it would stop, and then nothing is written.
    std::function<std::optional<FileContent>()> contentBeforeInPlace;
    // Permission bits of a file that does not exist yet, less the process's umask; a file
    // that exists keeps its own.
    unsigned newFileMode = 0666;
};

// Replaces the content of the file at path with bytes, or creates it. On success the file
// holds exactly the new bytes and they are on the disk. On failure the file is as it was,
// nothing is left behind, and *reason says why in the system's words ("No space left on
// device.").
//
// The new text goes into a hidden temporary file beside the target, which is synced and
// renamed over it, and the folder is synced. The file keeps its permission bits, owner and
// group, and extended attributes (ACLs among them); a symbolic link is followed and stays.
// Where a new file cannot be made the same as the old one (other hard links, an owner or an
// attribute the process cannot give it), or the folder takes no new file but the file can be
// written, the file is written in place instead, after a complete, synced copy of it was put
// in the backup directory; that copy is removed once the new text is synced, and it puts the
// old text back if the write fails on the way.
bool writeFileSafely(const QString &path, QByteArrayView bytes, QString *reason,
                     SystemCalls &calls);
bool writeFileSafely(const QString &path, QByteArrayView bytes, QString *reason);
bool writeFileSafely(const QString &path, const ByteProducer &produce, QString *reason,
                     SystemCalls &calls, const FileWriteOptions &options = {});

// Removes the temporary files that saves of the file at path left beside it when they were
// cut off (the program killed, the machine stopped), and only those: files of their name
// pattern that no save is still writing.
void removeLeftoverSaves(const QString &path);

// $XDG_STATE_HOME/quillmark, or ~/.local/state/quillmark when that is not set.
QString backupDirectory();

// Makes folder (and its parents) when missing; the folder itself only its owner may enter, as
// it holds the user's text. False, with the system's reason in *reason, when it cannot be made.
bool makePrivateFolder(const QString &folder, QString *reason);

// The system's sentence for an errno value: its message with a capital and a full stop.
QString systemReason(int error);
