#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// UTF-8 that holds a few bytes that are no part of a valid sequence ("stray" bytes, as a
// Windows-1252 character pasted into a UTF-8 page leaves). Each stray byte stands in the text
// for itself as the lone surrogate U+DC80 to U+DCFF (U+DC00 plus the byte), which no valid
// UTF-8 decodes to, so the text shows its UTF-8 correctly and gives every stray byte back.

// Whether bytes that are not valid UTF-8 are UTF-8 with a few stray bytes: they hold at least
// as many valid sequences of two bytes or more as stray bytes. Windows-1252 text has hardly
// any of the former.
bool isUtf8WithStrayBytes(QByteArrayView bytes);

// The bytes as UTF-8, each stray byte as its stand-in.
QString decodeUtf8KeepingStrayBytes(QByteArrayView bytes);

// Whether c stands for a stray byte.
constexpr bool isStrayByteStandIn(char16_t c)
{
    return c >= 0xDC80 && c <= 0xDCFF;
}

// The byte a stand-in stands for.
constexpr unsigned char strayByteOf(char16_t standIn)
{
    return static_cast<unsigned char>(standIn - 0xDC00);
}
