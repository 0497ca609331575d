#pragma once

#include "TessarinCore/Similarity/AngleGroups.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace tessarin {

class TessarinLibrary;

struct ImportProgress {
    enum class Phase { scanning, importing, done };

    int processed = 0;
    int total = 0;
    int imported = 0; // new objects, and known objects pointed at this file
    int skipped = 0;  // pictures the library already holds intact
    int failed = 0;
    int relinked = 0; // also counted in `imported`
    bool stopped = false;
    std::optional<QString> current; // name of the file being handled
    bool currentIsRaw = false;
    Phase phase = Phase::importing;

    ImportProgress() = default;
    ImportProgress(int total, Phase phase) : total(total), phase(phase) {}
    bool operator==(const ImportProgress&) const = default;
};

QString toString(ImportProgress::Phase phase);
std::optional<ImportProgress::Phase> phaseFromString(const QString& text);

// A file an import could not take, and why.
struct ImportFailure {
    QString path;
    QString reason;

    bool operator==(const ImportFailure&) const = default;
};

struct ImportResult {
    ImportProgress progress;
    // Per file, in order, the object it ended as: new, relinked or skipped as a duplicate.
    std::vector<qint64> importedIDs;
    std::vector<AngleGroup> angleGroups;
    // Every file counted as failed, in order.
    std::vector<ImportFailure> failures;
    // The files imported without their embedded XMP, too large to read, and what that means.
    std::vector<ImportFailure> xmpLeftOut;
    // Why the imported objects could not be put into the collection asked for; they stay imported.
    std::optional<QString> collectionFailure;

    bool operator==(const ImportResult&) const = default;
};

// Imports picture files as objects, in order: hashes each file, recognises a picture the library
// holds already (skipping it, or pointing it at this file when it is in the trash or has lost its
// original or preview), else makes a new object with its preview, thumbnail, colours and feature
// print. Then puts the objects into `into` with its metadata preset, and proposes angle groups.
// Originals are never moved or copied. Synchronous; `progress` and `stop` run on the calling thread,
// `stop` is asked before each file. Never throws: every failure is counted and listed per file. A
// catalogue that another process keeps locked is waited for and tried again before a file fails.
// The work that needs no catalogue (hash, camera facts, pictures, colours, print) runs on `workers`
// threads (0: as many as the machine has), a bounded few files ahead of the catalogue steps, which
// run one after another on the calling thread: the rows, ids, decisions and progress are those of
// one file at a time.
ImportResult importFiles(const TessarinLibrary& library, const QStringList& files, std::optional<qint64> into,
                         const std::function<void(const ImportProgress&)>& progress = {},
                         const std::function<bool()>& stop = {}, int workers = 0);

} // namespace tessarin
