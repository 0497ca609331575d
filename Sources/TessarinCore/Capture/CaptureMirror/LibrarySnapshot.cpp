/*
 * Converts the library mirror, with its folders, objects, canvases and physical archive, to and
 * from JSON. decode turns a payload into a reader and passes it to LibrarySnapshot::fromJson,
 * which works down through the nested records; toJson walks the same tree the other way.
 * Measurements in objects and canvas pieces go through finite on the way out. Key strings must
 * agree within each toJson and fromJson pair, and records built from a braced list also depend on
 * the order of their fields.
 */
#include "TessarinCore/Capture/CaptureMirror/LibrarySnapshot.h"

#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"

#include <QHashFunctions>
#include <cmath>

namespace tessarin {

using namespace CaptureJson;

namespace {

// Used in place of put for optional measurements, so that a value goes through finite, along with
// its key, before it is inserted. None writes no key.
void putNumber(QJsonObject& json, const QString& key, const std::optional<double>& value) {
    if (value)
        json.insert(key, finite(*value, key));
}

template <typename Record> QJsonArray array(const std::vector<Record>& records) {
    QJsonArray list;
    for (const Record& record : records)
        list.append(record.toJson());
    return list;
}

// Takes a reader that already stands on the list, not a parent and a key, so it serves both
// required lists and optional ones such as a canvas's pieces.
template <typename Record> std::vector<Record> records(const Json::Reader& list) {
    std::vector<Record> read;
    for (const Json::Reader& element : list.elements())
        read.push_back(Record::fromJson(element));
    return read;
}

std::map<QString, qint64> integerMap(const Json::Reader& object) {
    std::map<QString, qint64> map;
    // The loop supplies the names; each value is read again through integer by its key, which
    // gives it the same handling as the other integer fields.
    for (const auto& [key, value] : object.members())
        map.emplace(key, integer(object, key));
    return map;
}

} // namespace

QJsonObject LibraryFolder::toJson() const {
    QJsonObject json{{"id", id}, {"name", name}, {"count", count}};
    put(json, "parentId", parentId);
    return json;
}

LibraryFolder LibraryFolder::fromJson(const Json::Reader& object) {
    // Filled by position: parentId comes before count, unlike the order in toJson.
    return {integer(object, "id"), object.string("name"), optionalInteger(object, "parentId"),
            integer(object, "count")};
}

QJsonObject LibraryCanvasPiece::toJson() const {
    // The five measurements each go through finite with their own key; the id and the image key
    // need no such step.
    return {{"objectId", objectId},
            {"x", finite(x, "x")},
            {"y", finite(y, "y")},
            {"widthMm", finite(widthMm, "widthMm")},
            {"heightMm", finite(heightMm, "heightMm")},
            {"rotation", finite(rotation, "rotation")},
            {"imageKey", imageKey}};
}

LibraryCanvasPiece LibraryCanvasPiece::fromJson(const Json::Reader& object) {
    // Five doubles stand in a row here, so two swapped entries would compile and silently misplace
    // or distort the piece. Keep the order x, y, widthMm, heightMm, rotation in step with the
    // struct.
    return {integer(object, "objectId"), number(object, "x"),        number(object, "y"),
            number(object, "widthMm"),   number(object, "heightMm"), number(object, "rotation"),
            object.string("imageKey")};
}

QJsonObject LibraryObject::toJson() const {
    QJsonObject json{{"id", id},
                     {"uid", uid},
                     {"filename", filename},
                     {"createdAt", createdAt},
                     {"rating", rating},
                     {"isMetric", isMetric},
                     {"isCertified", isCertified},
                     {"folders", integers(folders)},
                     {"hasThumb", hasThumb}};
    put(json, "capturedAt", capturedAt);
    put(json, "width", width);
    put(json, "height", height);
    put(json, "flag", flag);
    put(json, "colorLabel", colorLabel);
    putNumber(json, "widthMm", widthMm);
    putNumber(json, "heightMm", heightMm);
    put(json, "thumbKey", thumbKey);
    // A meta that is set but empty still writes an empty object, which keeps it distinct from an
    // object without meta.
    if (meta) {
        QJsonObject fields;
        for (const auto& [field, value] : *meta)
            fields.insert(field, value);
        json.insert("meta", fields);
    }
    // The nested record writes itself, so its two sizes are put through finite beforehand. The
    // returned values are not used; the calls have to stay ahead of the insert.
    if (trueScale) {
        finite(trueScale->widthMm, "widthMm");
        finite(trueScale->heightMm, "heightMm");
        json.insert("trueScale", trueScale->toJson());
    }
    if (arPiece)
        json.insert("arPiece", arPiece->toJson());
    return json;
}

// Assigned by name instead of by position, so the order of these lines need not follow the struct.
LibraryObject LibraryObject::fromJson(const Json::Reader& object) {
    LibraryObject read;
    read.id = integer(object, "id");
    read.uid = object.string("uid");
    read.filename = object.string("filename");
    read.capturedAt = object.optionalString("capturedAt");
    read.createdAt = object.string("createdAt");
    read.width = optionalInteger(object, "width");
    read.height = optionalInteger(object, "height");
    read.rating = integer(object, "rating");
    read.flag = object.optionalString("flag");
    read.colorLabel = object.optionalString("colorLabel");
    read.isMetric = boolean(object, "isMetric");
    read.isCertified = boolean(object, "isCertified");
    read.widthMm = optionalNumber(object, "widthMm");
    read.heightMm = optionalNumber(object, "heightMm");
    read.folders = integerList(object, "folders");
    read.hasThumb = boolean(object, "hasThumb");
    read.thumbKey = optionalInteger(object, "thumbKey");
    // The three nested parts are read only when their member is present; otherwise they keep the
    // value they had in a new LibraryObject.
    if (const auto meta = object.optionalMember("meta"))
        read.meta = meta->toStringMap();
    if (const auto trueScale = object.optionalMember("trueScale"))
        read.trueScale = LibraryTrueScale::fromJson(*trueScale);
    if (const auto piece = object.optionalMember("arPiece"))
        read.arPiece = LibraryCanvasPiece::fromJson(*piece);
    return read;
}

QJsonObject LibraryCanvas::toJson() const {
    QJsonObject json{{"id", id}, {"name", name}, {"updatedAt", updatedAt}, {"hasPreview", hasPreview}};
    // No pieces and an empty list are different states: none leaves the key out, while an empty
    // vector writes an empty array. The reader below keeps them apart by testing for the member.
    if (pieces)
        json.insert("pieces", array(*pieces));
    return json;
}

LibraryCanvas LibraryCanvas::fromJson(const Json::Reader& object) {
    // Pieces start as none and are filled in only if the member exists.
    LibraryCanvas read{integer(object, "id"), object.string("name"), object.string("updatedAt"),
                       boolean(object, "hasPreview"), std::nullopt};
    if (const auto pieces = object.optionalMember("pieces"))
        read.pieces = records<LibraryCanvasPiece>(*pieces);
    return read;
}

QJsonObject LibraryPlace::toJson() const {
    QJsonObject json{{"id", id}, {"uid", uid}, {"number", number}, {"name", name}};
    put(json, "parentId", parentId);
    return json;
}

LibraryPlace LibraryPlace::fromJson(const Json::Reader& object) {
    // Positional, with parentId ahead of name; toJson adds parentId last.
    return {integer(object, "id"), object.string("uid"), integer(object, "number"),
            optionalInteger(object, "parentId"), object.string("name")};
}

// Lets a place serve as a key in Qt's hash containers. It mixes the same five fields that toJson
// writes. With value_or(0) a missing parent and parent 0 look alike, so the has_value flag is what
// separates their hashes.
size_t qHash(const LibraryPlace& place, size_t seed) {
    // An absent parent and a parent with id 0 are different places.
    return qHashMulti(seed, place.id, place.uid, place.number, place.parentId.has_value(),
                      place.parentId.value_or(0), place.name);
}

QJsonObject LibraryPhysicalArchive::toJson() const {
    QJsonObject placed;
    // Each entry becomes one member, with the map's text key as its name and the integer as its
    // value; integerMap reverses this. An empty map still writes an empty object.
    for (const auto& [object, place] : objectPlaces)
        placed.insert(object, place);
    return {{"libraryUid", libraryUid}, {"places", array(places)}, {"objectPlaces", placed}};
}

LibraryPhysicalArchive LibraryPhysicalArchive::fromJson(const Json::Reader& object) {
    // Both containers are read through member, matching toJson, which writes them even when they
    // are empty.
    return {object.string("libraryUid"), records<LibraryPlace>(object.member("places")),
            integerMap(object.member("objectPlaces"))};
}

QJsonObject LibrarySnapshot::toJson() const {
    QJsonObject json{{"revision", revision},       {"generatedAt", generatedAt},
                     {"libraryName", libraryName}, {"folders", array(folders)},
                     {"objects", array(objects)},  {"canvases", array(canvases)}};
    // The archive has its own libraryUid, which is written whenever the archive is. The snapshot's
    // libraryUid is a separate optional field, and nothing here compares the two.
    if (physicalArchive)
        json.insert("physicalArchive", physicalArchive->toJson());
    put(json, "libraryUid", libraryUid);
    return json;
}

LibrarySnapshot LibrarySnapshot::fromJson(const Json::Reader& object) {
    LibrarySnapshot read;
    read.revision = object.string("revision");
    read.generatedAt = object.string("generatedAt");
    read.libraryName = object.string("libraryName");
    // The three lists are read as required members, while the archive and the snapshot's
    // libraryUid may be absent.
    read.folders = records<LibraryFolder>(object.member("folders"));
    read.objects = records<LibraryObject>(object.member("objects"));
    read.canvases = records<LibraryCanvas>(object.member("canvases"));
    if (const auto archive = object.optionalMember("physicalArchive"))
        read.physicalArchive = LibraryPhysicalArchive::fromJson(*archive);
    read.libraryUid = object.optionalString("libraryUid");
    return read;
}

// The payload becomes a JSON object before any field is read. No failure is caught here or in the
// fromJson calls beneath, so an exception thrown on bad input goes straight to the caller and no
// partly filled snapshot is returned.
LibrarySnapshot LibrarySnapshot::decode(const QByteArray& payload) {
    return fromJson(CaptureJson::object(payload));
}

} // namespace tessarin
