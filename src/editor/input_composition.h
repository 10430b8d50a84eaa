#pragma once

#include <QString>
#include <QVariant>
#include <optional>

class EditorBox;
class QInputMethodEvent;

// Text an input method composes in an editor box: shown at the caret, in the method's formats,
// until committed as one edit; and what the method asks of the box about the caret and the
// text around it.
class InputComposition
{
public:
    explicit InputComposition(EditorBox &box) : box_(box) {}

    void update(QInputMethodEvent *event);
    // The answer to query, or none where the widget's own answer stands.
    std::optional<QVariant> query(Qt::InputMethodQuery query) const;
    // The caret's place within the composed text: the characters of it before the caret, 0
    // when nothing is being composed.
    int cursor() const { return cursor_; }

private:
    EditorBox &box_;
    QString text_;
    int cursor_ = 0;
};
