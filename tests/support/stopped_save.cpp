/*
 * Forks a child that begins a save and then sleeps inside the write callback, so the save is
 * neither finished nor given up. A pipe tells the parent when the first part is written.
 */
#include "stopped_save.h"

#include "platform/system_calls.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

pid_t startSaveThatStops(const QString &path, const QByteArray &bytes, qsizetype firstPart,
                         const FileWriteOptions &options)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        writeFileSafely(
            path,
            [&](const ByteSink &put) {
                if (!put(QByteArrayView(bytes).first(firstPart)) || ::write(ready[1], "w", 1) != 1)
                    ::_exit(2);
                for (;;)
                    ::pause();
                return false;
            },
            nullptr, realSystemCalls(), options);
        ::_exit(1);
    }
    ::close(ready[1]);
    // With the parent's own write end closed, read() returns 0 if the child ends without
    // reporting, instead of waiting for ever.
    char written = 0;
    const bool stopped = pid > 0 && ::read(ready[0], &written, 1) == 1;
    ::close(ready[0]);
    return stopped ? pid : -1;
}

void killSave(pid_t pid)
{
    // A pid of -1 would signal every process it may reach, hence the check.
    if (pid > 0 && ::kill(pid, SIGKILL) == 0)
        ::waitpid(pid, nullptr, 0);
}
