/*
 * Turns the bytes of a schema document into a SchemaFile and refuses one that breaks the rules.
 * read() decodes and hands the result to check(), which passes one list of problems through the
 * helpers for sections, fields, vocabularies and crosswalk, then throws it if it holds anything.
 * The helpers share two sets, the section ids and the field keys, and both must be filled before
 * the fields are checked. The patterns decide what an id or key may look like, while types() and
 * reservedKeys() are fixed tables built on first use.
 */
#include "TessarinCore/Metadata/MetadataSchemas.h"

#include "TessarinCore/Json/JsonReader.h"
#include "TessarinCore/Metadata/SchemaFile.h"
#include "TessarinCore/Metadata/SchemaProblems.h"
#include "TessarinCore/Text/TextTrim.h"

#include <QByteArray>
#include <QRegularExpression>

namespace tessarin::MetadataSchemas {

namespace {

// Both limits are inclusive. The messages in checkSections() and checkFields() spell out 40 and
// 300 themselves, so a new limit also needs new texts there.
constexpr qsizetype maxSections = 40;
constexpr qsizetype maxFields = 300;

QString quoted(const QString& text) {
    return QStringLiteral("“") + text + QStringLiteral("”");
}

// One whole-value pattern per thread: QRegularExpression objects are not safe to share.
class Pattern {
public:
    // Anchoring makes the expression cover the whole value. Without it a fitting part anywhere
    // would be enough, and keyPattern() would accept "Bad key" because of its "ad".
    explicit Pattern(const char* pattern)
        : expression_(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern))) {}
    bool matches(const QString& value) const { return expression_.match(value).hasMatch(); }

private:
    QRegularExpression expression_;
};

// One to 120 characters. Unlike a key, an id may begin with a digit and contain dots and hyphens:
// "2-finds.v1" passes, "-finds" and "Finds" do not.
const Pattern& schemaIdPattern() {
    static thread_local const Pattern pattern("[a-z0-9][a-z0-9._-]{0,119}");
    return pattern;
}

// One to 60 characters, the first a letter: "find_no2" passes, "2find" and "_find" do not. Section
// ids, field keys and vocabulary ids are all held to this pattern, so a change here affects all
// three.
const Pattern& keyPattern() {
    static thread_local const Pattern pattern("[a-z][a-z0-9_]{0,59}");
    return pattern;
}

// A key in the form of keyPattern(), optionally followed by one colon and a second part. Only the
// second part may contain capitals, and not as its first letter: "site:trenchNo" passes,
// "site:Trench" and "Site:trench" do not.
const Pattern& storageKeyPattern() {
    static thread_local const Pattern pattern("[a-z][a-z0-9_]{0,59}(:[a-z][A-Za-z0-9_]{0,59})?");
    return pattern;
}

// The prefix is case-sensitive and the name after it has one to 60 characters: "dwc:eventDate"
// passes, "DWC:eventDate" does not.
const Pattern& xmpNamePattern() {
    static thread_local const Pattern pattern("(dwc|Iptc4xmpExt):[A-Za-z_][A-Za-z0-9_.-]{0,59}");
    return pattern;
}

// Stricter about the name than xmpNamePattern(): it must begin with a lower case letter and cannot
// contain dots or hyphens.
const Pattern& dublinCoreXmpPattern() {
    static thread_local const Pattern pattern("dc:[a-z][A-Za-z0-9_]{0,59}");
    return pattern;
}

// Wrong kinds and missing keys keep the reader's own sentence, which says where.
QString decodeMessage(const Json::DecodeError& error) {
    if (error.kind() == Json::DecodeError::Kind::unreadable)
        return QStringLiteral("The file is not a schema: it is not JSON the app can read.");
    return error.message();
}

void checkSections(const SchemaFile& schema, QStringList& problems, std::set<QString>& sectionIds) {
    if (schema.sections.empty()) {
        problems << QStringLiteral("The schema needs at least one section.");
        // sectionIds stays empty in this case, so checkFields() will also report every field for
        // naming a section that does not exist.
        return;
    }
    if (qsizetype(schema.sections.size()) > maxSections)
        problems << QStringLiteral("A schema holds at most 40 sections.");
    for (const auto& section : schema.sections) {
        if (!keyPattern().matches(section.id))
            problems << QStringLiteral("Section id ") + quoted(section.id) +
                            QStringLiteral(" must be lower case letters, digits and _.");
        if (TextTrim::isBlank(section.label))
            problems << QStringLiteral("Section ") + quoted(section.id) + QStringLiteral(" needs a label.");
        // The id is stored even when it is malformed or its label is blank, so that the fields
        // naming this section are not reported as well for the same mistake.
        if (!sectionIds.insert(section.id).second)
            problems << QStringLiteral("Section ") + quoted(section.id) + QStringLiteral(" appears twice.");
    }
}

