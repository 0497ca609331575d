#pragma once

#include "TessarinCore/Capture/CaptureProtocol/LibraryRequests.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The read-only view of the library that the phone browses, as one library frame carries it.
// Absent optionals are left out when written; a missing or null optional key reads as absent.
namespace tessarin {

namespace Json {
class Reader;
}

struct LibraryFolder {
    qint64 id = 0;
    QString name;
    std::optional<qint64> parentId;
    qint64 count = 0;

    bool operator==(const LibraryFolder&) const = default;
    QJsonObject toJson() const;
    static LibraryFolder fromJson(const Json::Reader& object);
};

struct LibraryCanvasPiece {
    qint64 objectId = 0;
    double x = 0;
    double y = 0;
    double widthMm = 0;
    double heightMm = 0;
    double rotation = 0;
    QString imageKey;

    bool operator==(const LibraryCanvasPiece&) const = default;
    QJsonObject toJson() const;
    static LibraryCanvasPiece fromJson(const Json::Reader& object);
};

struct LibraryObject {
    qint64 id = 0;
    QString uid;
    QString filename;
    std::optional<QString> capturedAt;
    QString createdAt;
    std::optional<qint64> width;
    std::optional<qint64> height;
    qint64 rating = 0;
    std::optional<QString> flag;
    std::optional<QString> colorLabel;
    bool isMetric = false;
    bool isCertified = false;
    std::optional<double> widthMm;
    std::optional<double> heightMm;
    std::vector<qint64> folders;
    bool hasThumb = false;
    std::optional<qint64> thumbKey;
    std::optional<std::map<QString, QString>> meta;
    std::optional<LibraryTrueScale> trueScale;
    std::optional<LibraryCanvasPiece> arPiece;

    bool operator==(const LibraryObject&) const = default;
    QJsonObject toJson() const;
    static LibraryObject fromJson(const Json::Reader& object);
};

struct LibraryCanvas {
    qint64 id = 0;
    QString name;
    QString updatedAt;
    bool hasPreview = false;
    // Absent when the canvas's layout could not be read: not the same as no pieces.
    std::optional<std::vector<LibraryCanvasPiece>> pieces;

    bool operator==(const LibraryCanvas&) const = default;
    QJsonObject toJson() const;
    static LibraryCanvas fromJson(const Json::Reader& object);
};

struct LibraryPlace {
    qint64 id = 0;
    QString uid;
    qint64 number = 0;
    std::optional<qint64> parentId;
    QString name;

    bool operator==(const LibraryPlace&) const = default;
    QJsonObject toJson() const;
    static LibraryPlace fromJson(const Json::Reader& object);
};

// Over every field, so that places equal as values land in one bucket of a set or a map.
size_t qHash(const LibraryPlace& place, size_t seed = 0);

struct LibraryPhysicalArchive {
    QString libraryUid;
    std::vector<LibraryPlace> places;
    // Object id as decimal text → place id.
    std::map<QString, qint64> objectPlaces;

    bool operator==(const LibraryPhysicalArchive&) const = default;
    QJsonObject toJson() const;
    static LibraryPhysicalArchive fromJson(const Json::Reader& object);
};

struct LibrarySnapshot {
    QString revision;
    QString generatedAt;
    QString libraryName;
    std::vector<LibraryFolder> folders;
    std::vector<LibraryObject> objects;
    std::vector<LibraryCanvas> canvases;
    std::optional<LibraryPhysicalArchive> physicalArchive;
    std::optional<QString> libraryUid;

    bool operator==(const LibrarySnapshot&) const = default;
    // Throws Json::DecodeError on a number that is not finite.
    QJsonObject toJson() const;
    static LibrarySnapshot fromJson(const Json::Reader& object);
    // Throws Json::DecodeError.
    static LibrarySnapshot decode(const QByteArray& payload);
};

} // namespace tessarin

template <> struct std::hash<tessarin::LibraryPlace> {
    size_t operator()(const tessarin::LibraryPlace& place) const { return tessarin::qHash(place); }
};
