#pragma once

class EditorBox;

// Switches what the box shows of the HTML beyond its text on or off together: the colouring
// with its swatches, and the tag pair at the caret with the marks on mistaken tags. It is
// always on in the program; off is for comparing with the plain box.
void setHtmlDisplay(EditorBox &box, bool on);
