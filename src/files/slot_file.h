#pragma once

#include <QString>
#include <QStringView>

class TextBuffer;
class Workspace;
struct DocumentSlot;

// Reads the file at path into slot's text box and remembers how it was stored. A file that
// does not look like text is asked about first. When the file cannot be read whole, or the
// memory left is too little to hold it (checked before, and an allocation failure caught), a
// message names it and why, and the slot is left as it was.
bool loadSlotFromFile(Workspace &workspace, DocumentSlot &slot, const QString &path);

// Writes slot's text to path the way the slot's file stores it. A character that encoding
// cannot hold is never written as a substitute: the user is offered UTF-8 instead. On failure
// a message names the file and why, and the file at path is as it was.
bool writeSlotToFile(Workspace &workspace, DocumentSlot &slot, const QString &path);

QString openFailureText(const QString &path, const QString &reason);
QString saveFailureText(const QString &path, const QString &reason);
// Why a page that costs cost bytes of memory is not opened with room bytes left.
QString tooLargeText(qint64 cost, qint64 room);
QString notTextQuestion(const QString &path);
// Names the character at position of text with its line and column, counted from 1.
QString unencodableText(const TextBuffer &text, qsizetype position);
