#pragma once

#include "TessarinCatalog/Scale/Dimensions.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// One drawn measurement, its value carried to the object's own plane.
struct StoredMeasurement {
    qint64 id = 0;
    QString type;
    double value = 0;
    QString unit;

    bool operator==(const StoredMeasurement&) const = default;
};

// Everything measured on one object.
struct MeasurementsInfo {
    qint64 objectID = 0;
    QString filename;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<AutoDims> dims;
    // In the order they were saved.
    std::vector<StoredMeasurement> measurements;

    bool operator==(const MeasurementsInfo&) const = default;
};

// None for an unknown id. The automatic measurement and the rest are read in two reads.
std::optional<MeasurementsInfo> measurementsInfo(const Catalog& catalog, qint64 of);

} // namespace tessarin
