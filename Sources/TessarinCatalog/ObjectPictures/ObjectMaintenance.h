#pragma once

#include "TessarinCore/Error.h"

#include <QString>
#include <functional>
#include <vector>

namespace tessarin {

class Catalog;
class TessarinLibrary;

class RelinkError : public Error {
public:
    enum class Case { notFound, differentFile };

    explicit RelinkError(Case errorCase);
    Case kind() const noexcept { return case_; }
    bool operator==(const RelinkError& other) const { return case_ == other.case_; }

private:
    Case case_;
};

struct RegenerateCounts {
    int rebuilt = 0;
    int failed = 0;
    int missing = 0; // originals not on disk (a drive not connected)

    bool operator==(const RegenerateCounts&) const = default;
};

// Makes the object's preview and thumbnail again from `source`, replaces their rows and removes the
// old files the new ones did not overwrite. Throws StraightenError (noOriginal: the object is not in
// the catalogue), PictureFileError, FileError or SqliteError; the old rows stay then.
void rebuildPictures(const TessarinLibrary& library, qint64 objectId, const QString& source);

// Rebuilds each object's pictures from the original the catalogue records; counts the outcomes.
// `stopped` is asked before each object: once it answers yes, no other is begun.
RegenerateCounts regeneratePreviews(const TessarinLibrary& library, const std::vector<qint64>& ids,
                                    const std::function<bool()>& stopped = {});

// A copy of the object sharing its original: its row (named "<name> (copy)"), the rows of its scale,
// measurements, annotations, record, adjustments, notes and colours, and copies of its derived files.
// Answers the new id. Throws RelinkError (notFound), FileError or SqliteError, leaving no new row and
// no copied file behind.
qint64 duplicateObject(const TessarinLibrary& library, qint64 objectId);

// Points the object at its moved original once the file's SHA-256 proves it is the same. Throws
// RelinkError, FileError or SqliteError; nothing changes then.
void relink(const Catalog& catalog, qint64 objectId, const QString& to);

} // namespace tessarin
