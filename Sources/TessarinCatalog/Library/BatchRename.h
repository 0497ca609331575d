#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tessarin {

class TessarinLibrary;

// What a batch rename did: how many objects took their new name, and one line per object that did
// not (its old name and why), in the order of the ids.
struct BatchRenameResult {
    int renamed = 0;
    QStringList failed;
    bool operator==(const BatchRenameResult&) const = default;
};

// The first numbers a batch may start at: nine digits at most.
inline constexpr qint64 firstRenameStart = 0;
inline constexpr qint64 lastRenameStart = 999'999'999;

// Renames the objects to one common name, one at a time and in the order of `ids`: the base (trimmed),
// then "-" and `start` + position when numbered, then the old name's extension. With `onDisk` each
// original file is renamed in its folder too, never over another file. Throws NameError::empty for a
// blank base and RenameError::startOutOfRange before touching anything; a database error while
// reading a name ends the batch (what was renamed stays). Per-object failures are listed, not thrown;
// an id without an object is skipped but uses up its number.
BatchRenameResult renameObjects(const TessarinLibrary& library, const std::vector<qint64>& ids,
                                const QString& base, std::optional<qint64> start, bool onDisk);

} // namespace tessarin
