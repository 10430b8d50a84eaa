#pragma once

#include "app/menu_table.h"

#include <functional>
#include <map>

// Which code runs for each menu command. Each subsystem binds its own commands when the main
// window is built; a command nobody bound does nothing.
class CommandMap
{
public:
    using Handler = std::function<void(int index)>;

    void bind(Command command, Handler handler) { handlers_[command] = std::move(handler); }
    void run(Command command, int index = 0) const
    {
        if (const auto it = handlers_.find(command); it != handlers_.end())
            it->second(index);
    }

private:
    std::map<Command, Handler> handlers_;
};
