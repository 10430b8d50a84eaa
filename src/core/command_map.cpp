/*
 * Looks up the handler bound to a command and calls it with the index.
 */
#include "core/command_map.h"

#include <QtGlobal>

void CommandMap::run(Command command, int index) const
{
    const auto it = handlers_.find(command);
    if (it == handlers_.end()) {
        qCritical("Quillmark: no code is bound to command %d", int(command));
        Q_ASSERT_X(false, "CommandMap::run", "command without a binding");
        // Reached where assertions are compiled out: the command then does nothing.
        return;
    }
    it->second(index);
}
