#include "TessarinCore/Files/FileRename.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarin::FileRename {

namespace {

int renameRefusingExisting(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

// How a file system says that it cannot refuse in the rename itself.
bool renameCannotRefuse(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// How a file system says that it has no hard links.
bool noHardLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

bool exists(const char* path) {
    struct stat st;
    return ::lstat(path, &st) == 0;
}

// Takes the name with an exclusive create, which every file system refuses for a taken name, then
// renames onto that empty file of its own.
int renameOntoReservedName(const char* from, const char* to) {
    const int fd = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    ::close(fd);
    if (::rename(from, to) != 0) {
        const int saved = errno;
        ::unlink(to);
        errno = saved;
        return -1;
    }
    return 0;
}

int linkThenUnlink(const char* from, const char* to) {
    if (steps().hardLink(from, to) != 0)
        return noHardLinks(errno) ? renameOntoReservedName(from, to) : -1;
    if (::unlink(from) != 0) {
        const int saved = errno;
        ::unlink(to);
        errno = saved;
        return -1;
    }
    return 0;
}

} // namespace

Steps& steps() {
    static Steps current = {renameRefusingExisting, ::link};
    return current;
}

bool renameNoReplace(const QString& from, const QString& to, QString* reason) {
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    int rc = steps().renameRefusingExisting(src.constData(), dst.constData());
    if (rc != 0 && renameCannotRefuse(errno)) {
        struct stat st;
        if (::lstat(src.constData(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            rc = linkThenUnlink(src.constData(), dst.constData());
        } else if (exists(dst.constData())) {
            errno = EEXIST;
            rc = -1;
        } else {
            rc = ::rename(src.constData(), dst.constData());
        }
    }
    if (rc != 0 && reason)
        *reason = QString::fromLocal8Bit(std::strerror(errno));
    return rc == 0;
}

} // namespace tessarin::FileRename
