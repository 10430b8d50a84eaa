#include "files/file_attributes.h"

#include <QByteArray>
#include <cerrno>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr mode_t PermissionBits = 07777;

// The names of the extended attributes of path, each ending in NUL; false when they cannot
// be read. A file system without extended attributes gives none.
bool attributeNames(const char *path, QByteArray &names)
{
    for (;;) {
        const ssize_t size = listxattr(path, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        names.resize(size);
        const ssize_t got = listxattr(path, names.data(), names.size());
        if (got >= 0) {
            names.truncate(got);
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

bool attributeValue(const char *path, const char *name, QByteArray &value)
{
    for (;;) {
        const ssize_t size = getxattr(path, name, nullptr, 0);
        if (size < 0)
            return false;
        value.resize(size);
        const ssize_t got = getxattr(path, name, value.data(), value.size());
        if (got >= 0) {
            value.truncate(got);
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

bool copyAttributes(const char *path, int fd)
{
    QByteArray names;
    if (!attributeNames(path, names))
        return false;
    QByteArray value;
    for (qsizetype at = 0; at < names.size(); at += qstrlen(names.constData() + at) + 1) {
        const char *name = names.constData() + at;
        if (!attributeValue(path, name, value) ||
            fsetxattr(fd, name, value.constData(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

} // namespace

bool takeOverAttributes(const char *path, const struct stat &old, int fd)
{
    struct stat now
    {
    };
    if (fstat(fd, &now) != 0)
        return false;
    // The owner first: a change of owner clears the set-user-ID and set-group-ID bits.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    // The access ACL sets the group bits too, as the old file's mode shows them.
    if (!copyAttributes(path, fd) || fchmod(fd, old.st_mode & PermissionBits) != 0)
        return false;
    // The system may drop a bit silently (set-group-ID for a group the process is not in).
    if (fstat(fd, &now) != 0)
        return false;
    return now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & PermissionBits) == (old.st_mode & PermissionBits);
}

bool restorePermissionBits(const struct stat &old, int fd)
{
    struct stat now
    {
    };
    return fchmod(fd, old.st_mode & PermissionBits) == 0 && fstat(fd, &now) == 0 &&
           (now.st_mode & PermissionBits) == (old.st_mode & PermissionBits);
}
