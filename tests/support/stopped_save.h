#pragma once

#include "files/file_writer.h"

#include <QByteArray>
#include <QString>
#include <sys/types.h>

// A process that starts saving bytes to path and stops once it has written the first
// firstPart of them, until it is killed, as a save is cut off when the program is killed half
// way; its id, or -1. The rest is never written.
pid_t startSaveThatStops(const QString &path, const QByteArray &bytes, qsizetype firstPart,
                         const FileWriteOptions &options = {});
// Kills it with SIGKILL and waits for its end.
void killSave(pid_t pid);
