#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace tessarin {

class Catalog;

// The facts the panels show about one photograph.
struct ObjectDetails {
    QString filename;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<QString> camera;
    std::optional<QString> lens;
    // The colour profile's description, else the colour space the import recorded.
    std::optional<QString> profile;
    std::optional<QString> depth;
    // Bytes of the original file on disk.
    std::optional<qint64> fileSize;
    // The square crop's side in pixels of the original.
    std::optional<qint64> croppedSide;
    // The automatic measurement's length and breadth, when it is metric.
    std::optional<double> boxWidthMm;
    std::optional<double> boxHeightMm;
    // The culling note when not empty.
    std::optional<QString> note;
    std::optional<QDateTime> uploaded;
    std::optional<QDateTime> modified;

    bool operator==(const ObjectDetails&) const = default;
};

// None for an unknown id. Unreadable camera metadata or recipe and a missing original leave their
// facts out; only database failures throw.
std::optional<ObjectDetails> objectDetails(const Catalog& catalog, qint64 objectId);
// A time as the catalogue writes it ("2024-03-05 14:07:09", UTC); none for any other form.
std::optional<QDateTime> sqliteDate(const std::optional<QString>& text);

} // namespace tessarin
