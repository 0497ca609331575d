#pragma once

#include <QString>
#include <vector>

namespace tessarin {

struct ExportRecord;
struct ImageScaleMetadata;
struct Point;

// Pure writers of one object's export record: the same record always gives the same text.
namespace Exporters {

// The inventory table: fixed columns first, then only the optional columns some record fills.
QString toCsv(const std::vector<ExportRecord>& records);
// Simple Dublin Core elements.
QString toDublinCore(const ExportRecord& record);
// The XMP packet; the image-scale elements join it when the picture's scale is given.
QString toXmp(const ExportRecord& record, const ImageScaleMetadata* ism = nullptr);
// The prefixes of the record's schema-exported XMP properties, sorted.
std::vector<QString> usedNamespaces(const ExportRecord& record);
// A schema.org CreativeWork in JSON-LD.
QString toJsonLd(const ExportRecord& record);
// The measurements, drawn annotations and public notes as an IIIF annotation page.
QString toWebAnnotation(const ExportRecord& record);
// The object's address on the web archive, below which its page, annotations and canvas are named.
QString webAnnotationBase(const ExportRecord& record);
// An SVG selector: a circle of radius 3 round a single point, else a polyline; the empty text (no
// selector) for no points.
QString pointsToSvg(const std::vector<Point>& points);

} // namespace Exporters
} // namespace tessarin
