#pragma once

#include "text/recovery_record.h"

#include <QString>
#include <QStringList>
#include <optional>

// The recovery records in a state directory, as the next start would read them.

// Paths of the record files in folder, by name.
QStringList recordFiles(const QString &folder);
// The record at path read back; nothing when it does not parse.
std::optional<ParsedRecord> readRecord(const QString &path);
// The text the record at path stands for; nothing when the record does not hold.
std::optional<QString> recordText(const QString &path);
