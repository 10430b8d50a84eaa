#pragma once

#include <QtGlobal>

class EditorBox;
class QKeyEvent;
class QString;

// What the keys that move the caret or change the text do in an editor box: moves by
// character, word, row, page and to the ends of rows, lines and the text, with Shift
// selecting; typing, Enter, Tab and the erasing keys.
class EditorKeys
{
public:
    explicit EditorKeys(EditorBox &box) : box_(box) {}

    // Acts on the key; false when it is none of these.
    bool press(QKeyEvent *event);
    // The caret went elsewhere by other means: the next move up or down starts from its x.
    void forgetColumn() { desiredX_ = -1; }

private:
    bool move(QKeyEvent *event);
    void moveByPage(bool down, bool keepAnchor);
    bool edit(QKeyEvent *event);
    void insertTyped(const QString &text);
    void erase(bool forward, bool byWord);

    EditorBox &box_;
    // The x the caret keeps over moves up and down, or -1.
    qreal desiredX_ = -1;
};
