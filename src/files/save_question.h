#pragma once

#include <QString>

class Workspace;
struct DocumentSlot;

// Who asks the save-changes question; they differ in when it is asked and what Cancel does.
enum class SaveCaller { New, Open, OpenRecent, PlayBrowser, Exit };
enum class SaveVerdict { GoOn, Stop };

// "Text in the <path or Untitled> file has changed." and the question, "\r" line breaks.
QString saveQuestionText(const QString &filePath);

// Asks whether to save slot's unsaved text before caller throws it away. Yes runs Save As for
// the slot; when that is cancelled or fails, every caller but Play Browser stops, so the text
// is not lost (Play Browser loses nothing). Cancel stops; for Exit and Play Browser it also
// sets the exit flag to Cancel, as does a Save As that Exit could not complete.
SaveVerdict AskSaveChanges(Workspace &workspace, DocumentSlot &slot, SaveCaller caller);
