#pragma once

class Workspace;

// Browser Setup: the user picks the browser program once; it is kept in the settings file.
void BrowserSetup(Workspace &workspace);
// Play Browser: starts the browser on the active slot's file, after the save question.
void PlayBrowser(Workspace &workspace);
