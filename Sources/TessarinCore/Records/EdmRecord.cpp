/*
 * Builds the Europeana EDM form of a record and rates how well its picture will serve there. The
 * writer first collects and checks the required values, throwing an EdmError at the first gap, and
 * then appends the object, the picture, an optional image service and the aggregation to one
 * string. These blocks refer to each other by address, so the same address must be used where a
 * block is described and where it is pointed to. The tier functions stand apart from the writer:
 * one derives a number from pixel size and rights, the other puts that number into words.
 */
#include "TessarinCore/Records/EdmRecord.h"

#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Rights/Rights.h"
#include "TessarinCore/Text/CLocale.h"
#include "TessarinCore/Text/XmlEscape.h"

#include <QStringList>

namespace tessarin {

// The message is built from the parameter, not from which_, because the base class is initialised
// before the member.
EdmError::EdmError(Case which) : Error(description(which)), which_(which) {}

// The last case leaves the switch and shares the final return, so a text is returned on every
// path.
QString EdmError::description(Case which) {
    switch (which) {
    case Case::noRights:
        return QStringLiteral("no rights statement — Europeana needs one of its fourteen");
    case Case::noTitle:
        return QStringLiteral("neither a title nor a description");
    case Case::noDataProvider:
        return QStringLiteral("no data provider — Europeana needs the organisation that holds the object");
    case Case::noClassification:
        break;
    }
    return QStringLiteral("no type, subject, period or place — Europeana needs at least one");
}

namespace Exporters {

namespace {

// The first value under the keys that is not empty once trimmed, trimmed.
std::optional<QString> first(const ExportRecord& record, std::initializer_list<const char*> keys) {
    // A value of blanks only counts as missing and the search goes on with the next key, so
    // callers need to test only for presence.
    for (const char* key : keys)
        if (const auto value = valueOf(record.metadata, QLatin1String(key)))
            if (const QString trimmed = value->trimmed(); !trimmed.isEmpty())
                return trimmed;
    return std::nullopt;
}

} // namespace

// All checks come before any output. A record with several gaps reports just one, in the order
// rights, title, classification, data provider.
QString toEdm(const ExportRecord& record, const EdmLinks& links) {
    const std::optional<RightsOption> rights =
        Rights::optionFromValue(valueOf(record.metadata, QStringLiteral("dc:rights")));
    if (!rights)
        throw EdmError(EdmError::Case::noRights);
    std::optional<QString> title = first(record, {"title", "dc:title"});
    // Remembered before the fallback below: an inventory number standing in for the title is not
    // English text and must not get the language tag.
    const bool titleInEnglish = title.has_value();
    if (!title)
        title = first(record, {"inventory_no"});
    const auto description = first(record, {"dc:description", "description"});
    // A description alone is enough; the title then stays absent and its element is left out.
    if (!title && !description)
        throw EdmError(EdmError::Case::noTitle);
    const auto type = first(record, {"object_type", "dc:type"});
    const auto subject = first(record, {"dc:subject"});
    const auto period = first(record, {"period"});
    const auto site = first(record, {"site"});
    const auto parish = first(record, {"parish"});
    if (!type && !subject && !period && !site && !parish)
        throw EdmError(EdmError::Case::noClassification);
    if (links.dataProvider.trimmed().isEmpty())
        throw EdmError(EdmError::Case::noDataProvider);

    // This address names the object in both the ProvidedCHO and the aggregation. The ARK is
    // preferred over the page, and the two blocks would no longer join up if they used different
    // addresses.
    const QString objectAddress = record.ark ? arkResolverUrl(*record.ark) : links.objectPage;
    QString out;
    // An absent value writes nothing, which lets optional fields be passed straight in. The flag
    // marks text tagged as English; place names, identifiers and people go without a tag.
    const auto literal = [&](const char* element, const std::optional<QString>& value, bool english) {
        if (value)
            out += QStringLiteral("    <") + QLatin1String(element) + (english ? " xml:lang=\"en\">" : ">") +
                   xmlEscape(*value) + "</" + QLatin1String(element) + ">\n";
    };
    const auto resource = [&](const char* element, const std::optional<QString>& address) {
        if (address)
            out += QStringLiteral("    <") + QLatin1String(element) + " rdf:resource=\"" +
                   xmlEscape(*address) + "\"/>\n";
    };
    // Opens a block that a later close() with the same element name must end; nothing checks that
    // the two match.
    const auto head = [&](const char* element, const QString& address) {
        out +=
            QStringLiteral("  <") + QLatin1String(element) + " rdf:about=\"" + xmlEscape(address) + "\">\n";
    };
    const auto close = [&](const char* element) {
        out += QStringLiteral("  </") + QLatin1String(element) + ">\n";
    };

    out +=
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"\n"
                       "         xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
                       "         xmlns:dcterms=\"http://purl.org/dc/terms/\"\n"
                       "         xmlns:edm=\"http://www.europeana.eu/schemas/edm/\"\n"
                       "         xmlns:ore=\"http://www.openarchives.org/ore/terms/\"\n"
                       "         xmlns:ebucore=\"http://www.ebu.ch/metadata/ontologies/ebucore/ebucore#\"\n"
                       "         xmlns:svcs=\"http://rdfs.org/sioc/services#\"\n"
                       "         xmlns:doap=\"http://usefulinc.com/ns/doap#\">\n");
    head("edm:ProvidedCHO", objectAddress);
    literal("dc:identifier", first(record, {"inventory_no"}), false);
    if (record.ark)
        literal("dc:identifier", record.ark, false);
    literal("dc:title", title, titleInEnglish);
    literal("dc:description", description, true);
    literal("dc:type", type, true);
    literal("dc:subject", subject, true);
    literal("dcterms:medium", first(record, {"material"}), true);
    literal("dcterms:temporal", period, true);
    literal("dcterms:spatial", site, false);
    literal("dcterms:spatial", parish, false);
    const ExportRecord::Dimensions size = record.dimensionsMm();
    QStringList extent;
    // Only known sizes are listed, in this fixed order: a length of 120 and a width of 45.5 give
    // "length 120.0 mm, width 45.5 mm".
    for (const auto& [name, value] :
         {std::pair{"length", size.length}, {"width", size.width}, {"height", size.height}})
        if (value)
            extent << QLatin1String(name) + u' ' + cFixed(*value, 1) + QStringLiteral(" mm");
    if (!extent.isEmpty())
        literal("dcterms:extent", extent.join(QLatin1String(", ")), true);
    out += QStringLiteral("    <edm:type>IMAGE</edm:type>\n");
    close("edm:ProvidedCHO");

