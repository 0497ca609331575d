/*
 * Decodes the archive's JSON answers into typed records and derives display texts and scale from
 * them. Both decoders first insist on an object at the root; FetchedObject then reads keys as
 * written, while CloudPage converts all keys before reading. Absent optional members stay empty,
 * but a number or record of the wrong kind throws a DecodeError, so a caller gets a whole result
 * or none. The derived values are worked out afresh on each call from the decoded fields, with
 * empty texts passed over like missing ones.
 */
#include "TessarinCatalog/Archive/ArchiveObjects.h"

#include "TessarinCatalog/ObjectFacts/ArchiveOrigin.h"

#include "TessarinCore/Archive/ArchiveWire.h"
#include "TessarinCore/Json/JsonReader.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <climits>
#include <cmath>

namespace tessarin {

namespace {

using Json::Reader;

// The shortest text that reads back as the same double.
QString shortestNumber(double value) {
    // The size limit is tested before the cast, which keeps it within 64 bits. So 12.0 gives "12"
    // and negative zero gives "0", while 0.25 goes on to the shortest form below.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value) == 0 ? 0 : qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

std::optional<qint64> optionalInteger(const Reader& reader, const QString& key) {
    const std::optional<Reader> member = reader.optionalMember(key);
    if (!member)
        return std::nullopt;
    const QJsonValue value = member->value();
    const double number = value.toDouble();
    // Only a whole number a 64-bit integer holds (casting any other is undefined).
    if (!value.isDouble() || number != std::trunc(number) || !(std::fabs(number) < 9.2e18))
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, member->path());
    // The limit sits just under 2^63, about 9.223e18, so the cast fits. 1200.0 comes back as 1200;
    // 12.5 or a quoted "12" has already thrown.
    return qint64(number);
}

// Fractions are welcome here, but a number written as text still throws rather than being
// converted.
std::optional<double> optionalDouble(const Reader& reader, const QString& key) {
    const std::optional<Reader> member = reader.optionalMember(key);
    if (!member)
        return std::nullopt;
    if (!member->value().isDouble())
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, member->path());
    return member->value().toDouble();
}

std::optional<LooseFields> optionalFields(const Reader& reader, const QString& key) {
    const std::optional<Reader> member = reader.optionalMember(key);
    if (!member)
        return std::nullopt;
    // LooseFields::from makes the same check but reports an empty path; testing here first lets
    // the error name the member.
    if (!member->value().isObject())
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, member->path());
    return LooseFields::from(member->value());
}

// Takes pointers so the candidates are not copied into the list; only the chosen text is. The
// order of the list is the order of preference.
std::optional<QString> firstFilledText(std::initializer_list<const std::optional<QString>*> texts) {
    for (const std::optional<QString>* text : texts)
        if (*text && !(*text)->isEmpty())
            return **text;
    return std::nullopt;
}

// Preference follows the order of the keys given, not the map's own sorting. A key whose text is
// empty counts as absent, and the search moves on.
std::optional<QString> firstRecordText(const std::map<QString, QString>& record,
                                       std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto found = record.find(QString::fromLatin1(key));
        if (found != record.end() && !found->second.isEmpty())
            return found->second;
    }
    return std::nullopt;
}

QJsonValue parsedObject(const QByteArray& body) {
    const QJsonValue value = Json::parse(body);
    // The path is empty because the mismatch is at the root of the answer.
    if (!value.isObject())
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, {});
    return value;
}

// The listing's keys in their camel-case spelling, at every depth.
QJsonValue listingKeys(const QJsonValue& value) {
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& element : value.toArray())
            array.append(listingKeys(element));
        return array;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        QJsonObject converted;
        // Values are converted along with their keys, which carries the change into nested objects
        // and arrays. Should two keys convert to the same spelling, insert keeps the one visited
        // last.
        for (auto it = object.begin(); it != object.end(); ++it)
            converted.insert(ArchiveWire::listingKey(it.key()), listingKeys(it.value()));
        return converted;
    }
    return value;
}

} // namespace

LooseFields LooseFields::from(const QJsonValue& value) {
    if (!value.isObject())
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, {});
    // Only the three scalar kinds have a branch, so {"a": 2.0, "b": true, "c": null} yields a =
    // "2" and b = "true", with no entry for c.
    LooseFields fields;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue entry = it.value();
        if (entry.isString())
            fields.values[it.key()] = entry.toString();
        else if (entry.isDouble())
            fields.values[it.key()] = shortestNumber(entry.toDouble());
        else if (entry.isBool())
            fields.values[it.key()] = entry.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return fields;
}

std::optional<QString> FetchedObject::Attachment::address() const {
    return firstFilledText({&url, &doi, &source});
}

std::map<QString, QString> FetchedObject::record() const {
    std::map<QString, QString> merged = object ? object->values : std::map<QString, QString>{};
    // Internal values win key by key, even when empty: an empty internal title replaces a filled
    // one from the object record, and title() then looks at "dc:title".
    if (internal)
        for (const auto& [key, value] : internal->values)
            merged[key] = value;
    return merged;
}

std::optional<QString> FetchedObject::title() const {
    return firstRecordText(record(), {"title", "dc:title"});
}

std::optional<QString> FetchedObject::filename() const {
    return firstRecordText(record(), {"filename", "tessarin_id", "inventory_number"});
}

// The fallback is returned as given, even if it is empty.
QString FetchedObject::identity(const QString& fallback) const {
    return firstFilledText({&archiveId, &ark}).value_or(fallback);
}

