/*
 * Opens a library folder with its catalogue, guards the in-memory settings with one lock, and
 * carries out the changes that touch both catalogue and disk. open() settles leftover imports
 * before it hands out the library. A rename on disk moves the file first and updates the catalogue
 * second, undoing the move if the catalogue refuses. Deletions take relative paths and stay under
 * the root.
 */
#include "TessarinCatalog/Library/TessarinLibrary.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/ArchiveLeftBehind.h"
#include "TessarinCatalog/Library/ImportStaging.h"
#include "TessarinCatalog/Library/LibraryFiles.h"
#include "TessarinCatalog/Library/LibraryLocation.h"
#include "TessarinCatalog/Library/MirrorMemo.h"
#include "TessarinCatalog/Library/SealLog.h"
#include "TessarinCatalog/Names.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Problems.h"
#include "TessarinCore/Assessment/AssessmentReadings.h"
#include "TessarinCore/Desktop/ProcessEnvironment.h"
#include "TessarinCore/Settings/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tessarin {
namespace {

QString caseName(TessarinLibrary::RenameError::Case c) {
    using Case = TessarinLibrary::RenameError::Case;
    switch (c) {
    case Case::originalMissing:
        return "originalMissing";
    case Case::fileExists:
        return "fileExists";
    case Case::badName:
        return "badName";
    case Case::startOutOfRange:
        return "startOutOfRange";
    }
    return {};
}

// A slash would lead into another folder, and "." and ".." name folders themselves. Callers trim
// first, so a name of spaces counts as empty.
bool isBadFileName(const QString& name) {
    return name.isEmpty() || name.contains('/') || name.contains(':') || name == "." || name == "..";
}

// Takes what follows the last dot: "scan.tar.gz" gives "gz", while "scan" and "scan." both give an
// empty text.
QString extensionOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf('.');
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

// Renames one file onto another name of the same file (a change of letter case on a volume that
// ignores case), where a refusing rename would see the name as taken.
bool renameSameFile(const QString& from, const QString& to, QString* reason) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace

// A null path leaves the brackets out, giving "badName". An empty path that is not null keeps
// them, giving originalMissing(""), which is how a missing record differs from a missing file.
TessarinLibrary::RenameError::RenameError(Case c, const QString& path)
    : Error(path.isNull() ? caseName(c) : caseName(c) + "(\"" + path + "\")"), case_(c), path_(path) {}

std::shared_ptr<TessarinLibrary> TessarinLibrary::open(const QString& root, bool create) {
    const QString catalogFile = root + "/" + Catalog::fileName;
    // Checked before the folder is made and the catalogue opened, because both of those could
    // write to disk.
    if (!create && !QFileInfo::exists(catalogFile))
        throw LibraryError::noCatalog(catalogFile);
    if (!QDir().mkpath(root))
        throw FileError(QStringLiteral("The folder could not be created."), root);
    std::shared_ptr<Catalog> catalog = Catalog::open(catalogFile);
    // What an import killed on its way left behind; a file that cannot be put in place now is named
    // in the problem log, since a committed row points at it.
    if (!catalog->isReadOnly())
        for (const QString& unplaced : ImportStaging::settle(*catalog, root))
            Problems::shared().note(QStringLiteral("library"), "An imported file is missing: " + unplaced);
    return std::make_shared<TessarinLibrary>(root, std::move(catalog));
}

QString TessarinLibrary::defaultRoot() {
    return LibraryLocation::root(ProcessEnvironment::variables(), UserDefaults::standard());
}

TessarinLibrary::TessarinLibrary(const QString& root, std::shared_ptr<Catalog> catalog)
    : root_(root), catalog_(std::move(catalog)), seals_(std::make_unique<SealLog>()),
      archiveLeftBehind_(std::make_unique<ArchiveLeftBehind>()), mirrorMemo_(std::make_unique<MirrorMemo>()),
      assessmentReadings_(std::make_unique<AssessmentReadings>()) {}

// Defined here, where the types behind the unique_ptr members are complete; the header only
// declares them, and deleting them needs their definitions.
TessarinLibrary::~TessarinLibrary() = default;

// The settings getters return a copy made under settingsLock_, so a caller keeps a steady value
// while another thread sets a new one. Two getters called in a row may still see different
// moments.
bool TessarinLibrary::keepsPhysicalArchive() const {
    return locked(keepsPhysicalArchive_);
}
void TessarinLibrary::setKeepsPhysicalArchive(bool value) {
    store(keepsPhysicalArchive_, value);
}
// The shared pointer is copied under the lock, so a sealer in use stays alive when another thread
// replaces it.
std::shared_ptr<C2PASealer> TessarinLibrary::sealer() const {
    return locked(sealer_);
}
void TessarinLibrary::setSealer(std::shared_ptr<C2PASealer> value) {
    store(sealer_, std::move(value));
}
bool TessarinLibrary::capturesItsOwn() const {
    return locked(capturesItsOwn_);
}
void TessarinLibrary::setCapturesItsOwn(bool value) {
    store(capturesItsOwn_, value);
}
std::optional<QString> TessarinLibrary::europeanaDataProvider() const {
    return locked(europeanaDataProvider_);
}
void TessarinLibrary::setEuropeanaDataProvider(std::optional<QString> value) {
    store(europeanaDataProvider_, std::move(value));
}
bool TessarinLibrary::objectsLieStraight() const {
    return locked(objectsLieStraight_);
}
void TessarinLibrary::setObjectsLieStraight(bool value) {
    store(objectsLieStraight_, value);
}

// With the root "/lib", "derivatives/a.jpg" becomes "/lib/derivatives/a.jpg", and "/photos/a.jpg"
// stays as it is.
QString TessarinLibrary::url(const QString& path) const {
    return path.startsWith('/') ? path : root_ + "/" + path;
}

void TessarinLibrary::renameObject(qint64 id, const QString& name, bool onDisk) const {
    if (onDisk)
        renameOnDisk(id, name);
    else
        tessarin::renameObject(*catalog_, id, name);
}

// Checks the name and the original before anything changes, so a refusal up to that point leaves
// both file and catalogue as they were.
void TessarinLibrary::renameOnDisk(qint64 id, const QString& name) const {
    QString newName = name.trimmed();
    if (isBadFileName(newName))
        throw RenameError::badName();
    const std::optional<QString> recorded = originalPath(*catalog_, id);
    if (!recorded || recorded->isEmpty())
        throw RenameError::originalMissing(QStringLiteral(""));
    if (!QFileInfo::exists(*recorded))
        throw RenameError::originalMissing(*recorded);
    const QFileInfo original(*recorded);
    const QString ext = extensionOf(original.fileName());
    // For an original "coin.jpg", "vase" becomes "vase.jpg", "vase.JPG" is kept because case is
    // ignored, and "vase.png" becomes "vase.png.jpg".
    if (!ext.isEmpty() && extensionOf(newName).compare(ext, Qt::CaseInsensitive) != 0)
        newName += "." + ext;
    const QString target = original.path() + "/" + newName;
    // The file already has this name, so just the catalogue's name needs writing.
    if (target == *recorded) {
        tessarin::renameObject(*catalog_, id, newName);
        return;
    }
    // Whether the name is taken is decided by the file itself: only another name of the very same
    // file (a change of letter case on a volume that ignores case) may be renamed onto.
    const bool sameFile = LibraryFiles::itemExists(target) && LibraryFiles::sameFile(target, *recorded);
    if (LibraryFiles::itemExists(target) && !sameFile)
        throw RenameError::fileExists(target);
    QString reason;
    const bool moved = sameFile ? renameSameFile(*recorded, target, &reason)
                                : LibraryFiles::renameNoReplace(*recorded, target, &reason);
    if (!moved) {
        // Another program may have taken the name between the check above and the rename; this
        // reports it as a taken name and not as a general file error.
        if (!sameFile && LibraryFiles::itemExists(target))
            throw RenameError::fileExists(target);
        throw FileError(reason, *recorded);
    }
    try {
        // The catalogue follows once the file is in place, so a failed move never leaves a row
        // pointing at a name that does not exist.
        relocateOriginal(*catalog_, id, *recorded, target, newName);
    } catch (...) {
        // Moves the file back by the same kind of rename that brought it here. The result is not
        // looked at, since the catalogue's own error is the one passed on.
        if (sameFile)
            renameSameFile(target, *recorded, &reason);
        else
            LibraryFiles::renameNoReplace(target, *recorded);
        throw;
    }
}

qint64 TessarinLibrary::newCollection(const QString& name, std::optional<qint64> parent) const {
    const QString trimmed = tessarin::name(name);
    // Reading the new id inside the same write keeps it tied to this insert, before another write
    // can use the connection.
    return catalog_->writer().write([&](Connection& db) {
        db.execute("INSERT INTO folders (name, parent_id) VALUES (?, ?)", {trimmed, parent});
        return db.lastInsertRowId();
    });
}

void TessarinLibrary::removeOwnedFile(const QString& path) const {
    // An absolute path is an original kept where it lies, not a file the library owns, so it is
    // left alone.
    if (path.startsWith('/'))
        return;
    LibraryFiles::removeInside(root_, root_ + "/" + path);
}

void TessarinLibrary::removeFilesNamedByUid(const QStringList& uids) const {
    const QString folder = root_ + "/" + LibraryLocation::Folder::derivatives;
    // The folder is listed once for all the uids; names removed along the way stay in the list.
    const QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& uid : uids) {
        // An empty uid would turn the last test below into the bare prefix "_truescale_", which
        // does not belong to one object.
        if (uid.isEmpty() || uid.contains('/'))
            continue;
        for (const QString& name : names)
            if (name == uid + "_ar_v1.jpg" || name == uid + "_ar_mask_v1.png" ||
                name.startsWith(uid + "_truescale_"))
                removeOwnedFile(LibraryLocation::Folder::derivatives + "/" + name);
    }
}

} // namespace tessarin
