/*
 * Turns one export record into an IIIF annotation page as JSON text. toWebAnnotation builds the
 * canvas, page and item ids on webAnnotationBase, then collects the items in a fixed order:
 * measurements, drawn annotations, public notes. Each item passes through annotation(), which gets
 * its SVG selector from pointsToSvg. No state is kept between calls.
 */
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/JSONDocument.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Records/RecordWriters.h"
#include "TessarinCore/Text/Format.h"

#include <QStringList>

namespace tessarin::Exporters {

namespace {

using J = JSONDocument;

// The annotation vocabulary has no motivation for a measurement: it is described, and our own
// motivation says what kind of description it is.
J motivation(bool measuring) {
    if (!measuring)
        return J::string(QStringLiteral("commenting"));
    return J::array({J::string(QStringLiteral("describing")),
                     J::string(ownNamespaceUri() + QStringLiteral("measuring"))});
}

// An empty text gives the annotation no body, and an empty selector leaves the target naming the
// canvas as a whole. The body's purpose uses the standard vocabulary alone, while the motivation
// of a measurement also carries our own term.
J annotation(const QString& canvas, const QString& id, bool measuring, const QString& text,
             const std::vector<Point>& points) {
    const QString svg = pointsToSvg(points);
    return J::object({
        {"@context", J::string(QStringLiteral("http://www.w3.org/ns/anno.jsonld"))},
        {"id", J::string(id)},
        {"type", J::string(QStringLiteral("Annotation"))},
        {"motivation", motivation(measuring)},
        {"body", text.isEmpty()
                     ? J::omitted()
                     : J::object({{"type", J::string(QStringLiteral("TextualBody"))},
                                  {"value", J::string(text)},
                                  {"purpose", J::string(measuring ? QStringLiteral("describing")
                                                                  : QStringLiteral("commenting"))}})},
        {"target", J::object({{"type", J::string(QStringLiteral("SpecificResource"))},
                              {"source", J::string(canvas)},
                              {"selector",
                               svg.isEmpty() ? J::omitted()
                                             : J::object({{"type", J::string(QStringLiteral("SvgSelector"))},
                                                          {"value", J::string(svg)}})}})},
    });
}

} // namespace

QString pointsToSvg(const std::vector<Point>& points) {
    const QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\">");
    if (points.empty())
        return {};
    if (points.size() == 1)
        return svg + QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"3\"/></svg>")
                         .arg(Format::trim(points[0].x), Format::trim(points[0].y));
    // Two points (1, 2) and (3, 4) become points="1,2 3,4": a comma inside a pair, a space between
    // pairs. The line is not closed back to its first point.
    QStringList pairs;
    for (const Point& point : points)
        pairs << Format::trim(point.x) + u',' + Format::trim(point.y);
    return svg + QStringLiteral("<polyline points=\"") + pairs.join(u' ') + QStringLiteral("\"/></svg>");
}

// The address is already percent-encoded here, so callers append plain ASCII path parts to it as
// text.
QString webAnnotationBase(const ExportRecord& record) {
    return Archive::address(QStringLiteral("iiif/") + record.uid).toString(QUrl::FullyEncoded);
}

QString toWebAnnotation(const ExportRecord& record) {
    const QString object = webAnnotationBase(record);
    const QString canvas = object + QStringLiteral("/canvas");
    std::vector<J> items;
    // The id ends in the position within the list, counted from 0, so removing or reordering
    // measurements changes the ids of those after it. Annotations and notes number themselves
    // separately under their own path.
    for (size_t i = 0; i < record.measurements.size(); ++i) {
        const ExportMeasurement& m = record.measurements[i];
        items.push_back(annotation(canvas, object + "/measurement/" + QString::number(i), true,
                                   m.type + ": " + Format::trim(m.value) + u' ' + m.unit, m.coords));
    }
    for (size_t i = 0; i < record.annotations.size(); ++i) {
        const ExportAnnotation& a = record.annotations[i];
        items.push_back(annotation(canvas, object + "/annotation/" + QString::number(i), false,
                                   a.label.value_or(QString()), a.points));
    }
    const std::vector<ExportNote> notes = record.publicNotes();
    // A note's position is a fraction of the picture, while the selector is in canvas units: x =
    // 0.25 on a width of 4000 gives 1000. Without a stored size the factor is 1 and the fraction
    // is written as it stands.
    const double width = record.width ? double(*record.width) : 1;
    const double height = record.height ? double(*record.height) : 1;
    for (size_t i = 0; i < notes.size(); ++i)
        items.push_back(annotation(canvas, object + "/note/" + QString::number(i), false, notes[i].text,
                                   {Point{notes[i].x * width, notes[i].y * height}}));

    return J::object(
               {{"@context", J::string(QStringLiteral("http://iiif.io/api/presentation/3/context.json"))},
                {"id", J::string(object + QStringLiteral("/annotations"))},
                {"type", J::string(QStringLiteral("AnnotationPage"))},
                {"items", J::array(std::move(items))}})
        .stringify();
}

} // namespace tessarin::Exporters
