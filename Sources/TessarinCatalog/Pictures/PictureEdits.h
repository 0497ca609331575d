#pragma once

#include <QtGlobal>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;
struct CropSquare;
struct DustSpot;
struct MatteStroke;

// The picture edits stored in an object's recipe, each read in its own read transaction.

// The square crop ("crop": x, y and size in preview pixels); none unless all three are numbers.
std::optional<CropSquare> crop(const Catalog& catalog, qint64 of);
// The healed dust spots ("dust"), in healing order; empty when none are.
std::vector<DustSpot> dust(const Catalog& catalog, qint64 of);
// Replaces the stored spots (an empty list removes them) and notes the change in the provenance.
void setDust(const Catalog& catalog, qint64 of, const std::vector<DustSpot>& spots);
// The matte's brush strokes ("matteEdits"), in painting order; empty when none are.
std::vector<MatteStroke> matteEdits(const Catalog& catalog, qint64 of);
// Replaces the stored strokes (an empty list removes them) and notes the change in the provenance.
void setMatteEdits(const Catalog& catalog, qint64 of, const std::vector<MatteStroke>& strokes);
// The straightening turn in degrees ("rotate"); 0 when none is stored.
double rotation(const Catalog& catalog, qint64 of);
// The same, with an error while reading it counted as no turn (and logged).
double rotationOr0(const Catalog& catalog, qint64 of);

} // namespace tessarin
