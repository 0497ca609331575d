/*
 * Decides which folder is the library and carries a queued move from one run to the next through
 * the user defaults. requestMove only stores the two paths; performPendingMove later reads them
 * back, lets moveLibraryFiles do the work and switches the chosen folder from inside its callback.
 * A well-formed request is cleared whether the move works, fails or proves needless, so it is
 * tried once.
 */
#include "TessarinCatalog/Library/LibraryLocation.h"

#include "TessarinCatalog/Library/ImportStaging.h"
#include "TessarinCatalog/Library/LibraryFiles.h"
#include "TessarinCore/Settings/UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QVariantMap>

#include <sys/stat.h>

namespace tessarin::LibraryLocation {

const QStringList& Folder::all() {
    static const QStringList folders{derivatives,       attachments, masters,        referenceCards,
                                     canvasBackgrounds, schemas,     catalogBackups, fromArchive};
    return folders;
}

const QStringList& ownedNames() {
    // Built once, on first use. moveLibraryFiles and size walk this list, so a name missing here
    // would be left behind by a move and not counted.
    static const QStringList names = [] {
        QStringList list{catalogName, catalogName + "-wal", catalogName + "-shm"};
        list += Folder::all();
        // An import killed between its commit and the placing of its files leaves them here; they
        // move with the library so that the next opening can still put them in place.
        list += ImportStaging::folderName;
        list += markerName;
        return list;
    }();
    return names;
}

QString defaultRoot() {
    return QDir::homePath() + "/Projects/TESSARIN Library";
}

std::optional<QString> environmentRoot(const QMap<QString, QString>& environment) {
    const QString value = environment.value(environmentKey);
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

std::optional<QString> chosenRoot(const UserDefaults& defaults) {
    const std::optional<QString> value = defaults.text(pathKey);
    if (!value || value->isEmpty())
        return std::nullopt;
    return value;
}

QString root(const QMap<QString, QString>& environment, const UserDefaults& defaults) {
    // The environment's folder is taken without looking for a library in it, while a chosen folder
    // that holds none, such as one on an unmounted disk, gives way to the default. chosenIsMissing
    // lets a caller notice that second case.
    if (auto pinned = environmentRoot(environment))
        return *pinned;
    if (auto chosen = chosenRoot(defaults); chosen && holdsLibrary(*chosen))
        return *chosen;
    return defaultRoot();
}

bool holdsLibrary(const QString& folder) {
    return LibraryFiles::itemExists(folder + "/" + catalogName) ||
           LibraryFiles::itemExists(folder + "/" + markerName);
}

bool chosenIsMissing(const QMap<QString, QString>& environment, const UserDefaults& defaults) {
    if (environmentRoot(environment))
        return false;
    const std::optional<QString> chosen = chosenRoot(defaults);
    return chosen && !holdsLibrary(*chosen);
}

bool same(const QString& a, const QString& b) {
    // Resolved paths also compare folders that do not exist yet; device and inode catch one
    // existing folder reached by two spellings.
    return LibraryFiles::resolved(a) == LibraryFiles::resolved(b) || LibraryFiles::sameFile(a, b);
}

void setChosen(const QString& folder, UserDefaults& defaults) {
    // The default is stored as an absent key, so chosenRoot then answers nothing and root falls
    // through to defaultRoot.
    if (same(folder, defaultRoot()))
        defaults.remove(pathKey);
    else
        defaults.setValue(pathKey, LibraryFiles::standardised(folder));
}

Choice choice(const QString& folder, const QString& current) {
    // Tested first, since a current folder that holds a library would otherwise be answered with
    // open.
    if (same(folder, current))
        return Choice::alreadyHere;
    return holdsLibrary(folder) ? Choice::open : Choice::move;
}

void requestMove(const QString& from, const QString& to, UserDefaults& defaults) {
    QVariantMap request;
    request.insert("from", LibraryFiles::standardised(from));
    request.insert("to", LibraryFiles::standardised(to));
    defaults.setValue(pendingMoveKey, request);
}

std::optional<PendingMove> pendingMove(const UserDefaults& defaults) {
    const QVariant stored = defaults.value(pendingMoveKey);
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap request = stored.toMap();
    const QVariant from = request.value("from");
    const QVariant to = request.value("to");
    if (from.typeId() != QMetaType::QString || to.typeId() != QMetaType::QString)
        return std::nullopt;
    return PendingMove{from.toString(), to.toString()};
}

std::optional<MoveResult> performPendingMove(UserDefaults& defaults, const Progress& progress) {
    const std::optional<PendingMove> request = pendingMove(defaults);
    if (!request)
        return std::nullopt;
    // A request whose two folders are one would otherwise stay queued and be looked at on every start.
    if (same(request->from, request->to)) {
        defaults.remove(pendingMoveKey);
        return std::nullopt;
    }
    try {
        // The callback runs once the files stand at the new place and, when copying, before the
        // old ones are deleted, so the setting does not point at a folder being emptied.
        moveLibraryFiles(request->from, request->to, std::nullopt, progress, [&] {
            setChosen(request->to, defaults);
            defaults.remove(pendingMoveKey);
        });
    } catch (const MoveError& error) {
        // Dropping the request keeps a failing move from being repeated on each start; the caller
        // gets the reason in the result.
        defaults.remove(pendingMoveKey);
        return MoveResult(error);
    } catch (const std::exception& error) {
        defaults.remove(pendingMoveKey);
        return MoveResult(MoveError::failed(QString::fromUtf8(error.what())));
    }
    return MoveResult(request->to);
}

bool sameVolume(const QString& a, const QString& b) {
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev;
}

void writeMarker(const QString& root) {
    QJsonObject marker;
    marker.insert("kind", "tessarin-library");
    marker.insert("note",
                  QString::fromUtf8("Catalog and derivatives for TESSARIN. The original photographs are not "
                                    "in here \u2014 they are pointed at where they lie."));
    marker.insert("updated", QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    marker.insert("version", 1);
    // QSaveFile writes to a temporary file and replaces the marker on commit, so a failed write
    // leaves an earlier marker as it was. holdsLibrary accepts the catalogue alone, so a library
    // without a marker is still found.
    QSaveFile file(root + "/" + markerName);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(marker).toJson(QJsonDocument::Indented));
    file.commit();
}

} // namespace tessarin::LibraryLocation
