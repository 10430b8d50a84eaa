#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

// UTF-16 files, which carry a byte-order mark: FF FE for little-endian, FE FF for big-endian.
// Every code unit is kept as it stands, a lone surrogate too, so any such file comes back
// byte for byte.

// The body of a file after its byte-order mark as text; nothing when it has an odd number of
// bytes and so is no UTF-16.
std::optional<QString> decodeUtf16(QByteArrayView body, bool bigEndian);