// Also false when the field names no vocabulary or the schema has none, so these cases share one
// message in checkFields().
bool namesVocabulary(const SchemaFile& schema, const std::optional<QString>& vocab) {
    return vocab && schema.vocabularies && schema.vocabularies->count(*vocab) > 0;
}

// Each rule adds its own line and none ends the loop, so one field can draw several complaints.
// sectionIds and fieldKeys must already cover the whole schema on entry, while seenKeys and
// seenStorageKeys grow field by field to catch repeats.
void checkFields(const SchemaFile& schema, bool trusted, const std::set<QString>& sectionIds,
                 const std::set<QString>& fieldKeys, QStringList& problems) {
    if (qsizetype(schema.fields.size()) > maxFields)
        problems << QStringLiteral("A schema holds at most 300 fields.");

    std::set<QString> seenKeys;
    std::set<QString> seenStorageKeys;
    for (const auto& field : schema.fields) {
        const QString n = QStringLiteral("Field ") + quoted(field.key);
        if (!keyPattern().matches(field.key))
            problems << n + QStringLiteral(": the key must be lower case letters, digits and _.");
        if (!seenKeys.insert(field.key).second)
            problems << n + QStringLiteral(" appears twice.");
        if (!trusted && reservedKeys().count(field.key))
            problems << quoted(field.key) +
                            QStringLiteral(" belongs to the core record and cannot be a field.");
        if (TextTrim::isBlank(field.label))
            problems << n + QStringLiteral(" needs a label.");
        if (!types().count(field.type))
            problems << n + QStringLiteral(" has an unknown type ") + quoted(field.type) + u'.';
        if (!sectionIds.count(field.section))
            problems << n + QStringLiteral(" is in a section that does not exist (") + quoted(field.section) +
                            QStringLiteral(").");
        if (field.type == QLatin1String("vocab") && !namesVocabulary(schema, field.vocab))
            problems << n + QStringLiteral(" refers to a vocabulary that is not in the schema.");
        // A missing list and an empty one are treated alike; a single choice is enough.
        if (field.type == QLatin1String("select") && (!field.options || field.options->empty()))
            problems << n + QStringLiteral(" is a list of choices with no choices.");
        // fieldKeys is asked here and not seenKeys, because the field referred to may stand
        // further down the list.
        if (field.showWhen && !fieldKeys.count(field.showWhen->field))
            problems << n + QStringLiteral(" is shown by a field that does not exist (") +
                            quoted(field.showWhen->field) + QStringLiteral(").");
        if (field.pairWith && !fieldKeys.count(*field.pairWith))
            problems << n + QStringLiteral(" is paired with a field that does not exist.");
        if (field.store) {
            if (!storageKeyPattern().matches(*field.store))
                problems << n + QStringLiteral(" is kept under a key the app cannot use (") +
                                quoted(*field.store) + QStringLiteral(").");
            // The field's own key was checked above, but `store` can name a different one. Without
            // this second look, an outside field called "weight" could still be kept under the
            // reserved "weight_g".
            if (!trusted && reservedKeys().count(*field.store))
                problems << n + QStringLiteral(" cannot be kept under the core record’s ") +
                                quoted(*field.store) + u'.';
        }
        // Field keys that differ are not enough: two fields with the same storageKey() would share
        // one recorded value.
        if (!seenStorageKeys.insert(field.storageKey()).second)
            problems << n + QStringLiteral(" is kept under a key another field uses.");
        if (field.exports && !field.exports->empty()) {
            // Only the "xmp" entry is examined; a field whose exports lack it passes without
            // complaint.
            const auto xmp = field.exports->find(QStringLiteral("xmp"));
            if (xmp != field.exports->end() && !xmpNamePattern().matches(xmp->second) &&
                !dublinCoreXmpPattern().matches(xmp->second))
                problems << n + QStringLiteral(" is exported to XMP as ") + quoted(xmp->second) +
                                QStringLiteral(", which is not a dwc: or Iptc4xmpExt: property name.");
        }
        // Visibility may be left out. A given one must match exactly, so "Public" is refused.
        if (field.visibility && *field.visibility != QLatin1String("public") &&
            *field.visibility != QLatin1String("internal"))
            problems << n + QStringLiteral(": visibility is “public” or “internal”.");
    }
}

void checkVocabularies(const SchemaFile& schema, QStringList& problems) {
    if (!schema.vocabularies)
        return;
    for (const auto& [id, vocabulary] : *schema.vocabularies) {
        if (!keyPattern().matches(id))
            problems << QStringLiteral("Vocabulary id ") + quoted(id) +
                            QStringLiteral(" must be lower case letters, digits and _.");
        // Only the beginning is tested, and with its case; what follows the colon is not looked up
        // here. A vocabulary without a source passes.
        if (vocabulary.source && !vocabulary.source->startsWith(QLatin1String("bundled:")) &&
            !vocabulary.source->startsWith(QLatin1String("catalog:")))
            problems << QStringLiteral("Vocabulary ") + quoted(id) +
                            QStringLiteral(" names a source the app does not read (") +
                            quoted(*vocabulary.source) + QStringLiteral(").");
    }
}

