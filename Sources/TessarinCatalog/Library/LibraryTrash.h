#pragma once

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <vector>

namespace tessarin {

class Catalog;
class TessarinLibrary;

// Objects go to the trash by a stamp, come back by undo, and are purged with their rows and
// library files at the first start more than this many days after the stamp.
constexpr int trashHorizonDays = 30;

struct PurgeResult {
    std::vector<qint64> objectIDs; // ascending
    QStringList filesToRemove;     // derivative paths, then attachment paths
    QStringList uids;
    bool operator==(const PurgeResult&) const = default;
};

// Stamps the objects and their live views; objects already in the trash keep their stamp.
void moveToTrash(const Catalog& catalog, const std::vector<qint64>& ids, const QDateTime& now);
// Brings the objects back, with the views that went to the trash together with them.
void restoreFromTrash(const Catalog& catalog, const std::vector<qint64>& ids);
// Deletes the objects stamped more than the horizon before `now`, with everything hanging on them.
PurgeResult purgeTrash(const Catalog& catalog, const QDateTime& now);
// The originals of the trashed objects among `ids` that no other object uses and that are on disk.
QStringList trashableOriginals(const Catalog& catalog, const std::vector<qint64>& ids);

// Purges the catalogue, then deletes the purged objects' files inside the library.
PurgeResult purgeTrash(const TessarinLibrary& library, const QDateTime& now);
void restoreObjects(const TessarinLibrary& library, const std::vector<qint64>& ids);
// Hands each trashable original to `trash` (by default the user's system Trash); returns how many
// it took.
using TrashAction = std::function<bool(const QString& path)>;
int trashOriginals(const TessarinLibrary& library, const std::vector<qint64>& ids,
                   const TrashAction& trash = {});

} // namespace tessarin
