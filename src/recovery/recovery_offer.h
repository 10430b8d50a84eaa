#pragma once

#include <QString>
#include <QStringList>

class RecoveryRecorder;
class RecoveryStore;
class Workspace;

// At start: the unsaved text that programs now gone left in their recovery records is
// offered in one question naming each file and when its text was last kept. Restore puts
// each text into a free slot, in order, marked changed and with its file and format; records
// for which there is no free slot stay for the next start. Discard deletes them; Esc or
// closing the question keeps them all for the next start. A record that cannot be read
// whole is reported and moved aside, never applied in part.
void OfferRecovery(Workspace &workspace, RecoveryStore &store, RecoveryRecorder &recorder);

// The question, "\r" line breaks: one line for each text, and how many fit now.
QString recoveryQuestion(const QStringList &lines, int count, int room);
// One line of it: the file (or "Untitled") and when its text was last kept.
QString recoveryLine(const QString &filePath, const QString &when);
// The report of records that cannot be restored, one line each.
QString damagedRecordsReport(const QStringList &lines);
