#include "editor/html_display.h"

#include "editor/editor_box.h"
#include "editor/html_colouring.h"
#include "editor/tag_pair_marks.h"

#include <QPointer>

void setHtmlDisplay(EditorBox &box, bool on)
{
    setHtmlColouring(box, on);
    setTagPairMarks(box, on);
    if (!on)
        return;
    // The pairs read the whole page in the background anyway: the colouring takes the lexer's
    // states from them on the way, rather than lexing the page once more for a jump.
    auto *colouring = box.findChild<HtmlColouring *>(QString(), Qt::FindDirectChildrenOnly);
    auto *marks = box.findChild<TagPairMarks *>(QString(), Qt::FindDirectChildrenOnly);
    if (colouring && marks)
        marks->setPlaceRead([colouring = QPointer<HtmlColouring>(colouring)](
                                qsizetype position, HtmlLineState state, bool lineStart) {
            if (colouring)
                colouring->placeRead(position, state, lineStart);
        });
}
