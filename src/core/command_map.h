#pragma once

#include "core/command.h"

#include <functional>
#include <map>

// Which code runs for each menu command. Every command is bound in one place when the main
// window is built; running a command that nobody bound is a fault of the program and is
// reported loudly, so a menu item whose binding was forgotten cannot pass unnoticed.
class CommandMap
{
public:
    // index is the recent item's position for OpenRecent, else 0.
    using Handler = std::function<void(int index)>;

    void bind(Command command, Handler handler) { handlers_[command] = std::move(handler); }
    void bind(Command command, std::function<void()> handler)
    {
        handlers_[command] = [run = std::move(handler)](int) { run(); };
    }
    bool isBound(Command command) const { return handlers_.contains(command); }
    // Runs the command's code; a command asked for while another runs (from an event handled
    // in the middle of it) is dropped, so that no two work on the same page at once.
    void run(Command command, int index = 0) const;
    bool running() const { return running_; }

private:
    std::map<Command, Handler> handlers_;
    mutable bool running_ = false;
};
