#pragma once

#include "text/document_format.h"
#include "text/line_index.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <array>

// A page's text as the editor holds it: UTF-16 in a gap buffer, with "\n" for every line
// break, and beside it the index of its line breaks with the line ending each stands for in
// the file. Every other character (U+2029, U+FDD0, a lone CR, NUL, ...) is a character like
// any other. An edit costs what it moves: the distance of the gap from the last edit, and the
// line breaks between the two.
class TextBuffer
{
public:
    TextBuffer() = default;

    // Takes text (its storage, not a copy) with "\n" line breaks, each of them standing for
    // ending; it also becomes the ending of new lines.
    void setText(QString text, LineEnding ending);
    // Takes text with its line breaks already indexed; its capacity beyond its size becomes
    // room for edits.
    void adopt(QString text, LineIndex breaks, LineEnding newLineEnding);
    const LineIndex &lineBreaks() const { return breaks_; }

    qsizetype length() const { return storage_.size() - gapLength(); }
    bool isEmpty() const { return length() == 0; }
    QChar at(qsizetype position) const
    {
        return storage_[position < gapStart_ ? position : position + gapLength()];
    }
    // A copy of part of the text.
    QString text(qsizetype from, qsizetype count) const;
    QString text() const { return text(0, length()); }
    // Part of the text without moving the gap: in place when it lies on one side of the gap,
    // else copied into scratch. Valid until the next edit, or the next use of scratch.
    QStringView view(qsizetype from, qsizetype count, QString &scratch) const;
    // The whole text in one piece, valid until the next edit. Moves the gap to whichever end
    // of the text is nearer, so this copies at most half the text, and nothing when the gap
    // is already at an end (after loading, and after edits at the end).
    QStringView whole();
    // The text as the runs on either side of the gap, in order, without moving it; valid
    // until the next edit.
    std::array<QStringView, 2> pieces() const
    {
        const QStringView all(storage_);
        return {all.first(gapStart_), all.sliced(gapEnd_)};
    }

    qsizetype lineCount() const { return breaks_.count() + 1; }
    // The line position lies on; a line break belongs to the line it ends. O(log n).
    qsizetype lineOf(qsizetype position) const { return breaks_.countBefore(position, length()); }
    qsizetype lineStart(qsizetype line) const
    {
        return line == 0 ? 0 : breaks_.position(line - 1, length()) + 1;
    }
    // Where the line's text ends: at its line break, or at the end of the text.
    qsizetype lineEnd(qsizetype line) const
    {
        return line + 1 < lineCount() ? breaks_.position(line, length()) : length();
    }
    // The ending of the line break that closes line (not the last line).
    LineEnding lineEnding(qsizetype line) const { return breaks_.ending(line); }
    // The ending given to the line breaks of inserted text.
    LineEnding newLineEnding() const { return newLineEnding_; }
    void setNewLineEnding(LineEnding ending) { newLineEnding_ = ending; }

    // What a replacement took out: its text, and the ending of each of its line breaks.
    struct Removed
    {
        QString text;
        QByteArray endings;
    };
    // Replaces count characters at from by text. Its line breaks take the endings given, one
    // byte each, in order, and newLineEnding() where none is given.
    Removed replace(qsizetype from, qsizetype count, QStringView text, QByteArrayView endings = {});

private:
    qsizetype gapLength() const { return gapEnd_ - gapStart_; }
    void moveGap(qsizetype position);
    void makeRoom(qsizetype count);

    // The characters before the gap, the gap, then the characters after it; its size is the
    // whole capacity. Never shared, so writing to it never copies.
    QString storage_;
    qsizetype gapStart_ = 0;
    qsizetype gapEnd_ = 0;
    LineIndex breaks_;
    LineEnding newLineEnding_ = LineEnding::CrLf;
};
