// The text buffer and its undo history against a plain model: a QString with "\n" line
// breaks and, beside it, the ending of each break.
//
// Input: a byte for the starting text's length (in units), that many UTF-16 units, then
// operations of four bytes each: the kind (insert, remove, replace, undo, redo, whole, typing
// run, erasing run, move), the position as a 16-bit number (taken modulo the length plus one),
// and the length of the text touched; a move reads two more bytes, where the text goes. Inserted
// text is drawn from a small alphabet that holds "\n", "\r", U+2029, U+FDD0 and a surrogate half.
//
// Properties after every step: the buffer's text, length, characters, line count, each line's
// start, end and ending, and the line of every position agree with the model, and so does
// the whole text in one piece. Undo gives back each earlier state in turn, and redo then
// gives the same text again. Each change of an undo, a redo or a move is told while the buffer
// holds just the changes told so far.
#include "fuzz_support.h"
#include "text/text_buffer.h"
#include "text/undo_history.h"

#include <vector>

namespace {

struct Model
{
    QString text;
    QByteArray endings; // one per "\n" of text

    bool operator==(const Model &) const = default;
};

// The model's line breaks before position.
qsizetype breaksBefore(const Model &model, qsizetype position)
{
    return QStringView(model.text).first(position).count(u'\n');
}

void replaceInModel(Model &model, qsizetype from, qsizetype count, QStringView text,
                    LineEnding ending)
{
    const qsizetype first = breaksBefore(model, from);
    const qsizetype removed = QStringView(model.text).sliced(from, count).count(u'\n');
    model.endings.remove(first, removed);
    model.endings.insert(first, QByteArray(text.count(u'\n'), char(ending)));
    model.text.replace(from, count, text.toString());
}

// Moves count characters at from to to, their breaks' endings with them.
void moveInModel(Model &model, qsizetype from, qsizetype count, qsizetype to)
{
    const qsizetype first = breaksBefore(model, from);
    const qsizetype breaks = QStringView(model.text).sliced(from, count).count(u'\n');
    const QString text = model.text.sliced(from, count);
    const QByteArray endings = model.endings.sliced(first, breaks);
    model.text.remove(from, count);
    model.endings.remove(first, breaks);
    const qsizetype at = to > from ? to - count : to;
    model.endings.insert(breaksBefore(model, at), endings);
    model.text.insert(at, text);
}

Model modelOf(TextBuffer &buffer)
{
    Model model{buffer.text(), QByteArray()};
    for (qsizetype line = 0; line + 1 < buffer.lineCount(); ++line)
        model.endings.append(char(buffer.lineEnding(line)));
    return model;
}

void checkAgrees(TextBuffer &buffer, const Model &model)
{
    const QString &text = model.text;
    FUZZ_CHECK(buffer.length() == text.size());
    FUZZ_CHECK(buffer.text() == text);
    FUZZ_CHECK(buffer.lineCount() == model.endings.size() + 1);
    qsizetype line = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        FUZZ_CHECK(buffer.lineOf(i) == line);
        if (i < text.size()) {
            FUZZ_CHECK(buffer.at(i) == text[i]);
            if (text[i] == u'\n') {
                FUZZ_CHECK(buffer.lineEnd(line) == i);
                FUZZ_CHECK(buffer.lineEnding(line) == LineEnding(model.endings[line]));
                ++line;
                FUZZ_CHECK(buffer.lineStart(line) == i + 1);
            }
        }
    }
    FUZZ_CHECK(buffer.lineEnd(line) == text.size());
    FUZZ_CHECK(buffer.whole() == text);
}

