/*
 * Turns a library folder into a lock file name and holds an exclusive flock on that file for as
 * long as a LibraryLock object lives. acquire makes the runtime folder ready, derives the key,
 * opens the file and takes the lock, throwing LockError at the step that fails. The open
 * descriptor carries the lock: moving an object hands it over, and -1 marks an object that holds
 * none.
 */
#include "TessarinCatalog/Library/LibraryLock.h"

#include "TessarinCore/AiAdmin/LocalSocket.h"
#include "TessarinCore/Desktop/ProcessEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace tessarin {

namespace {

// The real path of `root`, or of its nearest existing parent followed by the missing rest.
QString realPathOf(const QString& root) {
    QString existing = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    QString rest;
    for (;;) {
        const QString real = QFileInfo(existing).canonicalFilePath();
        // The walk ends at / at the latest, which has a real path. With /mnt a link to an empty
        // /data, /mnt/new/lib gives /data/new/lib.
        if (!real.isEmpty())
            return rest.isEmpty() ? real : QDir::cleanPath(real + "/" + rest);
        const QFileInfo info(existing);
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + "/" + rest;
        existing = info.path();
    }
}

} // namespace

QString LibraryLock::runtimeFolder() {
    const QString runtime = ProcessEnvironment::text("XDG_RUNTIME_DIR");
    const QString base = !runtime.isEmpty() && QFileInfo(runtime).isAbsolute()
                             ? runtime
                             : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base + QStringLiteral("/TESSARIN");
}

QString LibraryLock::keyOf(const QString& root) {
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(realPathOf(root)), QCryptographicHash::Sha256);
    return QStringLiteral("library-") + QString::fromLatin1(hash.toHex().left(32));
}

LibraryLock LibraryLock::acquire(const QString& root) {
    const QString folder = runtimeFolder();
    if (!LocalSocket::ensurePrivateFolder(folder))
        throw LockError::noPrivateFolder(folder);
    const QString key = keyOf(root);
    const QString path = folder + "/" + key + ".lock";
    // O_CLOEXEC keeps programs started later from inheriting the descriptor and with it the lock;
    // O_NOFOLLOW makes a link at this path an error.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw LockError::failed(path, QString::fromLocal8Bit(std::strerror(errno)));
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Saved first because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            throw LockError::inUse(root);
        throw LockError::failed(path, QString::fromLocal8Bit(std::strerror(error)));
    }
    return LibraryLock(root, key, fd);
}

LibraryLock::LibraryLock(QString root, QString key, int fd)
    : root_(std::move(root)), key_(std::move(key)), fd_(fd) {}

LibraryLock::LibraryLock(LibraryLock&& other) noexcept
    : root_(std::move(other.root_)), key_(std::move(other.key_)), fd_(std::exchange(other.fd_, -1)) {}

LibraryLock& LibraryLock::operator=(LibraryLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far is released before the other's is taken over.
        if (fd_ >= 0)
            ::close(fd_);
        root_ = std::move(other.root_);
        key_ = std::move(other.key_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

// The file itself is left in place: if it were deleted, one process could hold a lock on the
// deleted file while another locked a new one under the same name.
LibraryLock::~LibraryLock() {
    // Closing the only descriptor of the lock file releases the lock.
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace tessarin
