/*
 * Finds the file a stored path names, checks that it may be taken, and copies it into a staging
 * folder under a name free in the library. Each call to bring() goes from path to open descriptor
 * to device and inode; a file met before ends there, and a new one gets a name from chooseName()
 * and its bytes from copyInto(). The maps and sets in the object carry what earlier calls did, so
 * one object must serve a whole import. Refusals come back as outcomes, while failed copies throw
 * FileError.
 */
#include "TessarinCatalog/Import/V05FileBringer.h"

#include "TessarinCatalog/Library/LibraryFiles.h"
#include "TessarinCore/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarin {
namespace {

// "p.jpg", "p 2.jpg", "p 3.jpg"…
QString numberedName(const QString& name, int number) {
    if (number == 1)
        return name;
    const qsizetype dot = name.lastIndexOf('.');
    // A leading dot does not count as the start of an extension: ".notes" becomes ".notes 2",
    // while "a.tar.gz" becomes "a.tar 2.gz".
    if (dot <= 0)
        return name + " " + QString::number(number);
    return name.left(dot) + " " + QString::number(number) + name.mid(dot);
}

// The slash at the end keeps sibling folders apart: "/a/bc/p.jpg" is not inside "/a/b". The folder
// itself does not count as inside either.
bool isInside(const QString& path, const QString& folder) {
    return path.startsWith(folder.endsWith('/') ? folder : folder + "/");
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

QString systemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Copies the open file to a new file at `to`, which must not exist yet.
void copyInto(int from, const QString& source, const QString& to) {
    const Descriptor target(
        ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (target.get() < 0)
        throw FileError(systemReason(), to);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw FileError(systemReason(), source);
        if (n == 0)
            break;
        // write() may take fewer bytes than asked, so the rest of the buffer is offered again
        // until all n are written.
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(target.get(), buffer + written, size_t(n - written));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                throw FileError(systemReason(), to);
            written += w;
        }
    }
}

} // namespace

V05FileBringer::V05FileBringer(const QString& sourceFolder, QString libraryRoot, QString stagingFolder)
    : sourceFolder_(sourceFolder), realSourceFolder_(LibraryFiles::resolved(sourceFolder)),
      libraryRoot_(std::move(libraryRoot)), staging_(std::move(stagingFolder)) {}

V05FileBringer::Brought V05FileBringer::bring(const QString& storedPath, const QString& folder) {
    // The C string handed to open() would end at the NUL and name a different file.
    if (storedPath.contains(QChar(0)))
        return {Outcome::badPath, {}};
    const QString source = storedPath.startsWith('/') ? storedPath : sourceFolder_ + "/" + storedPath;
    const QString name = storedPath.mid(storedPath.lastIndexOf('/') + 1);
    if (name.isEmpty() || name == "." || name == "..")
        return {Outcome::missing, {}};
    // The real path, every link resolved: "..", absolute paths and links may not lead out.
    const QString real = LibraryFiles::resolved(source);
    if (!isInside(real, realSourceFolder_))
        return {Outcome::outside, {}};

    // From here the descriptor stands for the file: its type, identity and bytes are read from the
    // same open file, even if the path changes meanwhile.
    const Descriptor file(::open(QFile::encodeName(real).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {Outcome::missing, {}};
    // The folder is part of the key, so a file used both as derivative and as attachment is copied
    // once into each.
    const auto key = std::make_tuple(folder, quint64(st.st_dev), quint64(st.st_ino));
    if (const auto earlier = broughtFiles_.find(key); earlier != broughtFiles_.end())
        return {Outcome::brought, earlier->second};

    const QString stagedFolder = staging_ + "/" + folder;
    if (!madeFolders_.contains(stagedFolder)) {
        if (!QDir().mkpath(stagedFolder))
            throw FileError(QStringLiteral("The folder could not be created."), stagedFolder);
        madeFolders_.insert(stagedFolder);
    }
    const QString relative = folder + "/" + chooseName(folder, name);
    copyInto(file.get(), source, staging_ + "/" + relative);
    broughtFiles_.emplace(key, relative);
    return {Outcome::brought, relative};
}

// A name free in the library's folder and not chosen before by this import. The numbers already
// tried for a name are remembered, so many files of one name cost one try each.
QString V05FileBringer::chooseName(const QString& folder, const QString& name) {
    // A reference into the map, so counting up is remembered. If "p.jpg" is taken, the first call
    // returns "p 2.jpg" and leaves 3, where the next call starts.
    int& number = nextNumber_.try_emplace(folder + "/" + name, 1).first->second;
    for (;; ++number) {
        const QString candidate = numberedName(name, number);
        const QString relative = folder + "/" + candidate;
        // Staged files are not in the library folder yet, so names given out earlier have to be
        // checked separately.
        if (chosen_.contains(relative) || LibraryFiles::itemExists(libraryRoot_ + "/" + relative))
            continue;
        chosen_.insert(relative);
        ++number;
        return candidate;
    }
}

} // namespace tessarin
