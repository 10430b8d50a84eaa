#pragma once

#include "html/tag_marks.h"

// How QCOMPARE prints a tag pair.
char *toString(const TagPair &pair);
