#pragma once

#include "TessarinCore/Error.h"

#include <QString>

namespace tessarin {

// Keeps a library to one process at a time: an exclusive lock on a file in the user's private runtime
// folder, named after the library folder's real path, so that two paths to one folder take one lock.
// The lock ends with the object, or with the process however it ends; the lock file stays, empty.
class LibraryLock {
public:
    class LockError : public Error {
    public:
        enum class Kind { inUse, noPrivateFolder, failed };
        static LockError inUse(const QString& root) {
            return {Kind::inUse, "The library at " + root + " is in use by another TESSARIN window."};
        }
        static LockError noPrivateFolder(const QString& folder) {
            return {Kind::noPrivateFolder, "The folder " + folder + " is not private to this user."};
        }
        static LockError failed(const QString& path, const QString& reason) {
            return {Kind::failed, "The lock " + path + " could not be taken: " + reason};
        }
        Kind kind() const { return kind_; }

    private:
        LockError(Kind kind, const QString& message) : Error(message), kind_(kind) {}
        Kind kind_;
    };

    // Takes the lock of the library at `root` without waiting. Throws LockError: inUse when another
    // holder has it, noPrivateFolder or failed when the runtime folder or the lock file cannot be used.
    static LibraryLock acquire(const QString& root);

    // The folder of this user's runtime files: "TESSARIN" in $XDG_RUNTIME_DIR, else in the data folder.
    static QString runtimeFolder();
    // The library's name among runtime files: "library-" and a hash of the folder's real path. A folder
    // that does not exist yet is named by its nearest existing parent's real path and the rest.
    static QString keyOf(const QString& root);

    LibraryLock(LibraryLock&& other) noexcept;
    LibraryLock& operator=(LibraryLock&& other) noexcept;
    LibraryLock(const LibraryLock&) = delete;
    LibraryLock& operator=(const LibraryLock&) = delete;
    ~LibraryLock();

    const QString& root() const { return root_; }
    const QString& key() const { return key_; }

private:
    LibraryLock(QString root, QString key, int fd);

    QString root_;
    QString key_;
    int fd_ = -1;
};

} // namespace tessarin
