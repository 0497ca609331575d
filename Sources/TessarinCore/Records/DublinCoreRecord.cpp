#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Records/RecordWriters.h"
#include "TessarinCore/Text/XmlEscape.h"

namespace tessarin::Exporters {

QString toDublinCore(const ExportRecord& record) {
    const auto value = [&](const char* key) { return valueOf(record.metadata, QLatin1String(key)); };
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n");
    const auto element = [&](const char* name, const std::optional<QString>& text) {
        if (text && !text->isEmpty())
            out += QStringLiteral("  <dc:%1>").arg(QLatin1String(name)) + xmlEscape(*text) +
                   QStringLiteral("</dc:%1>\n").arg(QLatin1String(name));
    };
    element("identifier", firstNonEmpty({record.ark, value("inventory_no"), record.uid}));
    element("title", firstNonEmpty({value("inventory_no"), record.filename}));
    element("type", value("object_type"));
    element("format", value("material"));
    element("coverage", value("site"));
    element("coverage", spatialCoverage(record.metadata));
    element("temporal", temporalCoverage(record.metadata));
    element("date", value("excavation_year"));
    element("description", value("notes"));
    for (const ExportNote& note : record.publicNotes())
        element("description", note.text);
    out += QStringLiteral("</metadata>\n");
    return out;
}

} // namespace tessarin::Exporters
