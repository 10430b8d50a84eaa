#pragma once

#include <QString>

class Workspace;

// At start: a save that wrote a page in place and was cut off (the program killed, the machine
// stopped) leaves the page part new and part old, and its old text in a copy in folder. Each
// such page is named with its copy, and Yes puts the old text back; No leaves the page and the
// copy as they are, to be asked about again at the next start. Copies whose pages are whole
// are removed without a word.
void OfferCutOffSaves(Workspace &workspace, const QString &folder);

QString cutOffSaveQuestion(const QString &page, const QString &copy);
