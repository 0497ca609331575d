/*
 * Wraps the Unix-domain socket and folder calls that both ends of the AI-admin channel rely on.
 * The listening end first makes its folder private, then clears a leftover socket file and binds;
 * the calling end connects, and both can ask whether the peer runs as the same user. Failures come
 * back as false, -1 or a text, never as exceptions, and descriptors handed in remain the caller's
 * to close.
 */
#include "TessarinCore/AiAdmin/LocalSocket.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tessarin::LocalSocket {

namespace {

// An address for a path name only: an empty path or one with a NUL byte would name Linux's abstract
// socket namespace, which has no owner or permissions, so it is refused.
bool addressFor(const QString& path, sockaddr_un& address) {
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.isEmpty() || bytes.contains('\0') || bytes.size() > maxPathBytes())
        return false;
    // The zeroed rest supplies the NUL that ends the path, which is why maxPathBytes keeps one
    // byte back.
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    return true;
}

bool isPrivateFolder(const QByteArray& folder) {
    // lstat doesn't follow a link, so a link to a private folder is refused. Mode 0700 passes;
    // 0750 leaves 050 under the mask and fails.
    struct stat info {};
    if (::lstat(folder.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

} // namespace

int maxPathBytes() {
    return int(sizeof(sockaddr_un::sun_path)) - 1;
}

bool ensurePrivateFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    if (path.isEmpty())
        return false;
    // Make each missing level owner-only, parents first.
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        // For "/a/b/c" the levels are "/a", "/a/b" and "/a/b/c"; the search starts at 1 to skip
        // the root.
        const QByteArray level = slash < 0 ? path : path.left(slash);
        // EEXIST says only that something is there, perhaps a file or another user's folder, so
        // the last level is still judged below.
        if (::mkdir(level.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            break;
    }
    return isPrivateFolder(path);
}

// Applies the tests of isPrivateFolder one by one to find the first that fails; an empty text
// means that the folder passes.
QString whyNotPrivate(const QString& folder) {
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return "The folder " + folder + " could not be made: " + QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISLNK(info.st_mode))
        return "The folder " + folder + " is a link to another place, not a folder of its own.";
    if (!S_ISDIR(info.st_mode))
        return folder + " is not a folder.";
    if (info.st_uid != ::geteuid())
        return "The folder " + folder + " belongs to another user.";
    if ((info.st_mode & 077) != 0)
        return "Other users can open the folder " + folder +
               "; AI admin listens only in a folder open to you alone.";
    return {};
}

void removeStaleSocket(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    struct stat info {};
    // A regular file, a link or another user's socket is left alone, and bind then fails on it.
    // Without the removal, bind would also fail on our own leftover.
    if (::lstat(bytes.constData(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid())
        ::unlink(bytes.constData());
}

int listenAt(const QString& path) {
    sockaddr_un address;
    if (!addressFor(path, address))
        return -1;
    // Non-blocking, because the server accepts in a loop until the call reports that nobody is
    // waiting.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // The socket file is born owner-only, so no other user can connect between bind and chmod.
    const mode_t previous = ::umask(077);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(previous);
    if (bound != 0 || ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool connectSocket(int fd, const QString& path) {
    sockaddr_un address;
    if (!addressFor(path, address))
        return false;
    return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool peerIsOwnUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // The kernel supplies these credentials, not the peer. If they can't be read, the peer counts
    // as a stranger.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return false;
    return credentials.uid == ::geteuid();
}

// Carries on after partial sends: if 60 of 100 bytes go out, the next round offers the other 40. A
// send time limit that runs out, or a full buffer on a non-blocking socket, ends it with false.
bool sendAll(int fd, const char* bytes, qsizetype size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, bytes, size_t(size), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= sent;
    }
    return true;
}

} // namespace tessarin::LocalSocket
