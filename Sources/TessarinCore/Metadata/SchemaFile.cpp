/*
 * Converts a schema between JSON bytes and a SchemaFile value. Going in, decode parses the bytes
 * and decodeSchema walks the result through a Reader; going out, encoded builds a QJsonObject with
 * the toJson overloads and put. The two directions mirror each other by hand: a member needs a
 * line in its decode function and one in its toJson, under the same key, or a round trip loses it.
 * Optional members keep "absent" apart from "present but false or empty", so an absent member is
 * not written back as a default.
 */
#include "TessarinCore/Metadata/SchemaFile.h"

#include "TessarinCore/Json/JsonReader.h"
#include "TessarinCore/Logging/CoreLogging.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tessarin {

namespace {

using Json::Reader;

// Decoding reads members in declaration order, so the first problem reported is the first one
// met in that order.

SchemaFile::Section decodeSection(const Reader& in) {
    SchemaFile::Section section;
    section.id = in.string("id");
    section.label = in.string("label");
    return section;
}

SchemaFile::ShowWhen decodeShowWhen(const Reader& in) {
    SchemaFile::ShowWhen showWhen;
    showWhen.field = in.string("field");
    showWhen.contains = in.optionalStringList("contains");
    showWhen.equals = in.optionalString("equals");
    showWhen.caseInsensitive = in.optionalBool("caseInsensitive");
    return showWhen;
}

// A member that is read leniently: anything wrong inside it makes it absent.
template <typename T, typename Decode>
std::optional<T> lenient(const Reader& in, const QString& key, Decode decode) {
    // The lookup sits inside the try as well, so a DecodeError raised by optionalMember itself
    // gives an absent member, just like one raised by decode. Other exception types still pass
    // through.
    try {
        if (auto member = in.optionalMember(key))
            return decode(*member);
    } catch (const Json::DecodeError& error) {
        // This log line is the one sign of the loss: a later encoded() leaves the member out
        // altogether.
        qCDebug(logMetadata).noquote() << "A schema member read as absent:" << error.message();
    }
    return std::nullopt;
}

SchemaFile::Field decodeField(const Reader& in) {
    SchemaFile::Field field(in.string("key"), in.string("section"), in.string("label"), in.string("type"));
    field.vocab = in.optionalString("vocab");
    field.required = in.optionalBool("required");
    field.multiple = in.optionalBool("multiple");
    field.searchable = in.optionalBool("searchable");
    // A malformed condition costs the field its condition, not its place in the schema: the field
    // is kept with showWhen unset.
    field.showWhen = lenient<SchemaFile::ShowWhen>(in, "showWhen", decodeShowWhen);
    // "export" is a C++ keyword, so the member has to carry another name than its JSON key. A
    // DecodeError from toStringMap drops the whole map; no partly filled one is kept.
    field.exports =
        lenient<std::map<QString, QString>>(in, "export", [](const Reader& r) { return r.toStringMap(); });
    field.retired = in.optionalBool("retired");
    field.visibility = in.optionalString("visibility");
    field.help = in.optionalString("help");
    field.options = in.optionalStringList("options");
    field.pairWith = in.optionalString("pairWith");
    field.store = in.optionalString("store");
    return field;
}

SchemaFile::Vocabulary decodeVocabulary(const Reader& in) {
    SchemaFile::Vocabulary vocabulary;
    vocabulary.source = in.optionalString("source");
    vocabulary.open = in.optionalBool("open");
    vocabulary.terms = in.optionalStringList("terms");
    return vocabulary;
}

// Keeps the order of the elements. An exception from one element leaves the function, so the
// caller gets the complete list or none.
template <typename T, typename Decode> std::vector<T> decodeList(const Reader& in, Decode decode) {
    std::vector<T> out;
    for (const Reader& element : in.elements())
        out.push_back(decode(element));
    return out;
}

// Decodes the shape and does not compare members with each other: a field's section is not looked
// up in sections, and two fields with the same key are both kept.
SchemaFile decodeSchema(const Reader& in) {
    SchemaFile schema;
    schema.schema = in.string("schema");
    schema.id = in.string("id");
    schema.version = in.string("version");
    schema.name = in.string("name");
    schema.description = in.optionalString("description");
    schema.language = in.optionalString("language");
    schema.sections = decodeList<SchemaFile::Section>(in.member("sections"), decodeSection);
    schema.fields = decodeList<SchemaFile::Field>(in.member("fields"), decodeField);
    // An empty "vocabularies" object gives a present, empty map, which differs from an absent
    // member and is written back as an empty object.
    if (auto vocabularies = in.optionalMember("vocabularies")) {
        std::map<QString, SchemaFile::Vocabulary> byId;
        for (const auto& [id, vocabulary] : vocabularies->members())
            byId.emplace(id, decodeVocabulary(vocabulary));
        schema.vocabularies = std::move(byId);
    }
    // Items in braces are evaluated from left to right, so target is read before pushable and
    // problems keep their order.
    if (auto archive = in.optionalMember("archive")) {
        schema.archive =
            SchemaFile::Archive{archive->optionalString("target"), archive->optionalBool("pushable")};
    }
    // Not wrapped in lenient: a DecodeError from "to" or "map" refuses the whole schema, where the
    // same error in a field's "showWhen" would not.
    if (auto crosswalk = in.optionalMember("crosswalk")) {
        schema.crosswalk =
            SchemaFile::Crosswalk{crosswalk->string("to"), crosswalk->member("map").toStringMap()};
    }
    if (auto management = in.optionalMember("collectionManagement")) {
        schema.collectionManagement = SchemaFile::CollectionManagementSpec{
            management->optionalStringList("procedures"), management->optionalStringList("storageLevels")};
    }
    return schema;
}

QJsonArray toJson(const std::vector<QString>& texts) {
    QJsonArray array;
    for (const QString& text : texts)
        array.append(text);
    return array;
}

QJsonObject toJson(const std::map<QString, QString>& map) {
    QJsonObject object;
    for (const auto& [key, value] : map)
        object.insert(key, value);
    return object;
}

// put chooses among the toJsonValue overloads by the type inside the optional. Give a new member
// type its own overload: an int, for example, would convert to bool without one and be written as
// true or false.
QJsonValue toJsonValue(const QString& text) {
    return text;
}
QJsonValue toJsonValue(bool flag) {
    return flag;
}
QJsonValue toJsonValue(const std::vector<QString>& texts) {
    return toJson(texts);
}
QJsonValue toJsonValue(const std::map<QString, QString>& map) {
    return toJson(map);
}

// Has to be declared ahead of put. A call inside a template finds functions declared later only by
// argument-dependent lookup, which does not search this unnamed namespace. The definition comes
// after put because it uses put.
QJsonValue toJsonValue(const SchemaFile::ShowWhen& showWhen);

// Absent members are left out, never written as null.
template <typename T> void put(QJsonObject& object, const char* key, const std::optional<T>& value) {
    // Tests presence, not the value held: required = false is written as "required": false, while
    // an unset required writes no key.
    if (value)
        object.insert(QLatin1String(key), toJsonValue(*value));
}

QJsonValue toJsonValue(const SchemaFile::ShowWhen& showWhen) {
    QJsonObject object{{"field", showWhen.field}};
    put(object, "contains", showWhen.contains);
    put(object, "equals", showWhen.equals);
    put(object, "caseInsensitive", showWhen.caseInsensitive);
    return object;
}

QJsonObject toJson(const SchemaFile::Field& field) {
    QJsonObject object{
        {"key", field.key}, {"section", field.section}, {"label", field.label}, {"type", field.type}};
    put(object, "vocab", field.vocab);
    put(object, "required", field.required);
    put(object, "multiple", field.multiple);
    put(object, "searchable", field.searchable);
    put(object, "showWhen", field.showWhen);
    put(object, "export", field.exports);
    put(object, "retired", field.retired);
    put(object, "visibility", field.visibility);
    put(object, "help", field.help);
    put(object, "options", field.options);
    put(object, "pairWith", field.pairWith);
    put(object, "store", field.store);
    return object;
}

// A vocabulary with no member set becomes an empty object, so its id survives in the map.
QJsonObject toJson(const SchemaFile::Vocabulary& vocabulary) {
    QJsonObject object;
    put(object, "source", vocabulary.source);
    put(object, "open", vocabulary.open);
    put(object, "terms", vocabulary.terms);
    return object;
}

QJsonObject toJson(const SchemaFile& schema) {
    QJsonObject object{
        {"schema", schema.schema}, {"id", schema.id}, {"version", schema.version}, {"name", schema.name}};
    put(object, "description", schema.description);
    put(object, "language", schema.language);
    QJsonArray sections;
    for (const auto& section : schema.sections)
        sections.append(QJsonObject{{"id", section.id}, {"label", section.label}});
    // Written even when the list is empty, as is "fields" below, because decodeSchema reads both
    // with member and not optionalMember.
    object.insert("sections", sections);
    QJsonArray fields;
    for (const auto& field : schema.fields)
        fields.append(toJson(field));
    object.insert("fields", fields);
    if (schema.vocabularies) {
        QJsonObject vocabularies;
        for (const auto& [id, vocabulary] : *schema.vocabularies)
            vocabularies.insert(id, toJson(vocabulary));
        object.insert("vocabularies", vocabularies);
    }
    // An archive that is present with neither member set is written as an empty object, which
    // keeps it distinct from no archive. The same goes for collectionManagement below.
    if (schema.archive) {
        QJsonObject archive;
        put(archive, "target", schema.archive->target);
        put(archive, "pushable", schema.archive->pushable);
        object.insert("archive", archive);
    }
    if (schema.crosswalk)
        object.insert("crosswalk",
                      QJsonObject{{"to", schema.crosswalk->to}, {"map", toJson(schema.crosswalk->map)}});
    if (schema.collectionManagement) {
        QJsonObject management;
        put(management, "procedures", schema.collectionManagement->procedures);
        put(management, "storageLevels", schema.collectionManagement->storageLevels);
        object.insert("collectionManagement", management);
    }
    return object;
}

} // namespace

