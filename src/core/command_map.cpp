/*
 * Looks up a command's handler and runs it unless another is running.
 */
#include "core/command_map.h"

#include <QScopeGuard>
#include <QtGlobal>

void CommandMap::run(Command command, int index) const
{
    const auto it = handlers_.find(command);
    if (it == handlers_.end()) {
        qCritical("Quillmark: no code is bound to command %d", int(command));
        Q_ASSERT_X(false, "CommandMap::run", "command without a binding");
        return;
    }
    if (running_)
        return;
    running_ = true;
    // Resets the flag even if the handler throws; otherwise later commands would be dropped.
    const auto ended = qScopeGuard([this] { running_ = false; });
    it->second(index);
}
