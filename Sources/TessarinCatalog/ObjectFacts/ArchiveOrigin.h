#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// Where a fetched object came from in the web archive.
struct ArchiveOrigin {
    QString archiveID;
    QString fetchedAt;
    std::optional<QString> archiveChanged;
    std::optional<QString> webURL;
    std::optional<double> mmPerPixel;

    bool operator==(const ArchiveOrigin&) const = default;
};

// Records the origin, replacing the object's earlier one. An archive id another object holds fails
// on its uniqueness and writes nothing.
void setArchiveOrigin(const Catalog& catalog, qint64 objectId, const ArchiveOrigin& origin);
// These three find trashed objects as any other.
std::optional<ArchiveOrigin> archiveOrigin(const Catalog& catalog, qint64 of);
bool cameFromTheArchive(const Catalog& catalog, qint64 objectId);
std::optional<qint64> objectFetched(const Catalog& catalog, const QString& archiveID);
// Fetched objects not in the trash, newest fetch first.
std::vector<qint64> objectsFromTheArchive(const Catalog& catalog);

namespace PublishedScale {

// The largest relative difference between the two reduction factors that still counts as even.
inline constexpr double tolerance = 0.001;

// The scale of a copy the archive published from a master of known scale, when the copy is the
// whole master scaled evenly; none otherwise or for unusable sizes and scales.
std::optional<double> mmPerPixel(std::optional<double> masterMmPerPixel, int masterWidth, int masterHeight,
                                 int publishedWidth, int publishedHeight);

} // namespace PublishedScale

} // namespace tessarin