// Inside each initializer the inner name means the parameter, which hides the member of the same
// name. The optional members start out absent.
SchemaFile::Field::Field(QString key, QString section, QString label, QString type)
    : key(std::move(key)), section(std::move(section)), label(std::move(label)), type(std::move(type)) {}

// The schema member is not a parameter: it keeps its default, the text of format. The optional
// members stay absent.
SchemaFile::SchemaFile(QString id, QString version, QString name, std::vector<Section> sections,
                       std::vector<Field> fields)
    : id(std::move(id)), version(std::move(version)), name(std::move(name)), sections(std::move(sections)),
      fields(std::move(fields)) {}

SchemaFile SchemaFile::decode(const QByteArray& json) {
    // No exception is caught here, so a caller gets a whole schema or an exception, never a
    // half-filled value.
    return decodeSchema(Reader(Json::parse(json)));
}

QByteArray SchemaFile::encoded() const {
    // QJsonObject keeps its keys sorted and the writer leaves "/" unescaped.
    return QJsonDocument(toJson(*this)).toJson(QJsonDocument::Indented);
}

// Returns a copy, so changing it does not change the schema. Retired fields are found like any
// other, and the scan is linear in the number of fields.
std::optional<SchemaFile::Field> SchemaFile::field(const QString& key) const {
    for (const Field& candidate : fields) {
        if (candidate.key == key)
            return candidate;
    }
    return std::nullopt;
}

} // namespace tessarin
