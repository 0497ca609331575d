/*
 * Writes one catalogued object as JSON-LD in schema.org terms, with Dublin Core terms and an own
 * namespace for what the vocabulary lacks. The lists for measurements, picture properties, custom
 * fields and notes are built first, then moved into one large object whose member order is the
 * order of the output. Fields without a value are passed as omitted nodes and disappear when the
 * text is written, so the big literal needs no branches around it.
 */
#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/JSONDocument.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Records/RecordWriters.h"
#include "TessarinCore/Rights/Rights.h"

#include <algorithm>

namespace tessarin::Exporters {

namespace {

using J = JSONDocument;

// An unknown size drops the whole member; without the check an object with a type and unit but no
// value would be written.
J quantity(const std::optional<double>& value) {
    if (!value)
        return J::omitted();
    return J::object({{"@type", J::string(QStringLiteral("QuantitativeValue"))},
                      {"value", J::number(value)},
                      {"unitText", J::string(QStringLiteral("mm"))}});
}

} // namespace

QString toJsonLd(const ExportRecord& record) {
    const auto value = [&](const char* key) { return valueOf(record.metadata, QLatin1String(key)); };
    // J::string keeps an empty text as a string, so emptiness has to be tested here to leave the
    // member out.
    const auto nonEmpty = [&](const char* key) {
        const std::optional<QString> text = value(key);
        return text && !text->isEmpty() ? J::string(text) : J::omitted();
    };

    const std::optional<RightsOption> rights = Rights::optionFromValue(value("dc:rights"));
    const std::optional<QString> coverage = temporalCoverage(record.metadata);
    const ExportRecord::Dimensions size = record.dimensionsMm();

    // Unlike the other lists, this one is written even when empty, as [].
    std::vector<J> measurements;
    for (const ExportMeasurement& measurement : record.measurements)
        measurements.push_back(J::object({{"@type", J::string(QStringLiteral("QuantitativeValue"))},
                                          {"name", J::string(measurement.type)},
                                          {"value", J::number(measurement.value)},
                                          {"unitText", J::string(measurement.unit)}}));

    // The pointers refer to entries of record.exif and avoid copying them. They stay valid because
    // the record is const and outlives this call.
    std::vector<const std::pair<const QString, QString>*> properties;
    for (const auto& entry : record.exif)
        properties.push_back(&entry);
    // The map is ordered by plain string comparison, so the entries are sorted again by textLess;
    // names it treats as equal keep their map order.
    std::stable_sort(properties.begin(), properties.end(),
                     [](const auto* a, const auto* b) { return textLess(a->first, b->first); });
    // The picture's properties are named in words ("Bit depth"), which are no terms: each becomes a
    // PropertyValue of the photograph.
    std::vector<J> exif;
    for (const auto* property : properties)
        exif.push_back(J::object({{"@type", J::string(QStringLiteral("PropertyValue"))},
                                  {"name", J::string(property->first)},
                                  {"value", J::string(property->second)}}));

    std::vector<J> additional;
    // The keys arrive sorted by label and hold a value. A key without a label is shown under the
    // key itself.
    for (const QString& key : record.filledCustomKeys()) {
        const auto label = record.customLabels.find(key);
        additional.push_back(
            J::object({{"@type", J::string(QStringLiteral("PropertyValue"))},
                       {"name", J::string(label != record.customLabels.end() ? label->second : key)},
                       {"value", J::string(valueOf(record.metadata, key).value_or(QString()))}}));
    }

    std::vector<J> notes;
    // Only public notes are exported. Their positions remain fractions of the picture, so x 0.5 is
    // the middle at whatever size it is shown.
    for (const ExportNote& note : record.publicNotes())
        notes.push_back(J::object({{"@type", J::string(QStringLiteral("Comment"))},
                                   {"text", J::string(note.text)},
                                   {"tessarin:x", J::number(note.x)},
                                   {"tessarin:y", J::number(note.y)}}));

    // The fallback to an empty text keeps both name members in the output; an absent optional
    // would make J::string omit them.
    const QString name = firstNonEmpty({value("inventory_no"), record.filename}).value_or(QString());
    // The two identifiers differ on purpose in their fallbacks: without an ARK, identifier goes
    // straight to the uid while dc:identifier tries the inventory number first. Each list is
    // tested for emptiness before it is moved, and none may be read after this statement.
    const J document = J::object({
        {"@context", J::object({{"@vocab", J::string(QStringLiteral("http://schema.org/"))},
                                {"dc", J::string(QStringLiteral("http://purl.org/dc/terms/"))},
                                {"tessarin", J::string(ownNamespaceUri())}})},
        {"@type", J::string(QStringLiteral("CreativeWork"))},
        {"identifier", J::string(firstNonEmpty({record.ark, record.uid}).value_or(QString()))},
        {"dc:identifier",
         J::string(firstNonEmpty({record.ark, value("inventory_no"), record.uid}).value_or(QString()))},
        {"tessarin:uid", J::string(record.uid)},
        {"url", record.ark ? J::string(arkResolverUrl(*record.ark)) : J::omitted()},
        {"name", J::string(name)},
        {"dc:title", J::string(name)},
        {"material", nonEmpty("material")},
        {"dc:type", nonEmpty("object_type")},
        {"contentLocation", nonEmpty("site")},
        {"temporalCoverage", coverage && !coverage->isEmpty() ? J::string(coverage) : J::omitted()},
        {"dc:temporal", nonEmpty("period")},
        {"tessarin:condition", nonEmpty("condition")},
        {"license", rights && !rights->uri.isEmpty() ? J::string(rights->uri) : J::omitted()},
        // The hash and the camera's facts describe the photograph, not the object it shows.
        {"associatedMedia",
         J::object({{"@type", J::string(QStringLiteral("ImageObject"))},
                    {"sha256", J::string(record.sha256)},
                    {"exifData", exif.empty() ? J::omitted() : J::array(std::move(exif))}})},
        // schema.org has no size, measurement or property list for a creative work: they are ours.
        {"tessarin:length", quantity(size.length)},
        {"tessarin:width", quantity(size.width)},
        {"tessarin:height", quantity(size.height)},
        {"tessarin:measurements", J::array(std::move(measurements))},
        {"tessarin:additionalProperty", additional.empty() ? J::omitted() : J::array(std::move(additional))},
        {"tessarin:notes", notes.empty() ? J::omitted() : J::array(std::move(notes))},
    });
    return document.stringify();
}

} // namespace tessarin::Exporters
