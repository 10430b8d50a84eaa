#pragma once

#include <QByteArrayView>

// Whether a file's bytes look like text: no known binary signature (PNG, GIF, JPEG, ELF, ZIP,
// PDF) at the start, and fewer than 32 bytes that text never holds among the first 8 KB:
// control bytes other than tab, line feed, form feed, carriage return and escape, NUL among
// them. A stray NUL or two is still text. UTF-16 with a byte-order mark is text.
bool looksLikeText(QByteArrayView bytes);
