#pragma once

#include <QStringView>
#include <optional>

// Where needle first occurs in text at or after from, or nothing. Without matchCase both are
// compared as if each were lower-cased one character at a time (QChar::toLower), a mapping
// that never changes a length, so a match position is a position in text. The text is never
// copied. An empty needle is found at from when from lies inside the text.
std::optional<qsizetype> findText(QStringView text, QStringView needle, qsizetype from,
                                  bool matchCase);
