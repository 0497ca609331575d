/*
 * Builds four SchemaFile values from tables held in code. The archaeology schema is derived: it
 * walks the sections of Metadata, looks up each key's field and converts it with fieldFrom, adding
 * export names from archaeologyExports. The other three are filled from literal rows inside their
 * make functions. Each make function runs inside the function-local static of its public accessor,
 * so it must not call that accessor itself, directly or through a helper. The installed and
 * examples lists are then copied from those accessors.
 */
#include "TessarinCore/Metadata/BundledSchemas.h"

#include "TessarinCore/Archive/ArchiveHost.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinCore/Metadata/SchemaFile.h"

#include <QChar>
#include <QStringList>

namespace tessarin::BundledSchemas {

namespace {

using Exports = std::map<QString, QString>;

// Decodes as UTF-8 because the literals are not all ASCII: the archaeology name holds a "·", which
// a Latin-1 reading would turn into two characters.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Gives the schemas their common start: version 1.0.0, English, and no sections or fields. The
// caller adds those, and must also set the archive entry, which is not filled in here.
SchemaFile baseSchema(const char* id, const char* name, const char* description) {
    SchemaFile schema(text(id), QStringLiteral("1.0.0"), text(name), {}, {});
    schema.description = text(description);
    schema.language = QStringLiteral("en");
    return schema;
}

// Names the archive host and sets the flag to true; notPushed is the counterpart, with no host and
// false.
SchemaFile::Archive pushedToArchive() {
    return SchemaFile::Archive{QString::fromLatin1(ArchiveHost::name), true};
}

// Converts one Metadata field. The schema is passed by reference because a vocabulary field also
// registers its vocabulary there; the field itself is only returned, and the caller has to append
// it.
SchemaFile::Field fieldFrom(const MetadataField& source, const QString& sectionId, SchemaFile& schema) {
    SchemaFile::Field field(source.key, sectionId, source.label, toString(source.type));
    if (source.vocab) {
        field.vocab = source.vocab;
        // The vocabulary map is optional and comes into being with the first vocabulary field.
        // Assigning through the key means a vocabulary shared by two fields is written twice with
        // the same content, not duplicated. For material the entry is "material" with the source
        // "catalog:material".
        if (!schema.vocabularies)
            schema.vocabularies.emplace();
        (*schema.vocabularies)[*source.vocab] =
            SchemaFile::Vocabulary{QStringLiteral("catalog:") + *source.vocab, true, std::nullopt};
    }
    if (source.required)
        field.required = true;
    // A field has room for one showWhen. The equality form fills the value to equal and leaves the
    // word list empty; the contains form below fills the words instead and, coming later, would
    // replace the first if a source carried both.
    if (source.showIf)
        field.showWhen =
            SchemaFile::ShowWhen{source.showIf->key, std::nullopt, source.showIf->equals, std::nullopt};
    if (source.showIfContains)
        field.showWhen = SchemaFile::ShowWhen{source.showIfContains->key, source.showIfContains->words,
                                              std::nullopt, true};
    // A key without an entry in archaeologyExports keeps its exports unset; only seven record keys
    // have one.
    const auto exports = archaeologyExports().find(source.key);
    if (exports != archaeologyExports().end())
        field.exports = exports->second;
    field.help = source.help;
    field.options = source.options;
    field.pairWith = source.pairWith;
    return field;
}

// Sections drive the loop, so they decide both which fields appear and in what order. A schema
// field that no section lists, such as inventory_no, does not become a field here, and a section
// key that Metadata::field cannot find is skipped silently.
SchemaFile makeArchaeology() {
    SchemaFile schema =
        baseSchema("tessarin-archaeology", "TESSARIN · Archaeology",
                   "Archaeological objects. The default theme; maps to the TESSARIN archive.");
    for (const Metadata::Section& section : Metadata::sections()) {
        // The id is computed from the title, so rewording a section title in Metadata also changes
        // the id that its fields refer to. "Investigation & acquisition" gives
        // "investigation_acquisition".
        const QString id = sectionId(section.title);
        schema.sections.push_back({id, section.title});
        for (const QString& key : section.keys) {
            if (const auto source = Metadata::field(key))
                schema.fields.push_back(fieldFrom(*source, id, schema));
        }
    }
    schema.archive = pushedToArchive();
    return schema;
}

// Puts all the elements in a single section and derives each field's type, storage name and export
// names from the element name, so a row needs only the name, the label and whether it is required.
SchemaFile makeDublinCore() {
    SchemaFile schema = baseSchema(
        "dublin-core", "Dublin Core",
        "The fifteen DCMI elements. Generic heritage; pushed to the archive through its crosswalk.");
    const QString section = QStringLiteral("dublin_core");
    schema.sections.push_back({section, QStringLiteral("Dublin Core")});
    const struct {
        const char* element;
        const char* label;
        bool required;
    } elements[] = {
        {"identifier", "Identifier (accession)", true},
        {"title", "Title", true},
        {"creator", "Creator (photographer / institution)", true},
        {"date", "Date", true},
        {"rights", "Rights / licence", true},
        {"type", "Type", false},
        {"format", "Format", false},
        {"subject", "Subject", false},
        {"description", "Description", false},
        {"publisher", "Publisher", false},
        {"contributor", "Contributor", false},
        {"source", "Source", false},
        {"relation", "Relation", false},
        {"coverage", "Coverage", false},
        {"language", "Language", false},
    };
    for (const auto& element : elements) {
        const QString e = text(element.element);
        // These two elements take their values from vocabularies. The flag sets both the field
        // type here and the vocabulary name below, and the vocabulary map after the loop needs an
        // entry under the same name.
        const bool isVocab = e == QLatin1String("type") || e == QLatin1String("format");
        QString type = QStringLiteral("text");
        if (e == QLatin1String("date"))
            type = QStringLiteral("date");
        else if (e == QLatin1String("description"))
            type = QStringLiteral("multiline");
        else if (isVocab)
            type = QStringLiteral("vocab");
        SchemaFile::Field field(e, section, text(element.label), type);
        if (isVocab)
            field.vocab = e;
        if (element.required)
            field.required = true;
        field.store = QStringLiteral("dc:") + e;
        // One element name yields four spellings: "date" becomes "date" for dc, "dc:date" for xmp
        // and jsonld, and "dc_date" for csv, where an underscore takes the place of the colon.
        field.exports = Exports{{QStringLiteral("dc"), e},
                                {QStringLiteral("xmp"), QStringLiteral("dc:") + e},
                                {QStringLiteral("csv"), QStringLiteral("dc_") + e},
                                {QStringLiteral("jsonld"), QStringLiteral("dc:") + e}};
        schema.fields.push_back(field);
    }
    // The keys here must equal the names given to field.vocab in the loop. The catalogue names
    // differ from them by a "dc_" prefix, so "type" leads to "catalog:dc_type".
    schema.vocabularies = std::map<QString, SchemaFile::Vocabulary>{
        {QStringLiteral("type"), {QStringLiteral("catalog:dc_type"), true, std::nullopt}},
        {QStringLiteral("format"), {QStringLiteral("catalog:dc_format"), true, std::nullopt}},
    };
    schema.archive = pushedToArchive();
    // Pairs run from a Dublin Core element to a record key of the archaeology schema's vocabulary
    // of keys. Eight of the fifteen elements have a pair; creator, date, rights, subject,
    // contributor, relation and language have none.
    schema.crosswalk = SchemaFile::Crosswalk{
        archaeologyID(),
        {{QStringLiteral("identifier"), QStringLiteral("inventory_no")},
         {QStringLiteral("title"), QStringLiteral("title")},
         {QStringLiteral("type"), QStringLiteral("object_type")},
         {QStringLiteral("format"), QStringLiteral("material")},
         {QStringLiteral("coverage"), QStringLiteral("site")},
         {QStringLiteral("description"), QStringLiteral("description")},
         {QStringLiteral("publisher"), QStringLiteral("museum_name")},
         {QStringLiteral("source"), QStringLiteral("info_url")}},
    };
    return schema;
}

SchemaFile::Archive notPushed() {
    return SchemaFile::Archive{std::nullopt, false};
}

// Fills twelve specimen fields from rows of key, label and Darwin Core term. Section and type are
// worked out from the key, so renaming a key can move its field or change its type.
SchemaFile makeNaturalHistory() {
    SchemaFile schema = baseSchema(
        "natural-history", "Natural history (Darwin Core)",
        "Specimens: a subset of Darwin Core. An example of the format; not pushed to the archive.");
    // The ids "taxon" and "collecting" are repeated as literals where the fields are made, and the
    // two places must agree.
    schema.sections = {{QStringLiteral("taxon"), QStringLiteral("Taxon")},
                       {QStringLiteral("collecting"), QStringLiteral("Collecting event")}};
    const struct {
        const char* key;
        const char* label;
        const char* term;
    } rows[] = {
        {"scientific_name", "Scientific name", "scientificName"},
        {"taxon_rank", "Taxon rank", "taxonRank"},
        {"family", "Family", "family"},
        {"catalog_number", "Catalogue number", "catalogNumber"},
        {"type_status", "Type status", "typeStatus"},
        {"locality", "Locality", "locality"},
        {"event_date", "Collected", "eventDate"},
        {"recorded_by", "Collected by", "recordedBy"},
        {"identified_by", "Identified by", "identifiedBy"},
        {"preparations", "Preparations", "preparations"},
        {"sex", "Sex", "sex"},
        {"life_stage", "Life stage", "lifeStage"},
    };
    for (const auto& row : rows) {
        const QString key = text(row.key);
        const QString term = text(row.term);
        // Three keys belong to the collecting event and the rest fall to taxon, identified_by
        // included.
        const bool collecting = key == QLatin1String("locality") || key == QLatin1String("event_date") ||
                                key == QLatin1String("recorded_by");
        QString type = QStringLiteral("text");
        // The "_by" ending marks a person, which covers recorded_by and identified_by. The type is
        // plain text in the schema; "person" has no entry among the FieldType names in Metadata.
        if (key == QLatin1String("event_date"))
            type = QStringLiteral("date");
        else if (key.endsWith(QLatin1String("_by")))
            type = QStringLiteral("person");
        SchemaFile::Field field(key, collecting ? QStringLiteral("collecting") : QStringLiteral("taxon"),
                                text(row.label), type);
        if (key == QLatin1String("scientific_name")) {
            field.required = true;
            field.searchable = true;
        }
        // The csv column uses the Darwin Core term and not the field key, so event_date is written
        // as "eventDate" and, for xmp, as "dwc:eventDate". The jsonld name is the same for all
        // rows.
        field.exports = Exports{{QStringLiteral("xmp"), QStringLiteral("dwc:") + term},
                                {QStringLiteral("csv"), term},
                                {QStringLiteral("jsonld"), QStringLiteral("additionalProperty")}};
        schema.fields.push_back(field);
    }
    schema.archive = notPushed();
    return schema;
}

SchemaFile makeAuction() {
    SchemaFile schema =
        baseSchema("auction", "Auction lot",
                   "A lot as a catalogue describes it. An example of the format; not pushed to the "
                   "archive.");
    schema.sections = {{QStringLiteral("lot"), QStringLiteral("Lot")},
                       {QStringLiteral("object"), QStringLiteral("Object")},
                       {QStringLiteral("history"), QStringLiteral("History")}};
    // Type and section are given per row as text and passed on unchecked, so a section must be one
    // of the three ids above. Row order is field order: the estimates come last although they
    // belong to the first section.
    const struct {
        const char* key;
        const char* label;
        const char* type;
        const char* section;
    } rows[] = {
        {"lot", "Lot", "text", "lot"},
        {"maker", "Maker", "person", "object"},
        {"title", "Title", "text", "object"},
        {"date_made", "Date made", "text", "object"},
        {"medium", "Medium", "text", "object"},
        {"dimensions_stated", "Dimensions as stated", "text", "object"},
        {"condition", "Condition", "multiline", "object"},
        {"provenance_chain", "Provenance", "multiline", "history"},
        {"literature", "Literature", "multiline", "history"},
        {"estimate_low", "Estimate, low", "number", "lot"},
        {"estimate_high", "Estimate, high", "number", "lot"},
        {"currency", "Currency", "text", "lot"},
    };
    for (const auto& row : rows) {
        SchemaFile::Field field(text(row.key), text(row.section), text(row.label), text(row.type));
        field.exports = Exports{{QStringLiteral("csv"), field.key},
                                {QStringLiteral("jsonld"), QStringLiteral("additionalProperty")}};
        schema.fields.push_back(field);
    }
    schema.archive = notPushed();
    return schema;
}

} // namespace

// Must stay equal to the id literal in makeArchaeology; the Dublin Core crosswalk uses this
// function to name its target.
QString archaeologyID() {
    return QStringLiteral("tessarin-archaeology");
}
QString dublinCoreID() {
    return QStringLiteral("dublin-core");
}

const SchemaFile& archaeology() {
    static const SchemaFile schema = makeArchaeology();
    return schema;
}

const SchemaFile& dublinCore() {
    static const SchemaFile schema = makeDublinCore();
    return schema;
}

const SchemaFile& naturalHistory() {
    static const SchemaFile schema = makeNaturalHistory();
    return schema;
}

const SchemaFile& auction() {
    static const SchemaFile schema = makeAuction();
    return schema;
}

// The vector holds copies of the schemas, so an element has another address than the object
// archaeology() returns. Compare by id or content, not by pointer.
const std::vector<SchemaFile>& installed() {
    static const std::vector<SchemaFile> list{archaeology(), dublinCore()};
    return list;
}

const std::vector<SchemaFile>& examples() {
    static const std::vector<SchemaFile> list{naturalHistory(), auction()};
    return list;
}

// In each entry the csv name equals the record key, while the other formats appear only where a
// property is given. fieldFrom reads this map during the first call of archaeology(), so it must
// not depend on that schema.
const std::map<QString, std::map<QString, QString>>& archaeologyExports() {
    static const std::map<QString, Exports> map{
        {QStringLiteral("object_type"),
         {{"dc", "type"}, {"lido", "objectWorkType/term"}, {"jsonld", "dc:type"}, {"csv", "object_type"}}},
        {QStringLiteral("material"),
         {{"dc", "format"}, {"lido", "materialsTech/term"}, {"jsonld", "material"}, {"csv", "material"}}},
        {QStringLiteral("site"), {{"dc", "coverage"}, {"jsonld", "contentLocation"}, {"csv", "site"}}},
        {QStringLiteral("period"),
         {{"lido", "eventDate/displayDate"}, {"jsonld", "dc:temporal"}, {"csv", "period"}}},
        {QStringLiteral("condition"), {{"jsonld", "tessarin:condition"}, {"csv", "condition"}}},
        {QStringLiteral("parish"), {{"lido", "partOfPlace"}, {"csv", "parish"}}},
        {QStringLiteral("investigation_case"), {{"lido", "workID"}, {"csv", "investigation_case"}}},
    };
    return map;
}

QString sectionId(const QString& title) {
    // Compatibility decomposition splits an accented letter into its base and a combining mark, so
    // "å" becomes "a" plus a ring that the loop can drop. A letter without a decomposition, such
    // as "ø", stays as it is.
    const QString decomposed = title.toLower().normalized(QString::NormalizationForm_KD);
    QString folded;
    // Works on whole code points, so a character stored as a surrogate pair is classified once and
    // not as two halves.
    for (const char32_t c : decomposed.toUcs4()) {
        if (QChar::isMark(c))
            continue;
        if (QChar::isLetterOrNumber(c))
            folded += QString::fromUcs4(&c, 1);
        else
            folded += u'_';
    }
    // Splitting and joining folds the underscores: "Museum & collection" is "museum___collection"
    // at this point and ends as "museum_collection". A title without letters or numbers gives an
    // empty id.
    return folded.split(u'_', Qt::SkipEmptyParts).join(u'_');
}

} // namespace tessarin::BundledSchemas
