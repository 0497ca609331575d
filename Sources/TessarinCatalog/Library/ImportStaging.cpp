/*
 * Looks after the folder inside the library where import runs stage their files before these move
 * to their final paths. Each run has a subfolder named by its id, and a lock on a hold file in it
 * shows that the run is still going. finishRun moves the wanted files into place and removes the
 * rest of the run. settle does this for runs left over from earlier, and lets the catalogue decide
 * which files are wanted.
 */
#include "TessarinCatalog/Library/ImportStaging.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/LibraryFiles.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tessarin::ImportStaging {
namespace {

bool isRunId(const QString& name) {
    // QUuid also parses the 38-character form in braces; the length check admits only the bare
    // form.
    return !QUuid::fromString(name).isNull() && name.size() == 36;
}

const QString holdName = QStringLiteral(".in-use");

// Whether a program holds the run (see RunHold); a run without a hold file is held by none.
bool isHeld(const QString& runFolder) {
    const int descriptor =
        ::open(QFile::encodeName(runFolder + '/' + holdName).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // A shared lock is refused while a RunHold has its exclusive one, and LOCK_NB makes that an
    // immediate answer instead of a wait. Closing the descriptor gives up the lock this test may
    // have taken.
    const bool held = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return held;
}

} // namespace

// The lock lasts as long as the descriptor is open. The system closes it when the process ends,
// even in a crash, so a dead run does not look held.
RunHold::RunHold(const QString& libraryRoot, const QString& runId) {
    const QString folder = runFolder(libraryRoot, runId);
    if (!QDir().mkpath(folder))
        return;
    descriptor_ =
        ::open(QFile::encodeName(folder + '/' + holdName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor_ >= 0 && ::flock(descriptor_, LOCK_EX) != 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

RunHold::~RunHold() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

QString runFolder(const QString& libraryRoot, const QString& runId) {
    return libraryRoot + "/" + folderName + "/" + runId;
}

QString temporaryFolder(const QString& runId) {
    return QDir::tempPath() + "/tessarin-v05-import-" + runId;
}

// An empty result means success; a text is the reason for failure. A file already at the target is
// not replaced.
std::optional<QString> putInPlace(const QString& libraryRoot, const QString& staged,
                                  const QString& relative) {
    const QString target = libraryRoot + "/" + relative;
    QString reason;
    if (!QDir().mkpath(QFileInfo(target).path()))
        reason = QStringLiteral("its folder could not be made");
    else if (LibraryFiles::renameNoReplace(staged, target, &reason))
        return std::nullopt;
    qCWarning(logImport) << "An imported file could not be put in place:" << target << reason;
    return "the file " + relative + " could not be put in place: " + reason;
}

QStringList finishRun(const QString& libraryRoot, const QString& runId,
                      const std::function<bool(const QString& relativePath)>& keep) {
    QStringList unplaced;
    const QString staging = runFolder(libraryRoot, runId);
    QDirIterator files(staging, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString staged = files.next();
        // The path below the run folder mirrors the final path below the library root, so cutting
        // off the staging prefix and its slash gives the destination.
        const QString relative = staged.mid(staging.size() + 1);
        if (files.fileInfo().isSymLink() || !keep(relative))
            continue;
        if (const std::optional<QString> failed = putInPlace(libraryRoot, staged, relative))
            unplaced << *failed;
    }
    // Removal must follow the walk, because whatever was not moved goes with the folder.
    LibraryFiles::removeInside(libraryRoot, staging);
    QDir(temporaryFolder(runId)).removeRecursively();
    QDir(libraryRoot).rmdir(folderName); // only once no other run is left
    return unplaced;
}

QStringList settle(const Catalog& catalog, const QString& libraryRoot) {
    const QString staging = libraryRoot + "/" + folderName;
    const QStringList runs =
        QDir(staging).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (runs.isEmpty()) {
        QDir(libraryRoot).rmdir(folderName);
        return {};
    }
    // Every path a catalogue row refers to. Staged files are matched against it by exact text, and
    // those no row names are removed with their run.
    QSet<QString> named;
    catalog.writer().read([&](Connection& db) {
        for (const SqlValue& path : db.fetchColumn("SELECT path FROM derivatives UNION SELECT path FROM "
                                                   "attachments UNION SELECT preview_path FROM boards "
                                                   "WHERE preview_path IS NOT NULL"))
            named.insert(path.toText());
    });
    QStringList unplaced;
    for (const QString& run : runs) {
        // A held run belongs to an import still at work, whose files must not be moved or deleted
        // under it.
        if (isRunId(run) && isHeld(staging + "/" + run))
            continue;
        // An entry whose name is not a run id is removed outright, with no file taken from it.
        if (isRunId(run))
            unplaced += finishRun(libraryRoot, run,
                                  [&](const QString& relative) { return named.contains(relative); });
        else
            LibraryFiles::removeInside(libraryRoot, staging + "/" + run);
    }
    QDir(libraryRoot).rmdir(folderName);
    return unplaced;
}

} // namespace tessarin::ImportStaging
