/*
 * Writes one export record as an XMP packet, building the text from top to bottom in a single
 * string. The namespace declarations come first and must cover each prefix used further down, so
 * usedNamespaces and the loop over custom fields both decide through xmpTarget. The local helpers
 * of toXmp append straight to that string, which makes the order of the calls the order of the
 * elements. Custom fields without a permitted XMP property are gathered into one JSON text instead
 * of being dropped.
 */
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Records/RecordWriters.h"
#include "TessarinCore/Rights/Rights.h"
#include "TessarinCore/Scale/ImageScaleMetadata.h"
#include "TessarinCore/Text/Format.h"
#include "TessarinCore/Text/XmlEscape.h"

#include <QRegularExpression>

#include <algorithm>

namespace tessarin::Exporters {

namespace {

const QString dcNamespace = QStringLiteral("http://purl.org/dc/elements/1.1/");

// toXmp looks prefixes up here with at(), which throws for an unknown one. A prefix added to
// themeXmpPattern therefore needs an entry here too.
const std::map<QString, QString>& xmpNamespaces() {
    static const std::map<QString, QString> namespaces = {
        {QStringLiteral("dc"), dcNamespace},
        {QStringLiteral("dwc"), QStringLiteral("http://rs.tdwg.org/dwc/terms/")},
        {QStringLiteral("Iptc4xmpExt"), QStringLiteral("http://iptc.org/std/Iptc4xmpExt/2008-02-29/")},
        {QStringLiteral("tessarin"), ownNamespaceUri()},
    };
    return namespaces;
}

// The whole text must match, because the target becomes an element name and is written unescaped:
// "dwc:recordedBy" passes, "dwc:recorded by" does not. The prefixes "dc" and "tessarin" are left
// out; toXmp declares them itself, and a second declaration on the same element would be malformed
// XML.
const QRegularExpression& themeXmpPattern() {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("(dwc|Iptc4xmpExt):[A-Za-z_][A-Za-z0-9_.-]{0,59}")));
    return pattern;
}

// The schema's XMP property for a field, when it is one the packet may carry.
std::optional<QString> xmpTarget(const ExportRecord& record, const QString& key) {
    const auto exports = record.fieldExports.find(key);
    if (exports == record.fieldExports.end())
        return std::nullopt;
    const auto target = exports->second.find(QStringLiteral("xmp"));
    if (target == exports->second.end() || !themeXmpPattern().match(target->second).hasMatch())
        return std::nullopt;
    return target->second;
}

QString declaration(const QString& prefix, const QString& uri) {
    return QStringLiteral("           xmlns:") + prefix + "=\"" + uri + "\"\n";
}

} // namespace

std::vector<QString> usedNamespaces(const ExportRecord& record) {
    std::vector<QString> prefixes;
    for (const QString& key : record.filledCustomKeys())
        if (const std::optional<QString> target = xmpTarget(record, key)) {
            // "dwc:recordedBy" gives "dwc". Several fields may share a prefix, but it is listed
            // once, since each entry becomes one xmlns attribute.
            const QString prefix = target->section(u':', 0, 0);
            if (std::find(prefixes.begin(), prefixes.end(), prefix) == prefixes.end())
                prefixes.push_back(prefix);
        }
    std::sort(prefixes.begin(), prefixes.end(), textLess);
    return prefixes;
}

