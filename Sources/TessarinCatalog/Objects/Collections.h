#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// A collection in lists and menus.
struct FolderSummary {
    qint64 id = 0;
    QString name;
    std::optional<qint64> parentID;
    // Members not in the trash; angle views and reference-card photographs count.
    int objectCount = 0;

    bool operator==(const FolderSummary&) const = default;
};

// Every collection, by name without regard to case, then by id.
std::vector<FolderSummary> folders(const Catalog& catalog);

// Throws NameError for a blank name before writing; a missing parent fails on its foreign key.
qint64 createFolder(const Catalog& catalog, const QString& named, std::optional<qint64> parent);
void renameFolder(const Catalog& catalog, qint64 folderId, const QString& to);

// All or nothing: an unknown collection or object fails the whole list. Present members stay once.
void addToFolder(const Catalog& catalog, qint64 folderId, const std::vector<qint64>& objects);
void removeFromFolder(const Catalog& catalog, qint64 folderId, const std::vector<qint64>& objects);

} // namespace tessarin
