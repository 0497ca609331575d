#pragma once

#include "TessarinCore/Geometry/Point.h"

#include <QString>
#include <QVariant>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;
struct ExportRecord;

// Builds one object's export record from the catalogue: its record values, measurements on its own
// plane, drawings, notes, camera properties, board label, light check, theme labels and collection
// state. None when no object has the id; catalogue errors pass through.
std::optional<ExportRecord> buildRecord(const Catalog& catalog, qint64 id, bool readOriginal = true);

// The points of a JSON list (or its text) whose elements have numeric "x" and "y".
std::vector<Point> points(const QVariant& value);
// The outcome of a stored light check; none when there was no check.
std::optional<bool> lightVerified(const std::optional<QString>& lightJson);

} // namespace tessarin
