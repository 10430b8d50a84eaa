#pragma once

class CommandMap;
class Workspace;

// Binds "&Find...", "Find &Next" and "&Automatic Updater".
void installSearchCommands(Workspace &workspace, CommandMap &commands);
