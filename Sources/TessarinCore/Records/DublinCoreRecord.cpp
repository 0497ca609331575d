/*
 * Turns one catalogued object into Dublin Core XML by appending elements to a single string. Two
 * lambdas write the elements and skip absent or empty values, so the order of the calls is the
 * order of the output and a missing field leaves no empty element behind.
 */
#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Records/RecordWriters.h"
#include "TessarinCore/Text/XmlEscape.h"

namespace tessarin::Exporters {

QString toDublinCore(const ExportRecord& record) {
    const auto value = [&](const char* key) { return valueOf(record.metadata, QLatin1String(key)); };
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
                                 "          xmlns:dcterms=\"http://purl.org/dc/terms/\">\n");
    // The dating interval has no element among the fifteen simple ones: it is the refinement
    // dcterms:temporal, which a simple-DC reader may skip without misreading it as a place.
    const auto qualified = [&](const char* prefix, const char* name, const std::optional<QString>& text) {
        // The value is joined on after arg() has filled in the names, so a %1 inside the text is
        // not taken for a placeholder.
        if (text && !text->isEmpty())
            out += QStringLiteral("  <%1:%2>").arg(QLatin1String(prefix), QLatin1String(name)) +
                   xmlEscape(*text) +
                   QStringLiteral("</%1:%2>\n").arg(QLatin1String(prefix), QLatin1String(name));
    };
    const auto element = [&](const char* name, const std::optional<QString>& text) {
        qualified("dc", name, text);
    };
    // The ARK is preferred, then the inventory number, then the uid.
    element("identifier", firstNonEmpty({record.ark, value("inventory_no"), record.uid}));
    element("title", firstNonEmpty({value("inventory_no"), record.filename}));
    element("type", value("object_type"));
    element("format", value("material"));
    element("coverage", value("site"));
    element("coverage", spatialCoverage(record.metadata));
    qualified("dcterms", "temporal", temporalCoverage(record.metadata));
    element("date", value("excavation_year"));
    element("description", value("notes"));
    // Public notes follow the record's own notes as repeated description elements, in stored
    // order; publicNotes() has left the private ones out.
    for (const ExportNote& note : record.publicNotes())
        element("description", note.text);
    out += QStringLiteral("</metadata>\n");
    return out;
}

} // namespace tessarin::Exporters