std::optional<double> FetchedObject::mmPerPixel() const {
    if (!picture)
        return std::nullopt;
    // The picture's own scale is used only when positive and finite; zero, negative or infinite
    // values fall through to the master's.
    if (picture->mmPerPixel && *picture->mmPerPixel > 0 && std::isfinite(*picture->mmPerPixel))
        return picture->mmPerPixel;
    const auto& p = *picture;
    // Carrying the master's scale over means comparing both pairs of sides, so one missing side
    // leaves the scale unknown.
    if (!p.masterWidth || !p.masterHeight || !p.width || !p.height)
        return std::nullopt;
    // Sides arrive as 64-bit values but are handed on as int. Clamping stops them from wrapping:
    // 3000000000 becomes 2147483647, and -5 becomes 0.
    const auto side = [](qint64 value) { return int(std::clamp<qint64>(value, 0, INT_MAX)); };
    return PublishedScale::mmPerPixel(p.masterMmPerPixel, side(*p.masterWidth), side(*p.masterHeight),
                                      side(*p.width), side(*p.height));
}

FetchedObject FetchedObject::decode(const QByteArray& body) {
    const Reader reader(parsedObject(body));
    FetchedObject fetched;
    fetched.archiveId = reader.optionalString(QStringLiteral("archive_id"));
    fetched.ark = reader.optionalString(QStringLiteral("ark"));
    fetched.updatedAt = reader.optionalString(QStringLiteral("updated_at"));
    fetched.webUrl = reader.optionalString(QStringLiteral("web_url"));
    // The picture may be left out altogether, but one that is present is read with a required url;
    // its other members are optional.
    if (const auto picture = reader.optionalMember(QStringLiteral("picture"))) {
        Picture p;
        p.url = picture->string(QStringLiteral("url"));
        p.width = optionalInteger(*picture, QStringLiteral("width"));
        p.height = optionalInteger(*picture, QStringLiteral("height"));
        p.mmPerPixel = optionalDouble(*picture, QStringLiteral("mm_per_pixel"));
        p.view = picture->optionalString(QStringLiteral("view"));
        p.viewNames = optionalInteger(*picture, QStringLiteral("view_names"));
        p.sealedAt = picture->optionalString(QStringLiteral("sealed_at"));
        p.masterWidth = optionalInteger(*picture, QStringLiteral("master_width"));
        p.masterHeight = optionalInteger(*picture, QStringLiteral("master_height"));
        p.masterMmPerPixel = optionalDouble(*picture, QStringLiteral("master_mm_per_pixel"));
        fetched.picture = p;
    }
    fetched.object = optionalFields(reader, QStringLiteral("object"));
    fetched.internal = optionalFields(reader, QStringLiteral("internal"));
    // An absent list and an empty one stay distinct: without the key the optional is empty, while
    // [] gives a list with no entries. Measurements below follow the same rule.
    if (const auto attachments = reader.optionalMember(QStringLiteral("attachments"))) {
        std::vector<Attachment> list;
        for (const Reader& entry : attachments->elements()) {
            // Filled by position, so the order must match the members of Attachment. They all
            // share one type, and the compiler would not notice two swapped.
            list.push_back(
                {entry.optionalString(QStringLiteral("title")), entry.optionalString(QStringLiteral("url")),
                 entry.optionalString(QStringLiteral("category")),
                 entry.optionalString(QStringLiteral("note")), entry.optionalString(QStringLiteral("doi")),
                 entry.optionalString(QStringLiteral("source"))});
        }
        fetched.attachments = std::move(list);
    }
    if (const auto measurements = reader.optionalMember(QStringLiteral("measurements"))) {
        std::vector<LooseFields> list;
        for (const Reader& entry : measurements->elements()) {
            // Checked before LooseFields::from so that the error carries the path of the offending
            // entry. One bad measurement rejects the whole answer.
            if (!entry.value().isObject())
                throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, entry.path());
            list.push_back(LooseFields::from(entry.value()));
        }
        fetched.measurements = std::move(list);
    }
    // Three outcomes are possible: allowed, refused, or not stated by the answer.
    fetched.mayWrite = reader.optionalBool(QStringLiteral("may_write"));
    return fetched;
}

// Falls back to the id, the one text each item is required to have.
QString CloudPage::Item::label() const {
    return firstFilledText({&title, &inventoryNumber, &tessarinId}).value_or(id);
}

CloudPage CloudPage::decode(const QByteArray& body) {
    // Conversion comes before any lookup, so the keys below must be in camel case: "next_cursor"
    // in the answer is found as "nextCursor".
    const Reader reader(listingKeys(parsedObject(body)));
    CloudPage page;
    // Read as a required member, unlike the attachments and measurements of a fetched object.
    for (const Reader& entry : reader.member(QStringLiteral("objects")).elements()) {
        Item item;
        item.id = entry.string(QStringLiteral("id"));
        item.tessarinId = entry.optionalString(QStringLiteral("tessarinId"));
        item.title = entry.optionalString(QStringLiteral("title"));
        item.inventoryNumber = entry.optionalString(QStringLiteral("inventoryNumber"));
        item.organisation = entry.optionalString(QStringLiteral("organisation"));
        item.thumbUrl = entry.optionalString(QStringLiteral("thumbUrl"));
        item.webUrl = entry.optionalString(QStringLiteral("webUrl"));
        item.widthMm = optionalDouble(entry, QStringLiteral("widthMm"));
        item.heightMm = optionalDouble(entry, QStringLiteral("heightMm"));
        item.isPublished = entry.optionalBool(QStringLiteral("isPublished"));
        page.objects.push_back(std::move(item));
    }
    page.nextCursor = reader.optionalString(QStringLiteral("nextCursor"));
    return page;
}

} // namespace tessarin