void checkCrosswalk(const SchemaFile& schema, const std::set<QString>& fieldKeys, QStringList& problems) {
    if (!schema.crosswalk)
        return;
    // Only the field side of each pair is checked, and against field keys, not storage keys.
    // Retired fields are in the set too, so retiring a mapped field leaves its crosswalk entry
    // valid.
    for (const auto& [key, target] : schema.crosswalk->map) {
        if (!fieldKeys.count(key))
            problems << QStringLiteral("The crosswalk maps a field that is not in the schema (") +
                            quoted(key) + QStringLiteral(").");
    }
}

// The items are read as Latin-1, one character per byte, so a name outside that range cannot be
// listed this way.
std::set<QString> textSet(std::initializer_list<const char*> items) {
    std::set<QString> out;
    for (const char* item : items)
        out.insert(QString::fromLatin1(item));
    return out;
}

} // namespace

// checkFields() compares a field's type with these names exactly. "vocab" and "select" have
// further rules there, so a new type that depends on another member of the field needs its own
// rule beside them.
const std::set<QString>& types() {
    static const auto set = textSet({"text", "multiline", "number", "date", "daterange", "vocab", "bool",
                                     "url", "person", "place", "select", "year"});
    return set;
}

// checkFields() looks up both a field's key and its `store` here when the schema is untrusted.
// Names match whole and with their case. A name added to the list makes read() refuse outside
// schemas that already use it for a field.
const std::set<QString>& reservedKeys() {
    static const auto set = textSet({"id",
                                     "uuid",
                                     "uid",
                                     "filename",
                                     "library_id",
                                     "object_id",
                                     "tessarin_id",
                                     "ark_id",
                                     "org_id",
                                     "inventory_number",
                                     "accession_number",
                                     "images",
                                     "image_role",
                                     "view_code",
                                     "angle",
                                     "fragment_group",
                                     "object_group_id",
                                     "fragment_status",
                                     "attachments",
                                     "object_width_mm",
                                     "object_height_mm",
                                     "object_thickness_mm",
                                     "weight_g",
                                     "mm_per_pixel",
                                     "measured_length",
                                     "calibration_id",
                                     "board_serial",
                                     "scale",
                                     "grade",
                                     "grades",
                                     "validation",
                                     "provenance",
                                     "sha256",
                                     "note",
                                     "notes",
                                     "created_at",
                                     "modified_at",
                                     "updated_at",
                                     "custom",
                                     "schema",
                                     "schema_ref",
                                     "inventory_no",
                                     "loan_reminder",
                                     "find_lat",
                                     "find_lon",
                                     "find_place",
                                     "find_public"});
    return set;
}

// Both kinds of failure reach the caller as SchemaProblems: a document that cannot be decoded
// gives a single entry, while broken rules give one entry each. The schema is returned only once
// check() has let it pass.
SchemaFile read(const QByteArray& data, bool trusted) {
    // Declared before the try block because it is needed after it. check() can stay outside the
    // block, since it already throws SchemaProblems and nothing has to be translated.
    SchemaFile schema;
    try {
        schema = SchemaFile::decode(data);
    } catch (const Json::DecodeError& error) {
        throw SchemaProblems({decodeMessage(error)});
    }
    check(schema, trusted);
    return schema;
}

// Works on the decoded form alone, so it can also be given a SchemaFile that did not come from
// read(). Problems are listed in the order of the steps below.
void check(const SchemaFile& schema, bool trusted) {
    QStringList problems;
    if (schema.schema != QLatin1String(SchemaFile::format))
        problems << QStringLiteral("The format must be “tessarinschema-1.0”, not ") + quoted(schema.schema) +
                        u'.';
    if (!schemaIdPattern().matches(schema.id))
        problems << QStringLiteral("The id ") + quoted(schema.id) +
                        QStringLiteral(" must be lower case letters, digits, “.”, “-” and “_”.");
    if (TextTrim::isBlank(schema.version))
        problems << QStringLiteral("The schema needs a version.");
    if (TextTrim::isBlank(schema.name))
        problems << QStringLiteral("The schema needs a name.");
    std::set<QString> sectionIds;
    // Must run before checkFields(), which looks up each field's section in the set filled here.
    checkSections(schema, problems, sectionIds);
    // Every field key, retired ones included, for the rules that refer to other fields.
    std::set<QString> fieldKeys;
    // A repeated key is absorbed silently at this point; checkFields() reports it.
    for (const auto& field : schema.fields)
        fieldKeys.insert(field.key);
    checkFields(schema, trusted, sectionIds, fieldKeys, problems);
    checkVocabularies(schema, problems);
    checkCrosswalk(schema, fieldKeys, problems);
    if (!problems.isEmpty())
        throw SchemaProblems(problems);
}

} // namespace tessarin::MetadataSchemas
