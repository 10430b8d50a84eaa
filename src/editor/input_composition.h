#pragma once

#include <QString>
#include <QVariant>
#include <optional>

class QInputMethodEvent;
class QAbstractScrollArea;
class ViewModel;

// Text an input method composes in the editor view: shown at the caret, in the method's
// formats, until committed as one edit; and what the method asks of the view about the caret
// and the text around it.
class InputComposition
{
public:
    // view: the widget, for its font and where its viewport is.
    InputComposition(ViewModel &model, const QAbstractScrollArea &view) : model_(model), view_(view)
    {
    }

    void update(QInputMethodEvent *event);
    // The answer to query, or none where the widget's own answer stands.
    std::optional<QVariant> query(Qt::InputMethodQuery query) const;

private:
    ViewModel &model_;
    const QAbstractScrollArea &view_;
};
