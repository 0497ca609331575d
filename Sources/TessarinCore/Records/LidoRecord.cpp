/*
 * Builds LIDO XML by joining strings from one ExportRecord. Small helpers return a finished,
 * indented fragment or the empty text, and toLidoRecord puts them in a fixed order, descriptive
 * metadata first and administrative metadata last. Metadata is mostly looked up through v, which
 * treats an empty value as missing, and record text goes through xmlEscape where it enters the
 * markup. toLidoWrap then nests finished documents under one root, relying on the XML declaration
 * having a line to itself. toLido is a separate short form that shares the identifier, work type
 * and record wrap helpers but writes no events or resources.
 */
#include "TessarinCore/Records/LidoRecord.h"
#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Rights/Rights.h"
#include "TessarinCore/Text/Format.h"
#include "TessarinCore/Text/XmlEscape.h"

#include <QStringList>

#include <algorithm>

namespace tessarin::Exporters {

namespace {

const QString lidoNamespace = QStringLiteral("http://www.lido-schema.org");
const QString gmlNamespace = QStringLiteral("http://www.opengis.net/gml");
// The closing line break matters: toLidoWrap drops whole lines that start with the declaration, so
// a root element on the same line would be dropped with it.
const QString declarationLine = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

// The order of the keys is their priority: the first one with a non-empty value wins. With title
// stored as empty text and dc:title as "Coin", the keys title, dc:title give "Coin". A value of
// blanks only still counts as filled, and only record.metadata is searched.
std::optional<QString> v(const ExportRecord& record, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (const auto value = valueOf(record.metadata, QLatin1String(key)); value && !value->isEmpty())
            return value;
    return std::nullopt;
}

QString indent(int spaces) {
    return QString(spaces, u' ');
}

// The same uid is written again by recordWrap and starts each resource ID, so the three stay in
// step only while they all read record.uid.
QString recIdLine(const ExportRecord& record) {
    return QStringLiteral("  <lido:lidoRecID lido:type=\"local\">") + xmlEscape(record.uid) +
           "</lido:lidoRecID>\n";
}

QString workTypeLine(const QString& workType) {
    return QStringLiteral("      <lido:objectWorkTypeWrap><lido:objectWorkType><lido:term>") +
           xmlEscape(workType) + "</lido:term></lido:objectWorkType></lido:objectWorkTypeWrap>\n";
}

// The type is escaped as well as the value because descriptionNotes can pass a custom label here,
// which may hold quotes or ampersands that would break the attribute.
QString note(const QString& type, const QString& value, int spaces) {
    return indent(spaces) + "<lido:objectDescriptionSet lido:type=\"" + xmlEscape(type) +
           "\"><lido:descriptiveNoteValue>" + xmlEscape(value) +
           "</lido:descriptiveNoteValue></lido:objectDescriptionSet>\n";
}

// Collects the lines first and adds the wrap only if there are some, so a record without these
// values leaves no empty wrap element. descriptionNotes and measurements work the same way.
QString classification(const ExportRecord& record) {
    QString lines;
    const auto add = [&](const char* label, const std::optional<QString>& value) {
        // The value is appended after arg has filled the template, so a "%1" inside the record's
        // own text is never taken for a placeholder.
        if (value)
            lines += QStringLiteral("        <lido:classification lido:type=\"%1\"><lido:term>")
                         .arg(QLatin1String(label)) +
                     xmlEscape(*value) + "</lido:term></lido:classification>\n";
    };
    add("denomination", v(record, {"denomination"}));
    add("fragment status", v(record, {"fragment_status"}));
    if (lines.isEmpty())
        return {};
    return QStringLiteral("      <lido:classificationWrap>\n") + lines + "      </lido:classificationWrap>\n";
}

// Gathers the texts about the object into one wrap, in the order in which they are added. The
// collectionManagement flag decides whether loan, internal and embargo details get in; the rest is
// written either way.
QString descriptionNotes(const ExportRecord& record, bool collectionManagement) {
    QString lines;
    const auto add = [&](const QString& type, const std::optional<QString>& value) {
        if (value)
            lines += note(type, *value, 8);
    };
    const auto description = v(record, {"description"});
    const auto dcDescription = v(record, {"dc:description"});
    add(QStringLiteral("description"), description);
    // The second description is added only when it says something else. If both keys hold "Silver
    // coin" one line is written; if they differ by a single character, both are. With no plain
    // description, dc:description stands alone.
    if (dcDescription && (!description || *description != *dcDescription))
        add(QStringLiteral("description"), dcDescription);
    add(QStringLiteral("note"), v(record, {"notes"}));
    for (const ExportNote& publicNote : record.publicNotes())
        add(QStringLiteral("note"), publicNote.text);
    add(QStringLiteral("condition"), v(record, {"condition"}));
    for (const QString& key : record.filledCustomKeys()) {
        const auto label = record.customLabels.find(key);
        // The user's label names the note when there is one. Otherwise the key is used without its
        // first seven characters, so this depends on the custom keys having a prefix of exactly
        // that length.
        const QString type = label != record.customLabels.end() ? label->second : key.mid(7);
        add(type, valueOf(record.metadata, key));
    }
    // Everything in this block is for collection-management exports only. A new internal field
    // belongs inside it, or it would also appear in records made without the flag.
    if (collectionManagement) {
        add(QStringLiteral("status"), v(record, {"loan_status"}));
        add(QStringLiteral("loaned to"), v(record, {"loan_to"}));
        add(QStringLiteral("condition notes"), v(record, {"condition_notes"}));
        add(QStringLiteral("internal note"), v(record, {"internal_notes"}));
        // The embargo day is kept in collectionStatus, not in metadata, so v cannot find it and
        // valueOf is asked directly.
        add(QStringLiteral("embargo until"),
            valueOf(record.collectionStatus, QStringLiteral("embargo_until")));
    }
    if (lines.isEmpty())
        return {};
    return QStringLiteral("      <lido:objectDescriptionWrap>\n") + lines +
           "      </lido:objectDescriptionWrap>\n";
}

// Length, width and height come as numbers from dimensionsMm and are turned into text by
// Format::trim, while thickness and weight are written just as the metadata holds them. A missing
// measure is left out rather than written as zero.
QString measurements(const ExportRecord& record) {
    const ExportRecord::Dimensions size = record.dimensionsMm();
    const auto trimmed = [](const std::optional<double>& x) {
        return x ? std::optional<QString>(Format::trim(*x)) : std::nullopt;
    };
    QString lines;
    const auto add = [&](const char* type, const char* unit, const std::optional<QString>& value) {
        if (value)
            lines +=
                QStringLiteral("        <lido:measurementsSet><lido:measurementType>%1</lido:measurementType>"
                               "<lido:measurementUnit>%2</lido:measurementUnit><lido:measurementValue>")
                    .arg(QLatin1String(type), QLatin1String(unit)) +
                xmlEscape(*value) + "</lido:measurementValue></lido:measurementsSet>\n";
    };
    add("length", "mm", trimmed(size.length));
    add("width", "mm", trimmed(size.width));
    add("height", "mm", trimmed(size.height));
    add("thickness", "mm", v(record, {"thickness_mm"}));
    add("weight", "g", v(record, {"weight_g"}));
    if (lines.isEmpty())
        return {};
    return QStringLiteral(
               "      <lido:objectMeasurementsWrap><lido:objectMeasurementsSet><lido:objectMeasurements>\n") +
           lines +
           "      </lido:objectMeasurements></lido:objectMeasurementsSet></lido:objectMeasurementsWrap>\n";
}

// Writes the subjects as concepts and the collection and source as related works. Each half has
// its own wrap and is left out when empty; with neither, the result is the empty text.
QString relations(const ExportRecord& record) {
    std::vector<QString> subjects;
    // One dc:subject text holds several subjects parted by semicolons. "coin; silver ;; " gives
    // "coin" and "silver": split skips the empty piece, and the last piece is trimmed to nothing
    // and dropped below. A missing value becomes the empty text, which yields no pieces.
    for (const QString& piece :
         v(record, {"dc:subject"}).value_or(QString()).split(u';', Qt::SkipEmptyParts)) {
        // Trims spaces and tabs only, by moving two positions towards each other. The start < end
        // test keeps a piece made of blanks from running past its end.
        qsizetype start = 0;
        qsizetype end = piece.size();
        while (start < end && (piece.at(start) == u' ' || piece.at(start) == u'\t'))
            ++start;
        while (end > start && (piece.at(end - 1) == u' ' || piece.at(end - 1) == u'\t'))
            --end;
        if (end > start)
            subjects.push_back(piece.mid(start, end - start));
    }
    // Pairs of a displayed text and its relation to this object. The relation is one of the fixed
    // terms given here and is therefore written unescaped below; a term taken from the record
    // would need xmlEscape.
    std::vector<std::pair<QString, QString>> related;
    if (const auto collection = v(record, {"collection_name"}))
        related.emplace_back(*collection, QStringLiteral("part of"));
    if (const auto source = v(record, {"dc:source"}))
        related.emplace_back(*source, QStringLiteral("derived from"));
    if (subjects.empty() && related.empty())
        return {};

    QString out = QStringLiteral("    <lido:objectRelationWrap>\n");
    if (!subjects.empty()) {
        out += QStringLiteral("      <lido:subjectWrap><lido:subjectSet><lido:subject>\n");
        for (const QString& subject : subjects)
            out += QStringLiteral("        <lido:subjectConcept><lido:term>") + xmlEscape(subject) +
                   "</lido:term></lido:subjectConcept>\n";
        out += QStringLiteral("      </lido:subject></lido:subjectSet></lido:subjectWrap>\n");
    }
    if (!related.empty()) {
        out += QStringLiteral("      <lido:relatedWorksWrap>\n");
        for (const auto& [value, relation] : related)
            out += QStringLiteral("        <lido:relatedWorkSet><lido:relatedWork><lido:displayObject>") +
                   xmlEscape(value) +
                   "</lido:displayObject></lido:relatedWork><lido:relatedWorkRelType><lido:term>" + relation +
                   "</lido:term></lido:relatedWorkRelType></lido:relatedWorkSet>\n";
        out += QStringLiteral("      </lido:relatedWorksWrap>\n");
    }
    return out + "    </lido:objectRelationWrap>\n";
}

// The record's own identity, source and page, which every LIDO record must carry.
QString recordWrap(const ExportRecord& record) {
    // Falls back to a fixed name further down, so the record source has a body name even when the
    // record names neither a museum nor a publisher.
    const auto museum = v(record, {"museum_name", "dc:publisher"});
    QString out = QStringLiteral("    <lido:recordWrap>\n      <lido:recordID lido:type=\"local\">") +
                  xmlEscape(record.uid) + "</lido:recordID>\n" +
                  "      <lido:recordType><lido:term>item</lido:term></lido:recordType>\n" +
                  "      <lido:recordSource><lido:legalBodyName><lido:appellationValue>" +
                  xmlEscape(museum.value_or(QStringLiteral("TESSARIN"))) +
                  "</lido:appellationValue></lido:legalBodyName></lido:recordSource>\n";
    if (const auto info = v(record, {"info_url"}))
        out += QStringLiteral("      <lido:recordInfoSet><lido:recordInfoLink>") + xmlEscape(*info) +
               "</lido:recordInfoLink></lido:recordInfoSet>\n";
    return out + "    </lido:recordWrap>\n";
}

// Writes one resource set for each picture. Lighting, date and rights belong to the record, so
// they are worked out once before the loop and repeated in every set. With no pictures nothing is
// written, not even the rights.
QString resources(const ExportRecord& record, const std::vector<LidoResource>& list) {
    if (list.empty())
        return {};
    // The filled lighting values are joined into one text. A light source "LED" and an angle "45"
    // give "light: LED; light angle: 45°". The parts are kept raw here because the joined text is
    // escaped once when it is written; escaping them here too would double it.
    QStringList lighting;
    const auto light = [&](const char* label, const std::optional<QString>& value,
                           const QString& suffix = {}) {
        if (value)
            lighting << QLatin1String(label) + QStringLiteral(": ") + *value + suffix;
    };
    light("light", v(record, {"light_source"}));
    light("modifier", v(record, {"light_modifier"}));
    light("light angle", v(record, {"light_angle"}), QStringLiteral("°"));
    light("background", v(record, {"background"}));
    const QString lightingText = lighting.join(QLatin1String("; "));

    std::optional<QString> dateTaken = v(record, {"dc:date"});
    // The camera's date is used only when the record has no dc:date of its own. EXIF writes
    // "2024:05:01 13:20:00"; the first ten characters with the colons replaced give "2024-05-01".
    if (!dateTaken)
        if (const auto camera = valueOf(record.exif, QStringLiteral("DateTimeOriginal")))
            dateTaken = camera->left(10).replace(u':', u'-');

    QString rights;
    if (const auto statement = v(record, {"dc:rights"})) {
        rights += QStringLiteral("<lido:rightsType>");
        // The concept URI is added only when the statement matches a known rights option. The
        // statement itself is written as the term in either case, so free wording is kept.
        if (const auto option = Rights::optionFromValue(statement))
            rights += "<lido:conceptID lido:type=\"URI\">" + xmlEscape(option->uri) + "</lido:conceptID>";
        rights += "<lido:term>" + xmlEscape(*statement) + "</lido:term></lido:rightsType>";
    }
    // The creator is written twice, as rights holder and as credit line. This works without a
    // rights statement too, since either part alone makes the rights text non-empty.
    if (const auto creator = v(record, {"dc:creator"}))
        rights += QStringLiteral("<lido:rightsHolder><lido:legalBodyName><lido:appellationValue>") +
                  xmlEscape(*creator) +
                  "</lido:appellationValue></lido:legalBodyName></lido:rightsHolder><lido:creditLine>" +
                  xmlEscape(*creator) + "</lido:creditLine>";

    QString out = QStringLiteral("    <lido:resourceWrap>\n");
    for (size_t i = 0; i < list.size(); ++i) {
        const LidoResource& resource = list[i];
        const auto size = [](const char* type, qint64 value) {
            return QStringLiteral(
                       "          <lido:resourceMeasurementsSet><lido:measurementType>%1"
                       "</lido:measurementType><lido:measurementUnit>pixel</lido:measurementUnit>"
                       "<lido:measurementValue>%2</lido:measurementValue></lido:resourceMeasurementsSet>\n")
                .arg(QLatin1String(type), QString::number(value));
        };
        // The ID is the record's uid, a hyphen and the picture's place in the list counted from
        // one: the second picture of "A7" is "A7-2". Reordering the list therefore gives the
        // pictures other IDs.
        out += QStringLiteral("      <lido:resourceSet>\n        <lido:resourceID lido:type=\"local\">") +
               xmlEscape(record.uid) + u'-' + QString::number(i + 1) + "</lido:resourceID>\n" +
               "        <lido:resourceRepresentation lido:type=\"image_master\">\n" +
               "          <lido:linkResource lido:formatResource=\"" + xmlEscape(resource.mime) + "\">" +
               xmlEscape(resource.filename) + "</lido:linkResource>\n" + size("width", resource.width) +
               size("height", resource.height) + "        </lido:resourceRepresentation>\n" +
               "        <lido:resourceType><lido:term>digital photograph</lido:term></lido:resourceType>\n";
        if (!lightingText.isEmpty())
            out += QStringLiteral("        <lido:resourceDescription lido:type=\"lighting\">") +
                   xmlEscape(lightingText) + "</lido:resourceDescription>\n";
        if (dateTaken)
            out += QStringLiteral("        <lido:resourceDateTaken><lido:displayDate>") +
                   xmlEscape(*dateTaken) + "</lido:displayDate></lido:resourceDateTaken>\n";
        if (!rights.isEmpty())
            out += QStringLiteral("        <lido:rightsResource>") + rights + "</lido:rightsResource>\n";
        out += QStringLiteral("      </lido:resourceSet>\n");
    }
    return out + "    </lido:resourceWrap>\n";
}

} // namespace

// Looks up the values needed in more than one place or for a decision, then writes the document
// from top to bottom. The collectionManagement flag acts in three ways: it lets the procedures
// through to lidoEvents, it allows an accession number and a location to be found, and it is
// handed on to descriptionNotes.
QString toLidoRecord(const ExportRecord& record, const std::vector<LidoResource>& resourceList,
                     bool collectionManagement) {
    const QString workType = v(record, {"object_type", "dc:type"}).value_or(QStringLiteral("object"));
    // The file name is the last resort, used when the record has neither a title nor an inventory
    // number.
    const QString title = v(record, {"title", "dc:title", "inventory_no"}).value_or(record.filename);
    const auto inventory = v(record, {"inventory_no", "dc:identifier"});
    const auto museum = v(record, {"museum_name", "dc:publisher"});
    // Without the flag lidoEvents gets an empty list, so no procedure can turn into an event.
    const std::vector<ExportProcedureEntry> procedures =
        collectionManagement ? record.procedures : std::vector<ExportProcedureEntry>{};
    const auto investigation = v(record, {"investigation_case"});
    const auto findId = v(record, {"find_id"});
    // These two stay unset without the flag, and the repository block below then leaves them out
    // by itself.
    std::optional<QString> accession;
    std::optional<QString> location;
    if (collectionManagement) {
        accession = v(record, {"accession_no"});
        if (!accession) {
            // The search runs from the back, so the last acquisition in the list counts: with
            // entries numbered 12 and then 15, the result is 15. Only that entry is looked at; if
            // it has no number, earlier acquisitions are not tried.
            const auto last = std::find_if(procedures.rbegin(), procedures.rend(), [](const auto& entry) {
                return entry.procedure == QLatin1String("acquisition");
            });
            if (last != procedures.rend())
                if (const auto number = valueOf(last->values, QStringLiteral("accessionNumber"));
                    number && !number->isEmpty())
                    accession = number;
        }
        location = valueOf(record.collectionStatus, QStringLiteral("current_location"));
        if (!location)
            location = v(record, {"collection_location", "shelf"});
    }

    QString out = declarationLine + "<lido:lido xmlns:lido=\"" + lidoNamespace + "\" xmlns:gml=\"" +
                  gmlNamespace + "\">\n" + recIdLine(record);
    if (record.ark)
        out += QStringLiteral("  <lido:objectPublishedID lido:type=\"ark\">") + xmlEscape(*record.ark) +
               "</lido:objectPublishedID>\n";
    out += QStringLiteral(
               "  <lido:descriptiveMetadata xml:lang=\"en\">\n    <lido:objectClassificationWrap>\n") +
           workTypeLine(workType) + classification(record) + "    </lido:objectClassificationWrap>\n";

    out += QStringLiteral("    <lido:objectIdentificationWrap>\n");
    QString alternate;
    // An alternate title is written only when dc:title differs from the title chosen above. With
    // title "Denarius" and dc:title "Silver coin" both appear; without a title, dc:title was
    // itself chosen and is not repeated.
    if (const auto dcTitle = v(record, {"dc:title"}); dcTitle && *dcTitle != title)
        alternate = "<lido:titleSet lido:type=\"alternate\"><lido:appellationValue lido:pref=\"alternate\">" +
                    xmlEscape(*dcTitle) + "</lido:appellationValue></lido:titleSet>";
    out +=
        QStringLiteral("      <lido:titleWrap><lido:titleSet lido:type=\"preferred\"><lido:appellationValue "
                       "lido:pref=\"preferred\">") +
        xmlEscape(title) + "</lido:appellationValue></lido:titleSet>" + alternate + "</lido:titleWrap>\n";
    // This condition must name every value written inside the block. One added below but not here
    // would be lost whenever it is the only one present.
    if (museum || inventory || accession || findId || investigation || location) {
        out += QStringLiteral("      <lido:repositoryWrap><lido:repositorySet lido:type=\"current\">\n");
        if (museum) {
            // The web link sits inside the museum's name element, so museum_url is used only when
            // a museum or publisher is known.
            QString weblink;
            if (const auto url = v(record, {"museum_url"}))
                weblink = "<lido:legalBodyWeblink>" + xmlEscape(*url) + "</lido:legalBodyWeblink>";
            out +=
                QStringLiteral("        <lido:repositoryName><lido:legalBodyName><lido:appellationValue>") +
                xmlEscape(*museum) + "</lido:appellationValue></lido:legalBodyName>" + weblink +
                "</lido:repositoryName>\n";
        }
        // Appends straight to out, so the order of the calls below is the order of the IDs in the
        // document. Absent values write nothing.
        const auto workId = [&](const char* type, const std::optional<QString>& value) {
            if (value)
                out += QStringLiteral("        <lido:workID lido:type=\"%1\">").arg(QLatin1String(type)) +
                       xmlEscape(*value) + "</lido:workID>\n";
        };
        workId("inventory number", inventory);
        workId("accession number", accession);
        workId("find number", findId);
        workId("investigation case number", investigation);
        if (location)
            out += QStringLiteral(
                       "        <lido:repositoryLocation><lido:namePlaceSet><lido:appellationValue>") +
                   xmlEscape(*location) +
                   "</lido:appellationValue></lido:namePlaceSet></lido:repositoryLocation>\n";
        out += QStringLiteral("      </lido:repositorySet></lido:repositoryWrap>\n");
    }
    // The LIDO schema defines these parts as sequences: titles, repository, descriptions and
    // measurements here, then events and relations. Moving a call would make the document invalid
    // even though it stays well-formed.
    out += descriptionNotes(record, collectionManagement) + measurements(record) +
           "    </lido:objectIdentificationWrap>\n";

    const QString events = lidoEvents(record, procedures);
    if (!events.isEmpty())
        out += QStringLiteral("    <lido:eventWrap>\n") + events + "    </lido:eventWrap>\n";
    out += relations(record) + "  </lido:descriptiveMetadata>\n";

    out += QStringLiteral("  <lido:administrativeMetadata xml:lang=\"en\">\n") + recordWrap(record) +
           resources(record, resourceList) + "  </lido:administrativeMetadata>\n</lido:lido>\n";
    return out;
}

// Takes complete documents and turns each into a child of one root. An XML declaration may stand
// only at the very start of a document, so the inner ones are removed and a single one is written
// here.
QString toLidoWrap(const std::vector<QString>& records) {
    QString out = declarationLine + "<lido:lidoWrap xmlns:lido=\"" + lidoNamespace + "\" xmlns:gml=\"" +
                  gmlNamespace + "\">\n";
    for (const QString& record : records) {
        QStringList lines;
        for (const QString& line : record.split(u'\n'))
            if (!line.startsWith(QLatin1String("<?xml")))
                lines << QStringLiteral("  ") + line;
        // The line break that ends a record leaves one blank line after the split, which trimmed
        // removes. It also takes the indent off the first line, which is why two spaces are put
        // back in front.
        out += QStringLiteral("  ") + lines.join(u'\n').trimmed() + u'\n';
    }
    return out + "</lido:lidoWrap>\n";
}

// Used by toLido, this writes public notes without a type attribute, unlike descriptionNotes,
// which also mixes in other texts. The two are not interchangeable.
QString lidoNotes(const ExportRecord& record) {
    const std::vector<ExportNote> notes = record.publicNotes();
    if (notes.empty())
        return {};
    QString out = QStringLiteral("      <lido:objectDescriptionWrap>\n");
    for (const ExportNote& publicNote : notes)
        out += QStringLiteral("        <lido:objectDescriptionSet>\n          <lido:descriptiveNoteValue>") +
               xmlEscape(publicNote.text) +
               "</lido:descriptiveNoteValue>\n        </lido:objectDescriptionSet>\n";
    return out + "      </lido:objectDescriptionWrap>\n";
}

// Unlike toLidoRecord, this takes its title from the inventory number or the file name and never
// from the title fields. The root declares only the LIDO namespace, so gml elements cannot be
// added here without declaring theirs as well.
QString toLido(const ExportRecord& record) {
    const auto objectType = valueOf(record.metadata, QStringLiteral("object_type"));
    const QString workType = objectType && !objectType->isEmpty() ? *objectType : QStringLiteral("object");
    const QString title =
        firstNonEmpty({valueOf(record.metadata, QStringLiteral("inventory_no")), record.filename})
            .value_or(QString());
    return declarationLine + "<lido:lido xmlns:lido=\"" + lidoNamespace + "\">\n" + recIdLine(record) +
           "  <lido:descriptiveMetadata xml:lang=\"en\">\n    <lido:objectClassificationWrap>\n" +
           workTypeLine(workType) +
           "    </lido:objectClassificationWrap>\n    <lido:objectIdentificationWrap>\n" +
           "      <lido:titleWrap><lido:titleSet><lido:appellationValue>" + xmlEscape(title) +
           "</lido:appellationValue></lido:titleSet></lido:titleWrap>\n" + lidoNotes(record) +
           "    </lido:objectIdentificationWrap>\n  </lido:descriptiveMetadata>\n" +
           "  <lido:administrativeMetadata xml:lang=\"en\">\n" + recordWrap(record) +
           "  </lido:administrativeMetadata>\n</lido:lido>\n";
}

} // namespace tessarin::Exporters
