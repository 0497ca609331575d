#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCore/Assessment/Standards.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace tessarin {

class Catalog;

// The figures the grading reads for an object of the library. Every catalogue error, missing row or
// unusable value gives none.

// For the file the target would write, or for the original without a target.
std::optional<Standards::Input> standardsInput(const Catalog& catalog, qint64 objectId,
                                               std::optional<ExportTarget> target);
// The colour error of the sitting's classic chart card: its profile's metrics, else its squares
// corrected by its balance and tone.
std::optional<Standards::ColorMetrics> colorMetrics(const Catalog& catalog, qint64 objectId);
// Pixels per millimetre on the object at full size: from the ppi when it can be read, else from the
// catalogue alone.
std::optional<double> fullSizePxPerMm(const Catalog& catalog, qint64 objectId);
std::optional<double> catalogFullSizePxPerMm(const Catalog& catalog, qint64 objectId);
// A raw counts as deep when its recorded depth is above 8 or unknown; an unreadable file is not.
bool sourceHasMoreThan8Bits(const QString& path);

} // namespace tessarin
