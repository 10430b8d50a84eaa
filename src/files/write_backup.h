#pragma once

#include "files/disk_stamp.h"

#include <QString>
#include <optional>
#include <vector>

// A write in place (where no new file can be made beside a file) first puts a copy of the
// file in the state folder, and beside the copy a note of what it is a copy of: so a write cut
// off half way, which leaves the file part new and part old, is found at the next start.

struct BackupNote
{
    QString file;                     // the file written in place, absolute
    FileContent before;               // its bytes before the write
    std::optional<FileContent> after; // what the finished write gives, when known
};

// Where the note of the copy at copyPath goes: beside it, its name and ".page".
QString backupNotePath(const QString &copyPath);
// Writes the note, synced; false with the reason when it cannot be.
bool writeBackupNote(const QString &copyPath, const BackupNote &note, QString *reason);
std::optional<BackupNote> readBackupNote(const QString &notePath);

// A copy a cut-off write left, whose file is neither as it was before the write nor as the
// finished write leaves it.
struct LeftBackup
{
    QString file;
    QString copy;
};

// The copies in folder that cut-off writes left; on the way, those whose files are whole (the
// write finished, or never began) are removed with their notes. Copies that a running write
// still holds are left alone.
std::vector<LeftBackup> findCutOffWrites(const QString &folder);
// Puts the copy's bytes back into its file, then removes the copy and its note.
bool putBackupBack(const LeftBackup &left, QString *reason);
