#include "editor/html_display.h"

#include "editor/editor_box.h"
#include "editor/html_colouring.h"
#include "editor/tag_pair_marks.h"

void setHtmlDisplay(EditorBox &box, bool on)
{
    setHtmlColouring(box, on);
    setTagPairMarks(box, on);
}
