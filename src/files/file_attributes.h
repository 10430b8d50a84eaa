#pragma once

#include <sys/stat.h>

// Gives the new file open as fd what makes the file at path (described by old) the file it
// is: owner and group, permission bits with set-user-ID, set-group-ID and sticky, and every
// extended attribute, ACLs included. False when any of them could not be given exactly, as
// when the process may not give the file its owner; fd then stands for another file.
bool takeOverAttributes(const char *path, const struct stat &old, int fd);

// Gives fd the permission bits of old again: a write by a process without the right to set
// them clears set-user-ID and set-group-ID. False when they did not stay.
bool restorePermissionBits(const struct stat &old, int fd);
