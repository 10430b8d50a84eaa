#pragma once

#include "platform/system_calls.h"

#include <QByteArrayList>
#include <QString>

// System calls of which one kind fails on purpose: the given call of that kind (counted from
// 1) fails with the given errno, or every call of that kind from then on. The rest go to the
// C library. Each path given to open is recorded.
class FaultyCalls : public SystemCalls
{
public:
    // ReadThrows throws std::bad_alloc from read, as an allocation that fails while a page is read.
    enum class Kind { None, Open, Write, ShortWrite, Fsync, Close, Rename, ReadThrows };

    Kind kind = Kind::None;
    int error = 0;
    int failAt = 1;
    bool failFromThenOn = false;
    // When set, open fails only for paths that hold this text.
    QByteArray openPathHolding;
    // The memory left to the process as memoryRoom tells it; -2: the system's own figure.
    qint64 room = -2;

    QByteArrayList openedPaths;
    // Each read waits this long first, as a slow disk does.
    int readDelayMs = 0;
    int readCalls = 0;

    FaultyCalls() = default;
    FaultyCalls(Kind failing, int errorNumber) : kind(failing), error(errorNumber) {}

    int open(const char *path, int flags, mode_t mode) override;
    ssize_t read(int fd, void *data, size_t size) override;
    ssize_t write(int fd, const void *data, size_t size) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int rename(const char *from, const char *to) override;
    qint64 memoryRoom() override { return room == -2 ? SystemCalls::memoryRoom() : room; }

private:
    // Whether this call of kind k fails; counts it.
    bool failsNow(Kind k);
    int counts_[8] = {};
};

// The name of a fault kind for test rows.
QString faultName(FaultyCalls::Kind kind);