QString toXmp(const ExportRecord& record, const ImageScaleMetadata* ism) {
    const auto value = [&](const QString& key) { return valueOf(record.metadata, key); };
    // Trimmed before the lookup, so a rights field of white space counts as empty and writes no
    // dc:rights.
    const QString rightsText = value(QStringLiteral("dc:rights")).value_or(QString()).trimmed();
    const std::optional<RightsOption> rights = Rights::optionFromValue(rightsText);

    QString out = QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                                 "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                                 "  <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"\n");
    out += declaration(QStringLiteral("dc"), dcNamespace);
    for (const QString& prefix : usedNamespaces(record))
        out += declaration(prefix, xmpNamespaces().at(prefix));
    if (ism)
        out += declaration(QStringLiteral("ism"), ImageScaleMetadata::namespaceUri());
    if (rights)
        out +=
            declaration(QStringLiteral("xmpRights"), QStringLiteral("http://ns.adobe.com/xap/1.0/rights/"));
    // This declaration stays last because its text also closes the rdf:RDF start tag.
    out += QStringLiteral("           xmlns:tessarin=\"") + ownNamespaceUri() + "\">\n";
    out += QStringLiteral("    <rdf:Description>\n");

    // Missing and empty texts write nothing, so callers pass optional values without checking
    // them. The text is escaped but the name is not: it must already be a valid XML name whose
    // prefix is declared above.
    const auto el = [&](const QString& name, const std::optional<QString>& text) {
        if (text && !text->isEmpty())
            out += QStringLiteral("      <") + name + u'>' + xmlEscape(*text) + "</" + name + ">\n";
    };
    const auto number = [](const std::optional<double>& x) {
        return x ? std::optional<QString>(Format::trim(*x)) : std::nullopt;
    };

    // The first filled one wins: the ARK, then the inventory number, then the uid.
    el(QStringLiteral("dc:identifier"),
       firstNonEmpty({record.ark, value(QStringLiteral("inventory_no")), record.uid}));
    // dc:title and dc:rights are language alternatives in XMP; the title has one, untagged language.
    const auto alternative = [&](const QString& name, const QString& text) {
        out += QStringLiteral("      <") + name +
               QStringLiteral(">\n        <rdf:Alt>\n          <rdf:li xml:lang=\"x-default\">") +
               xmlEscape(text) + QStringLiteral("</rdf:li>\n        </rdf:Alt>\n      </") + name + ">\n";
    };
    const QString title =
        firstNonEmpty({value(QStringLiteral("inventory_no")), record.filename}).value_or(QString());
    if (!title.isEmpty())
        alternative(QStringLiteral("dc:title"), title);
    const QString creator = value(QStringLiteral("dc:creator")).value_or(QString()).trimmed();
    if (!creator.isEmpty())
        out += QStringLiteral("      <dc:creator>\n        <rdf:Seq>\n          <rdf:li>") +
               xmlEscape(creator) + QStringLiteral("</rdf:li>\n        </rdf:Seq>\n      </dc:creator>\n");
    // A recognised right is written in its standard form, anything else as the user typed it:
    // "cc-by 4.0" becomes "CC BY 4.0", while "ask the museum" stays as it is and gets no xmpRights
    // elements.
    if (!rightsText.isEmpty())
        alternative(QStringLiteral("dc:rights"), rights ? rights->value : rightsText);
    if (rights) {
        el(QStringLiteral("xmpRights:WebStatement"), rights->uri);
        el(QStringLiteral("xmpRights:Marked"), rights->family == RightsOption::Family::publicDomain
                                                   ? QStringLiteral("False")
                                                   : QStringLiteral("True"));
    }
    el(QStringLiteral("tessarin:ark"), record.ark);
    if (record.ark)
        el(QStringLiteral("tessarin:arkResolver"), arkResolverUrl(*record.ark));
    el(QStringLiteral("tessarin:uid"), record.uid);
    el(QStringLiteral("tessarin:sha256"), record.sha256);
    el(QStringLiteral("tessarin:certified"), record.certifiedLabel);
    // Three states: an unknown result writes no element, whereas a known negative one writes
    // "false".
    if (record.lightVerified)
        el(QStringLiteral("tessarin:lightVerified"),
           *record.lightVerified ? QStringLiteral("true") : QStringLiteral("false"));
    const ExportRecord::Dimensions size = record.dimensionsMm();
    el(QStringLiteral("tessarin:lengthMm"), number(size.length));
    el(QStringLiteral("tessarin:widthMm"), number(size.width));
    el(QStringLiteral("tessarin:heightMm"), number(size.height));
    if (record.captureBitDepth)
        el(QStringLiteral("tessarin:captureBitDepth"), QString::number(*record.captureBitDepth));

    // The field key becomes part of the element name unescaped, so schema keys have to be valid
    // there. Internal keys are kept out of the packet.
    const std::vector<QString>& internal = Metadata::internalKeys();
    for (const MetadataField& field : Metadata::schema())
        if (std::find(internal.begin(), internal.end(), field.key) == internal.end())
            el(QStringLiteral("tessarin:") + field.key, value(field.key));

    // Sorting pointers avoids copying the texts; they stay valid because the record is not changed
    // here. The stable sort keeps keys that textLess finds equal in the container's order.
    std::vector<const std::pair<const QString, QString>*> properties;
    for (const auto& entry : record.exif)
        properties.push_back(&entry);
    std::stable_sort(properties.begin(), properties.end(),
                     [](const auto* a, const auto* b) { return textLess(a->first, b->first); });
    // The fixed "exif_" start keeps the name valid even when the property begins with a digit,
    // which XML does not allow as a first character.
    for (const auto* property : properties)
        el(QStringLiteral("tessarin:exif_") + xmlName(property->first), property->second);

    // Keyed by the label people see, or by the field key when there is no label. A field goes
    // either to its own XMP property or in here, not to both.
    std::map<QString, QString> descriptive;
    for (const QString& key : record.filledCustomKeys()) {
        if (const std::optional<QString> target = xmpTarget(record, key)) {
            el(*target, value(key));
            continue;
        }
        const auto label = record.customLabels.find(key);
        descriptive[label != record.customLabels.end() ? label->second : key] =
            value(key).value_or(QString());
    }
    if (!descriptive.empty())
        el(QStringLiteral("tessarin:Descriptive"), jsonObject(descriptive));

    // These elements are added as they come, without escaping, and rely on the "ism" prefix
    // declared above under the same condition.
    if (ism)
        out += ism->xmpElements(QStringLiteral("      "));

    const std::vector<ExportNote> notes = record.publicNotes();
    // Without public notes the whole element is left out, rather than written with an empty bag.
    if (!notes.empty()) {
        out += QStringLiteral("      <tessarin:pinnedNotes>\n        <rdf:Bag>\n");
        for (const ExportNote& note : notes)
            out += QStringLiteral("          <rdf:li>") + xmlEscape(note.text) + "</rdf:li>\n";
        out += QStringLiteral("        </rdf:Bag>\n      </tessarin:pinnedNotes>\n");
    }
    out += QStringLiteral("    </rdf:Description>\n  </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>\n");
    return out;
}

} // namespace tessarin::Exporters
