#pragma once

#include "recovery/recovery_record.h"

#include <QString>
#include <QStringList>
#include <optional>

// The recovery records in a state directory, as the next start would read them, and the
// steps that make them in a window on the scripted platform.

struct FileSession;
class QWidget;

// Paths of the record files in folder, by name.
QStringList recordFiles(const QString &folder);
// The record at path read back; nothing when it does not parse.
std::optional<ParsedRecord> readRecord(const QString &path);
// The text the record at path stands for; nothing when the record does not hold.
std::optional<QString> recordText(const QString &path);

// The steady clock moves on by ms, and whatever records are due then are made and written.
void later(FileSession &session, qint64 ms);
// Types text into widget key by key, letters beyond ASCII too.
void typeInto(QWidget &widget, const QString &text);
// Waits until what the window posted at its start (the recovery question) has run.
bool startUpPromptsRan(FileSession &session);
