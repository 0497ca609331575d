#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/JSONDocument.h"
#include "TessarinCore/Records/RecordWriters.h"
#include "TessarinCore/Text/Format.h"

#include <QStringList>

namespace tessarin::Exporters {

namespace {

using J = JSONDocument;

J annotation(const QString& source, const QString& id, bool measuring, const QString& text,
             const std::vector<Point>& points) {
    return J::object({
        {"@context", J::string(QStringLiteral("http://www.w3.org/ns/anno.jsonld"))},
        {"id", J::string(id)},
        {"type", J::string(QStringLiteral("Annotation"))},
        {"motivation", J::string(measuring ? QStringLiteral("measuring") : QStringLiteral("commenting"))},
        {"body", J::object({{"type", J::string(QStringLiteral("TextualBody"))},
                            {"value", J::string(text)},
                            {"purpose", J::string(measuring ? QStringLiteral("describing")
                                                            : QStringLiteral("commenting"))}})},
        {"target", J::object({{"source", J::string(source)},
                              {"selector", J::object({{"type", J::string(QStringLiteral("SvgSelector"))},
                                                      {"value", J::string(pointsToSvg(points))}})}})},
    });
}

} // namespace

QString pointsToSvg(const std::vector<Point>& points) {
    if (points.empty())
        return QStringLiteral("<svg><polyline points=\"\"/></svg>");
    if (points.size() == 1)
        return QStringLiteral("<svg><circle cx=\"%1\" cy=\"%2\" r=\"3\"/></svg>")
            .arg(Format::trim(points[0].x), Format::trim(points[0].y));
    QStringList pairs;
    for (const Point& point : points)
        pairs << Format::trim(point.x) + u',' + Format::trim(point.y);
    return QStringLiteral("<svg><polyline points=\"") + pairs.join(u' ') + QStringLiteral("\"/></svg>");
}

QString toWebAnnotation(const ExportRecord& record) {
    const QString object = QStringLiteral("urn:tessarin:") + record.uid;
    std::vector<J> items;
    for (size_t i = 0; i < record.measurements.size(); ++i) {
        const ExportMeasurement& m = record.measurements[i];
        items.push_back(annotation(object, object + "/measurement/" + QString::number(i), true,
                                   m.type + ": " + Format::trim(m.value) + u' ' + m.unit, m.coords));
    }
    for (size_t i = 0; i < record.annotations.size(); ++i) {
        const ExportAnnotation& a = record.annotations[i];
        items.push_back(annotation(object, object + "/annotation/" + QString::number(i), false,
                                   a.label.value_or(QString()), a.points));
    }
    const std::vector<ExportNote> notes = record.publicNotes();
    const double width = record.width ? double(*record.width) : 1;
    const double height = record.height ? double(*record.height) : 1;
    for (size_t i = 0; i < notes.size(); ++i)
        items.push_back(annotation(object, object + "/note/" + QString::number(i), false, notes[i].text,
                                   {Point{notes[i].x * width, notes[i].y * height}}));

    return J::object(
               {{"@context", J::string(QStringLiteral("http://iiif.io/api/presentation/3/context.json"))},
                {"id", J::string(object)},
                {"type", J::string(QStringLiteral("AnnotationPage"))},
                {"items", J::array(std::move(items))}})
        .stringify();
}

} // namespace tessarin::Exporters