    head("edm:WebResource", links.image);
    literal("dc:creator", first(record, {"dc:creator"}), false);
    resource("edm:rights", rights->uri);
    out +=
        QStringLiteral("    <ebucore:hasMimeType>") + xmlEscape(links.imageMime) + "</ebucore:hasMimeType>\n";
    // The pixel size is written as a pair; with one side unknown, neither is.
    if (links.imageWidth && links.imageHeight) {
        const QString type = QStringLiteral(" rdf:datatype=\"http://www.w3.org/2001/XMLSchema#long\">");
        out += QStringLiteral("    <ebucore:width") + type + QString::number(*links.imageWidth) +
               "</ebucore:width>\n";
        out += QStringLiteral("    <ebucore:height") + type + QString::number(*links.imageHeight) +
               "</ebucore:height>\n";
    }
    // Points to the service block below. Both depend on iiifService and use its address, so the
    // reference and its target appear or vanish together.
    resource("svcs:has_service", links.iiifService);
    close("edm:WebResource");

    if (links.iiifService) {
        head("svcs:Service", *links.iiifService);
        resource("dcterms:conformsTo", QStringLiteral("http://iiif.io/api/image"));
        resource("doap:implements", links.iiifProfile);
        close("svcs:Service");
    }

    // The fragment gives the aggregation an address of its own; with the bare object address, both
    // sets of statements would describe one resource.
    head("ore:Aggregation", objectAddress + QStringLiteral("#aggregation"));
    resource("edm:aggregatedCHO", objectAddress);
    literal("edm:dataProvider", links.dataProvider.trimmed(), false);
    resource("edm:isShownAt", links.objectPage);
    resource("edm:isShownBy", links.image);
    resource("edm:object", links.image);
    // An organisation that delivers its own records is its own provider.
    const QString provider = links.provider.trimmed();
    literal("edm:provider", provider.isEmpty() ? links.dataProvider.trimmed() : provider, false);
    resource("edm:rights", rights->uri);
    close("ore:Aggregation");
    out += QStringLiteral("</rdf:RDF>\n");
    return out;
}

} // namespace Exporters

namespace Europeana {

qint64 contentTier(const std::optional<qint64>& width, const std::optional<qint64>& height,
                   const RightsOption& rights) {
    if (!width || !height || *width < 1 || *height < 1)
        return 0;
    // Both sides are converted before multiplying, so huge sizes cannot overflow the integer type.
    const double megapixels = double(*width) * double(*height) / 1000000.0;
    if (megapixels < 0.1)
        return 0;
    if (megapixels < 0.42)
        return 1;
    if (megapixels < 0.95)
        return 2;
    // The ids are compared exactly, so they must be spelled as RightsOption spells them.
    static const QStringList open = {"CC BY", "CC BY-SA", "CC0", "PDM"};
    static const QStringList restricted = {"CC BY-NC", "CC BY-ND", "CC BY-NC-SA", "CC BY-NC-ND",
                                           "NoC-NC",   "NoC-OKLR", "InC-EDU"};
    if (open.contains(rights.id))
        return 4;
    if (restricted.contains(rights.id))
        return 3;
    // A large picture under a statement in neither list stays at the tier its size alone had
    // earned.
    return 2;
}

// Tier 0 and numbers outside the range share the default text.
QString tierName(qint64 tier) {
    switch (tier) {
    case 1:
        return QStringLiteral("search results only");
    case 2:
        return QStringLiteral("showcase");
    case 3:
        return QStringLiteral("distribution platform for non-commercial reuse");
    case 4:
        return QStringLiteral("free reuse platform");
    default:
        return QStringLiteral("not shown");
    }
}

} // namespace Europeana
} // namespace tessarin
