#pragma once

#include <QFont>

// The font the tests lay out, measure and draw text in: DejaVu Sans at the desktop's usual
// 9 points, which scripts/deps installs, so that widths and pixels do not depend on the other fonts
// of the machine.
QFont testFont();

// Makes testFont() the application's font, for the widgets built after it; false when the
// font is not installed.
bool useTestFont();
