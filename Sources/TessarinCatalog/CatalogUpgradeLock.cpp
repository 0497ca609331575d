#include "TessarinCatalog/CatalogUpgradeLock.h"

#include "TessarinCore/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tessarin {

QString CatalogUpgradeLock::fileFor(const QString& catalogFile) {
    return QFileInfo(catalogFile).absoluteDir().filePath(QStringLiteral("catalog-upgrade.lock"));
}

namespace {

// The lock file is removed by its holder when the upgrade ends, so a lock taken on a file that has
// since left its name locks nothing: the taker tries again on the file now there.
bool stillNamed(int fd, const QByteArray& path) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

} // namespace

CatalogUpgradeLock CatalogUpgradeLock::take(const QString& catalogFile) {
    const QString path = fileFor(catalogFile);
    const QByteArray name = QFile::encodeName(path);
    for (;;) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0)
            throw FileError("The library's upgrade lock could not be made: " +
                                QString::fromLocal8Bit(std::strerror(errno)),
                            path);
        // A record lock of the open file, not of the process: network file systems pass it on to the
        // other computers, and no other descriptor of this process releases it.
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        int locked;
        do
            locked = ::fcntl(fd, F_OFD_SETLK, &whole);
        while (locked != 0 && errno == EINTR);
        if (locked == 0 && stillNamed(fd, name))
            return CatalogUpgradeLock(fd, name);
        const int error = errno;
        ::close(fd);
        if (locked == 0)
            continue;
        if (error == EAGAIN || error == EACCES)
            throw FileError(QStringLiteral("Another program is upgrading this library to the newest "
                                           "version. Open it again when the upgrade has finished."),
                            QFileInfo(catalogFile).absolutePath());
        throw FileError("The library's upgrade lock could not be taken: " +
                            QString::fromLocal8Bit(std::strerror(error)),
                        path);
    }
}

CatalogUpgradeLock::CatalogUpgradeLock(CatalogUpgradeLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

CatalogUpgradeLock::~CatalogUpgradeLock() {
    // Removed while still held, so that nothing is left in the library; closing the only descriptor
    // of the lock file releases the lock.
    if (fd_ >= 0) {
        ::unlink(path_.constData());
        ::close(fd_);
    }
}

} // namespace tessarin