QString insertedText(FuzzInput &input, qsizetype length)
{
    static const char16_t Alphabet[] = {u'a', u'b', u'\n', u'\n', u'\r', 0x2029, 0xFDD0, 0xD800};
    QString text;
    for (qsizetype i = 0; i < length; ++i)
        text += QChar(Alphabet[input.byte() % std::size(Alphabet)]);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    QString start;
    for (int i = input.byte(); i > 0; --i)
        start += QChar(char16_t(input.word()));
    // The starting text's breaks stand for LF, so an edit's CR LF tells its breaks apart.
    TextBuffer buffer;
    buffer.setText(start, LineEnding::Lf);
    buffer.setNewLineEnding(LineEnding::CrLf);
    UndoHistory history;
    Model model{start, QByteArray(start.count(u'\n'), char(LineEnding::Lf))};
    // Each state the history can go back to, oldest first; model is the last.
    std::vector<Model> states{model};
    qsizetype redoable = 0;
    checkAgrees(buffer, model);
    // The text as the changes told make it.
    QString told;
    const UndoHistory::Follow follow = [&](const UndoHistory::Change &change) {
        told.replace(change.from, change.removed, buffer.text(change.from, change.added));
        FUZZ_CHECK(told.size() == buffer.length());
    };

    for (int step = 0; step < 64 && !input.rest().isEmpty(); ++step) {
        const int kind = input.byte() % 9;
        const qsizetype at = input.word() % (buffer.length() + 1);
        const qsizetype length = input.byte() % 9;
        told = buffer.text();
        if (kind == 3) {
            const bool undone = history.undo(buffer, follow).done();
            FUZZ_CHECK(undone == (states.size() > 1 + std::size_t(redoable)));
            if (undone)
                ++redoable;
        } else if (kind == 4) {
            const bool redone = history.redo(buffer, follow).done();
            FUZZ_CHECK(redone == (redoable > 0));
            if (redone)
                --redoable;
        } else if (kind == 5) {
            FUZZ_CHECK(buffer.whole() == buffer.text());
            continue;
        } else if (kind == 8) {
            const qsizetype count = std::min(length, buffer.length() - at);
            const qsizetype to = input.word() % (buffer.length() + 1);
            const qsizetype steps = history.undoableSteps();
            const bool moved = history.move(buffer, at, count, to, follow).done();
            FUZZ_CHECK(moved == (count > 0 && (to < at || to > at + count)));
            if (moved) {
                // One step, which drops what waited for a redo.
                FUZZ_CHECK(history.undoableSteps() == steps + 1);
                Model expected = states[states.size() - 1 - std::size_t(redoable)];
                moveInModel(expected, at, count, to);
                states.resize(states.size() - std::size_t(redoable));
                redoable = 0;
                states.push_back(expected);
            } else {
                FUZZ_CHECK(history.undoableSteps() == steps);
            }
        } else {
            const qsizetype count = kind == 0 ? 0 : std::min(length, buffer.length() - at);
            const QString text = kind == 1 ? QString() : insertedText(input, length);
            const auto how = kind == 6   ? UndoHistory::Kind::Typing
                             : kind == 7 ? UndoHistory::Kind::Erasing
                                         : UndoHistory::Kind::Separate;
            Model edited = modelOf(buffer);
            replaceInModel(edited, at, count, text, buffer.newLineEnding());
            const qsizetype steps = history.undoableSteps();
            history.replace(buffer, at, count, text, how);
            checkAgrees(buffer, edited);
            if (count == 0 && text.isEmpty()) {
                FUZZ_CHECK(history.undoableSteps() == steps);
                continue;
            }
            if (history.undoableSteps() == steps) {
                // Joined to the step before: undoing goes back past both at once.
                FUZZ_CHECK(how != UndoHistory::Kind::Separate && redoable == 0);
                states.back() = edited;
            } else {
                FUZZ_CHECK(history.undoableSteps() == steps + 1);
                states.resize(states.size() - std::size_t(redoable));
                redoable = 0;
                states.push_back(edited);
            }
            continue;
        }
        checkAgrees(buffer, states[states.size() - 1 - std::size_t(redoable)]);
        FUZZ_CHECK(told == buffer.text());
    }

    // Undo all the way back to the starting text, then redo all of it.
    while (history.undo(buffer).done()) {
    }
    checkAgrees(buffer, states.front());
    while (history.redo(buffer).done()) {
    }
    checkAgrees(buffer, states.back());
    return 0;
}
