#pragma once

#include <QString>

// The file-system and peer checks that keep the AI-admin socket private to the user who runs the
// program. Only the user's own processes may reach it; nothing of another user is touched.
namespace tessarin::LocalSocket {

// The longest socket path the system can bind or connect to, in bytes.
int maxPathBytes();

// Creates the folder (and missing parents) owner-only, then accepts it only when it is a real folder,
// not a symbolic link, owned by this user and closed to everyone else.
bool ensurePrivateFolder(const QString& folder);

// Why the folder cannot hold a private socket, as a sentence that names it; empty when it can.
QString whyNotPrivate(const QString& folder);

// Removes the file at `path` when it is a socket owned by this user; anything else is left in place.
void removeStaleSocket(const QString& path);

// A listening stream socket bound at `path`, created with no access for group and others; -1 when
// it cannot be made.
int listenAt(const QString& path);

// Connects the stream socket `fd` to `path`; false when nothing can be reached there.
bool connectSocket(int fd, const QString& path);

// Whether the process at the other end of the connected socket runs as this program's user.
bool peerIsOwnUser(int fd);

// Writes all of `bytes`, never raising SIGPIPE; false when the connection fails first.
bool sendAll(int fd, const char* bytes, qsizetype size);

} // namespace tessarin::LocalSocket
