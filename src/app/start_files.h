#pragma once

#include <QStringList>

class MainWindow;

// The most files the program opens at start: one in each slot.
constexpr int StartFileLimit = 3;

// Opens the files named at start into First, Second and Third, in order, each as File, Open
// opens it; a file that cannot be opened is reported and leaves its slot empty. One message
// names the files beyond the third, which are not opened. First is shown afterwards.
void OpenStartFiles(MainWindow &window, const QStringList &paths);
