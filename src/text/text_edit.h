#pragma once

#include <QString>
#include <optional>
#include <vector>

// One change of a text: removed characters from position on replaced by inserted.
struct TextEdit
{
    qint64 position = 0;
    qint64 removed = 0;
    QString inserted;

    bool operator==(const TextEdit &) const = default;
};

// Adds edit after the edits before it, merging it into the last one where typing or
// backspacing simply goes on from there, so a run of keys is one edit.
void appendEdit(std::vector<TextEdit> &edits, qint64 position, qint64 removed,
                QStringView inserted);

// The text that edits, applied in order, make of text; nothing when an edit lies outside the
// text it applies to. Costs the text's length once plus, for each edit, the pieces it has to
// pass since the edit before: a run of edits at one place costs little however long the text.
std::optional<QString> applyEdits(const QString &text, const std::vector<TextEdit> &edits);
