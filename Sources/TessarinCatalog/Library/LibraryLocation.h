#pragma once

#include "TessarinCore/Error.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

namespace tessarin {

class UserDefaults;

// Which folder is the library of this run, the names the library owns inside it, and the move of a
// library to another folder (queued in the user defaults, carried out at the next start).
namespace LibraryLocation {

namespace Folder {
inline const QString derivatives = QStringLiteral("derivatives");
inline const QString attachments = QStringLiteral("attachments");
inline const QString masters = QStringLiteral("masters");
inline const QString referenceCards = QStringLiteral("reference-cards");
inline const QString canvasBackgrounds = QStringLiteral("canvas-backgrounds");
inline const QString schemas = QStringLiteral("Schemas");
inline const QString catalogBackups = QStringLiteral("catalog-backups");
inline const QString fromArchive = QStringLiteral("From the archive");
// The eight folders, in the order of the library's layout.
const QStringList& all();
} // namespace Folder

inline const QString catalogName = QStringLiteral("tessarin-v1-catalog.sqlite");
inline const QString markerName = QStringLiteral("tessarin-library.json");
inline const QString environmentKey = QStringLiteral("TESSARIN_LIBRARY");
inline const QString pathKey = QStringLiteral("libraryPath");
inline const QString pendingMoveKey = QStringLiteral("libraryPendingMove");
inline const QString stagingName = QStringLiteral(".tessarin-move-staging");

// The catalogue file, its "-wal" and "-shm" companions, the eight folders and last the marker.
const QStringList& ownedNames();

enum class Choice { alreadyHere, open, move };

class MoveError : public Error {
public:
    enum class Case { failed, inside };
    static MoveError failed(const QString& message) { return MoveError(Case::failed, message); }
    static MoveError inside() {
        return MoveError(Case::inside,
                         QStringLiteral("A library cannot be moved into a folder inside itself."));
    }
    Case kind() const { return case_; }
    QString description() const { return message(); }
    bool operator==(const MoveError& other) const {
        return case_ == other.case_ && message() == other.message();
    }

private:
    MoveError(Case c, const QString& message) : Error(message), case_(c) {}
    Case case_;
};

struct PendingMove {
    QString from;
    QString to;
    bool operator==(const PendingMove&) const = default;
};

// The outcome of a queued move: the destination folder, or why it failed.
using MoveResult = std::variant<QString, MoveError>;
using Progress = std::function<void(qint64 done, qint64 total)>;

// The user's home with "Projects/TESSARIN Library" appended.
QString defaultRoot();
std::optional<QString> environmentRoot(const QMap<QString, QString>& environment);
std::optional<QString> chosenRoot(const UserDefaults& defaults);
// The environment's folder, else the chosen folder when it holds a library, else the default.
QString root(const QMap<QString, QString>& environment, const UserDefaults& defaults);
bool holdsLibrary(const QString& folder);
bool chosenIsMissing(const QMap<QString, QString>& environment, const UserDefaults& defaults);
// The two folders are one: equal resolved paths, or one existing folder by device and inode.
bool same(const QString& a, const QString& b);
void setChosen(const QString& folder, UserDefaults& defaults);
Choice choice(const QString& folder, const QString& current);

void requestMove(const QString& from, const QString& to, UserDefaults& defaults);
std::optional<PendingMove> pendingMove(const UserDefaults& defaults);
// Carries out a queued move. Absent when nothing is queued, and also when the queued folders are
// one folder (the request is then cleared: there is nothing to move).
std::optional<MoveResult> performPendingMove(UserDefaults& defaults, const Progress& progress);
// Moves the owned names from one folder to another, by renaming or by copying through a staging
// folder (`copying` absent: rename on one volume, copy across volumes). Throws MoveError; the
// library stays whole at its old place whenever the move fails.
void moveLibraryFiles(const QString& from, const QString& to, std::optional<bool> copying,
                      const Progress& progress, const std::function<void()>& placed);

qint64 size(const QString& root);
// Copies a file or a folder tree; `copied` receives the size of each file copied. Throws FileError.
void copyTree(const QString& source, const QString& destination, const std::function<void(qint64)>& copied);
bool sameVolume(const QString& a, const QString& b);
void writeMarker(const QString& root);

} // namespace LibraryLocation
} // namespace tessarin
