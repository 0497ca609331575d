// The wire form of the assistant's catalogue records, both ways.
#include "TessarinCatalog/AiAdmin/AIAdminQueries.h"

#include "TessarinCore/Json/JsonReader.h"

#include <QJsonArray>
#include <limits>

namespace tessarin {

namespace {

// An absent value leaves its key out rather than writing null; the optional readers below turn the
// missing key back into none.
void put(QJsonObject& object, const QString& key, const std::optional<QString>& value) {
    if (value)
        object[key] = *value;
}

template <typename Number>
void put(QJsonObject& object, const QString& key, const std::optional<Number>& value) {
    if (value)
        object[key] = *value;
}

// An empty map still gives an object, so the key is there when fromJson asks for it as a plain
// member.
QJsonObject textMap(const std::map<QString, QString>& values) {
    QJsonObject object;
    for (const auto& [key, value] : values)
        object[key] = value;
    return object;
}

// Json::wholeNumber needs its qualifier, as this function has the same name. A failure carries the
// value's path, so the error tells where in the document the bad value sits.
qint64 wholeNumber(const Json::Reader& value) {
    const auto number = Json::wholeNumber(value.value());
    if (!number)
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, value.path());
    return *number;
}

// A count or a pixel size: a whole number that an int holds.
int smallNumber(const Json::Reader& value) {
    // The range is checked in 64 bits before narrowing: 3000000000 is a valid qint64 but above the
    // int maximum of 2147483647, so it throws instead of turning into another number.
    const qint64 number = wholeNumber(value);
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, value.path());
    return int(number);
}

qint64 integer(const Json::Reader& object, const QString& key) {
    return wholeNumber(object.member(key));
}

// A missing key gives none, but a value that is there and isn't whole throws just as in integer().
std::optional<qint64> optionalInteger(const Json::Reader& object, const QString& key) {
    const auto member = object.optionalMember(key);
    return member ? std::optional(wholeNumber(*member)) : std::nullopt;
}

int intValue(const Json::Reader& object, const QString& key) {
    return smallNumber(object.member(key));
}

std::optional<int> optionalInt(const Json::Reader& object, const QString& key) {
    const auto member = object.optionalMember(key);
    return member ? std::optional(smallNumber(*member)) : std::nullopt;
}

std::optional<double> optionalDouble(const Json::Reader& object, const QString& key) {
    const auto member = object.optionalMember(key);
    if (!member)
        return std::nullopt;
    if (!member->value().isDouble())
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, member->path());
    return member->value().toDouble();
}

bool boolean(const Json::Reader& object, const QString& key) {
    return object.member(key).toBool();
}

// Keeps the order of the list. One bad element throws and so fails the whole list; no partial
// result comes back.
template <typename Record> std::vector<Record> records(const Json::Reader& list) {
    std::vector<Record> read;
    for (const Json::Reader& element : list.elements())
        read.push_back(Record::fromJson(element));
    return read;
}

template <typename Record> QJsonArray array(const std::vector<Record>& records) {
    QJsonArray list;
    for (const Record& record : records)
        list.append(record.toJson());
    return list;
}

} // namespace

// Keys in the initialiser are always written, the others only when filled. A new field has to be
// added to the struct, here and in fromJson.
QJsonObject AIObjectSummary::toJson() const {
    QJsonObject object{{"id", id}, {"filename", filename}, {"has_scale", hasScale}, {"rating", rating}};
    put(object, "inventory_number", inventoryNumber);
    put(object, "title", title);
    put(object, "object_type", objectType);
    put(object, "material", material);
    put(object, "period", period);
    put(object, "site", site);
    put(object, "licence", licence);
    put(object, "flag", flag);
    return object;
}

// Values are matched to members by position, so they must follow the struct's declaration order.
// Swapping two neighbouring optional texts, say title and object_type, would still compile and mix
// them up. The braces also fix left-to-right reading, so the first bad key in this order is the
// one reported.
AIObjectSummary AIObjectSummary::fromJson(const Json::Reader& object) {
    return {integer(object, "id"),
            object.string("filename"),
            object.optionalString("inventory_number"),
            object.optionalString("title"),
            object.optionalString("object_type"),
            object.optionalString("material"),
            object.optionalString("period"),
            object.optionalString("site"),
            object.optionalString("licence"),
            boolean(object, "has_scale"),
            intValue(object, "rating"),
            object.optionalString("flag")};
}

// A missing "next" is how the last page is told from the others; aiSearch sets it only when more
// objects match.
QJsonObject AISearchPage::toJson() const {
    QJsonObject object{{"objects", array(objects)}};
    put(object, "next", next);
    return object;
}

AISearchPage AISearchPage::fromJson(const Json::Reader& object) {
    return {records<AIObjectSummary>(object.member("objects")), optionalInteger(object, "next")};
}

QJsonObject AIProcedureEntry::toJson() const {
    return {{"entry_id", entryId},
            {"procedure", procedure},
            {"date", date},
            {"fields", textMap(fields)},
            {"objects", objects}};
}

// Here "objects" is a count, whereas in AISearchPage the same key holds a list.
AIProcedureEntry AIProcedureEntry::fromJson(const Json::Reader& object) {
    return {integer(object, "entry_id"), object.string("procedure"), object.string("date"),
            object.member("fields").toStringMap(), intValue(object, "objects")};
}

// Metadata, procedures and collections are written even when empty; sizes, flag, label, note and
// place are left out when absent.
QJsonObject AIObjectRecord::toJson() const {
    QJsonObject object{
        {"id", id},         {"filename", filename},          {"has_scale", hasScale},
        {"rating", rating}, {"metadata", textMap(metadata)}, {"procedures", array(procedures)}};
    put(object, "width_px", widthPx);
    put(object, "height_px", heightPx);
    put(object, "width_mm", widthMm);
    put(object, "height_mm", heightMm);
    put(object, "flag", flag);
    put(object, "colour_label", colourLabel);
    put(object, "note", note);
    put(object, "place", place);
    QJsonArray names;
    for (const QString& name : collections)
        names.append(name);
    object["collections"] = names;
    return object;
}

// The struct's order counts here as well: collections come before place, although toJson adds them
// last.
AIObjectRecord AIObjectRecord::fromJson(const Json::Reader& object) {
    return {integer(object, "id"),
            object.string("filename"),
            optionalInt(object, "width_px"),
            optionalInt(object, "height_px"),
            optionalDouble(object, "width_mm"),
            optionalDouble(object, "height_mm"),
            boolean(object, "has_scale"),
            intValue(object, "rating"),
            object.optionalString("flag"),
            object.optionalString("colour_label"),
            object.optionalString("note"),
            object.member("collections").toStringList(),
            object.optionalString("place"),
            object.member("metadata").toStringMap(),
            records<AIProcedureEntry>(object.member("procedures"))};
}

// All five counts are written, zeros too, so a 0 is a real count and not a gap.
QJsonObject AILibraryHealth::toJson() const {
    return {{"objects", objects},
            {"without_licence", withoutLicence},
            {"without_inventory_number", withoutInventoryNumber},
            {"without_dating", withoutDating},
            {"without_scale", withoutScale}};
}

AILibraryHealth AILibraryHealth::fromJson(const Json::Reader& object) {
    return {intValue(object, "objects"), intValue(object, "without_licence"),
            intValue(object, "without_inventory_number"), intValue(object, "without_dating"),
            intValue(object, "without_scale")};
}

} // namespace tessarin
