#pragma once

#include <QByteArrayView>
#include <QString>
#include <vector>

// How the recovery records reach the disk: a record written whole goes through the program's
// one checked writer (writeFileSafely); appends and removals are checked the same way. Each
// returns false and the system's reason in *reason on failure.

// Replaces the file at path, or creates it with mode 0600, with the chunks in order, through
// writeFileSafely: nothing is left behind on failure.
bool writeRecordFile(const QString &path, const std::vector<QByteArrayView> &chunks,
                     QString *reason);

// The same with the bytes of the file at filePath between head and tail, read and written a
// part at a time, so that they are never all in memory. They must be the file as it was read
// before, size bytes with the check value hash: when they are not, or the file cannot be
// read, nothing is written, and *notTheFile is set.
bool writeRecordAroundFile(const QString &path, QByteArrayView head, const QString &filePath,
                           qint64 size, quint64 hash, QByteArrayView tail, QString *reason,
                           bool *notTheFile);

// Appends bytes to the file open as fd, which holds size bytes, and syncs it. On failure the
// file is cut back to size, so that it never ends in part of an append.
bool appendToRecord(int fd, qint64 size, QByteArrayView bytes, QString *reason);

// Removes the file at path and syncs its folder; a file already gone is no failure.
bool removeRecordFile(const QString &path, QString *reason);
