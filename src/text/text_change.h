#pragma once

#include "text/document_codec.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// One change of a text: removed characters from position on replaced by inserted. Each line
// break ("\n") of inserted stands for the line ending in endings at its place (one LineEnding
// a byte, in order), so a text rebuilt from its changes writes every line as it was.
struct TextChange
{
    qint64 position = 0;
    qint64 removed = 0;
    QString inserted;
    QByteArray endings = {};

    bool operator==(const TextChange &) const = default;
};

// Adds a change after the ones before it, merging it into the last one where typing or
// backspacing simply goes on from there, so a run of keys is one change. endings: one for
// each line break of inserted.
void appendChange(std::vector<TextChange> &changes, qint64 position, qint64 removed,
                  QStringView inserted, QByteArrayView endings);

// The text, and the ending of each of its line breaks, that changes applied in order make of
// document's; a line break of an insert that has no ending of its own takes newEnding. The
// format stays as it is. Nothing when a change lies outside the text it applies to. Costs the
// text's length once plus, for each change, the pieces it has to pass since the change before: a
// run of changes at one place costs little however long the text.
std::optional<DecodedDocument> applyChanges(DecodedDocument document,
                                            const std::vector<TextChange> &changes,
                                            LineEnding newEnding);
