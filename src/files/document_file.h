#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// The whole content of the regular file at path, read as bytes (line ends untouched); nothing,
// and the reason in *reason, when it cannot be read whole.
std::optional<QByteArray> readWholeFile(const QString &path, QString *reason);
