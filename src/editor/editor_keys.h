#pragma once

#include <QtGlobal>

class QKeyEvent;
class QString;
class ViewModel;

// What the keys that move the caret or change the text do in the editor view: moves by
// character, word, row, page and to the ends of rows, lines and the text, with Shift
// selecting; typing, Enter, Tab and the erasing keys.
class EditorKeys
{
public:
    explicit EditorKeys(ViewModel &model) : model_(model) {}

    // Acts on the key; false when it is none of these.
    bool press(QKeyEvent *event);

private:
    bool move(QKeyEvent *event);
    void moveByPage(bool down, bool keepAnchor);
    bool edit(QKeyEvent *event);
    void insertTyped(const QString &text);
    void erase(bool forward, bool byWord);

    ViewModel &model_;
};
