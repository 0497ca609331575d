#pragma once

#include "TessarinCore/Geometry/Point.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

// A measurement drawn on the picture. Lengths in "mm" and areas in "mm²" are already corrected to the
// object's own plane; other units are as stored.
struct ExportMeasurement {
    QString type;
    double value = 0;
    QString unit;
    std::vector<Point> coords;

    bool operator==(const ExportMeasurement&) const = default;
};

// A drawn annotation: its shape kind ("point" when the geometry names none), label and points.
struct ExportAnnotation {
    QString type;
    std::optional<QString> label;
    std::vector<Point> points;

    bool operator==(const ExportAnnotation&) const = default;
};

// A pinned note at a position given in fractions of the picture's width and height. Only public notes
// leave the system through record files.
struct ExportNote {
    QString text;
    double x = 0;
    double y = 0;
    bool isPublic = false;

    bool operator==(const ExportNote&) const = default;
};

namespace Exporters {

// One collection-management entry of an object; place fields are already given in words.
struct ExportProcedureEntry {
    QString procedure;
    QString date;
    std::map<QString, QString> values;

    bool operator==(const ExportProcedureEntry&) const = default;
};

// One picture file written beside a LIDO record.
struct LidoResource {
    QString filename;
    QString mime;
    qint64 width = 0;
    qint64 height = 0;

    bool operator==(const LidoResource&) const = default;
};

} // namespace Exporters

// Everything a record writer needs to know about one catalogued object. Writers read nothing else.
struct ExportRecord {
    // The object's size named after the view the picture shows; at most two are known.
    struct Dimensions {
        std::optional<double> length;
        std::optional<double> width;
        std::optional<double> height;

        bool operator==(const Dimensions&) const = default;
    };

    qint64 objectId = 0;
    QString sha256;
    QString uid;
    QString filename;
    std::optional<qint64> width;
    std::optional<qint64> height;
    // Record values by key; a value is never empty.
    std::map<QString, QString> metadata;
    std::vector<ExportMeasurement> measurements;
    std::vector<ExportAnnotation> annotations;
    std::optional<double> widthMm;
    std::optional<double> heightMm;
    // Camera and file properties by name.
    std::map<QString, QString> exif;
    std::optional<QString> certifiedLabel;
    std::optional<bool> lightVerified;
    std::optional<QString> ark;
    std::vector<ExportNote> notes;

    // Set by the builder after construction.
    std::map<QString, QString> customLabels;
    std::optional<qint64> captureBitDepth;
    // Field key → format name → the field's name in that format.
    std::map<QString, std::map<QString, QString>> fieldExports;
    std::map<QString, QString> collectionStatus;
    std::vector<Exporters::ExportProcedureEntry> procedures;

    Dimensions dimensionsMm() const;
    std::vector<ExportNote> publicNotes() const;
    // Custom and theme keys that hold a value, sorted by their display label in code-point order.
    std::vector<QString> filledCustomKeys() const;

    // The keys of `collectionStatus`, in column order.
    static const std::vector<QString>& collectionColumns();

    bool operator==(const ExportRecord&) const = default;
};

} // namespace tessarin
