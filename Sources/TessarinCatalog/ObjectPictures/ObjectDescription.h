#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace tessarin {

class Picture;
class TessarinLibrary;

// The best picture of an object to describe: its path as stored and the file it names.
struct SimilaritySource {
    QString stored;
    QString file;

    bool operator==(const SimilaritySource&) const = default;
};

struct EmbedResult {
    bool ok = false;
    bool skipped = false;          // the stored print was still good: nothing was computed
    std::optional<QString> reason; // "no image" or "no descriptor" when not ok

    bool operator==(const EmbedResult&) const = default;
};

struct DescribeProgress {
    int processed = 0;
    int total = 0;
    int described = 0;
    int skipped = 0;
    int failed = 0;

    bool operator==(const DescribeProgress&) const = default;
};

// Throw SqliteError when the catalogue cannot be read or written; pictures that are missing or
// cannot be printed are results.

// The object's 'adjusted' picture, else its 'preview', whichever file exists first.
std::optional<SimilaritySource> similaritySource(const TessarinLibrary& library, qint64 objectId);
// The picture to print: the whole source, or the object's measured box with a quarter margin when
// the source is not the framed adjusted picture and the box leaves enough of the picture out.
Picture imageToDescribe(const TessarinLibrary& library, qint64 objectId, const QString& source,
                        const QString& sourceStored);
// Makes and stores the object's feature print unless, without `force`, the stored one was made from
// the same unchanged picture by the current revision.
EmbedResult describeObject(const TessarinLibrary& library, qint64 objectId, bool force);
// Describes every live object, newest first, asking `shouldStop` before each; an object whose
// catalogue work fails counts as failed. Throws only when the list of objects cannot be read.
DescribeProgress describeAll(const TessarinLibrary& library, bool force,
                             const std::function<void(const DescribeProgress&)>& progress = {},
                             const std::function<bool()>& shouldStop = {});

} // namespace tessarin
