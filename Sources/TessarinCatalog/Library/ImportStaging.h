#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tessarin {

class Catalog;

// Files an import brings into the library wait in a staging folder inside it until the catalogue
// has committed the rows that name them, and are then moved into place. A killed import leaves
// only its staging folder, which the next opening of the library settles: files whose rows were
// committed go into place, the rest is deleted, so no file lies in the library without a row.
namespace ImportStaging {

inline const QString folderName = QStringLiteral(".tessarin-import-staging");

// The staging folder of one import run; a staged file keeps there the path, relative to the library
// root, that its rows store ("derivatives/p.jpg").
QString runFolder(const QString& libraryRoot, const QString& runId);
// The private temporary folder that holds the run's copy of the older catalogue.
QString temporaryFolder(const QString& runId);

// Marks a run's staging folder as in use while it lives, by a lock the system lets go of when the
// program ends however it ends: settle() leaves a held run alone.
class RunHold {
public:
    RunHold(const QString& libraryRoot, const QString& runId);
    ~RunHold();
    RunHold(const RunHold&) = delete;
    RunHold& operator=(const RunHold&) = delete;

private:
    int descriptor_ = -1;
};

// Moves one staged file to its place in the library (`relative` to the root), never over an item
// already there; answers why it could not, as one sentence naming its path, or nothing.
std::optional<QString> putInPlace(const QString& libraryRoot, const QString& staged, const QString& relative);

// Moves each staged file of the run for which `keep` (given its relative path) is true to its place
// in the library, never over an item already there; then deletes the run's staging folder, what is
// left in it, and the run's temporary folder. Never throws: each kept file that could not be put in
// place is logged and given back as one sentence naming its path and why.
QStringList finishRun(const QString& libraryRoot, const QString& runId,
                      const std::function<bool(const QString& relativePath)>& keep);

// Finishes every run left behind by an import that did not end (one no program holds): keeps the files that
// committed rows of `catalog` name (derivatives, attachments, canvas previews), deletes the others. Gives
// back a sentence for each kept file that could not be put in place.
QStringList settle(const Catalog& catalog, const QString& libraryRoot);

} // namespace ImportStaging
} // namespace tessarin
