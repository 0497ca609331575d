/*
 * Converts the object detail for the phone's library browser to and from JSON, together with the
 * request that asks for it and the answer that carries it. Each record writes itself with toJson
 * and is rebuilt by fromJson, and the detail nests the smaller records through shared list
 * helpers. The key strings must stay the same on both sides of each pair. A detail without a
 * naming mark still has its older angle labels after reading; inTodaysNames is the separate step
 * that translates them.
 */
#include "TessarinCore/Capture/CaptureDetail/LibraryObjectDetail.h"

#include "TessarinCore/Angles/ViewSides.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureProtocol.h"

namespace tessarin {

using namespace CaptureJson;

namespace {

// Works for any record with a toJson and keeps the order. An empty vector gives an empty array, so
// the caller's key is still written.
template <typename T> QJsonArray array(const std::vector<T>& values) {
    QJsonArray result;
    for (const T& value : values)
        result.append(value.toJson());
    return result;
}

// The counterpart of array: the elements under the key go through T::fromJson in their order, with
// no filtering.
template <typename T> std::vector<T> list(const Json::Reader& object, const QString& key) {
    std::vector<T> result;
    for (const Json::Reader& element : object.member(key).elements())
        result.push_back(T::fromJson(element));
    return result;
}

// An absent member gives none without calling T::fromJson, so the record's own required fields are
// asked for only when the record is there.
template <typename T> std::optional<T> optionalRecord(const Json::Reader& object, const QString& key) {
    const auto member = object.optionalMember(key);
    if (!member)
        return std::nullopt;
    return T::fromJson(*member);
}

} // namespace

// Sets only the id; type keeps its default from the declaration.
LibraryDetailRequestMessage::LibraryDetailRequestMessage(qint64 id) : id(id) {}

QJsonObject LibraryDetailRequestMessage::toJson() const {
    return {{"type", type}, {"id", id}};
}

LibraryDetailRequestMessage LibraryDetailRequestMessage::fromJson(const Json::Reader& object) {
    LibraryDetailRequestMessage message(integer(object, "id"));
    // Takes over the type that was sent, replacing the default. It is not compared with
    // "libraryDetail" here, so a caller that needs that certainty has to check it.
    message.type = object.string("type");
    return message;
}

QJsonObject LibraryDetailRow::toJson() const {
    QJsonObject json{{"label", label}, {"value", value}, {"monospaced", monospaced}};
    put(json, "link", link);
    return json;
}

LibraryDetailRow LibraryDetailRow::fromJson(const Json::Reader& object) {
    // The values fill the struct by position: label, value, link, monospaced. Moving a field in
    // the struct means moving it here too, whatever order toJson writes.
    return {object.string("label"), object.string("value"), object.optionalString("link"),
            boolean(object, "monospaced")};
}

QJsonObject LibraryDetailSection::toJson() const {
    QJsonObject json{{"title", title}, {"rows", array(rows)}, {"isInternal", isInternal}};
    put(json, "note", note);
    return json;
}

LibraryDetailSection LibraryDetailSection::fromJson(const Json::Reader& object) {
    // Filled by position as well, with isInternal ahead of note.
    return {object.string("title"), list<LibraryDetailRow>(object, "rows"), boolean(object, "isInternal"),
            object.optionalString("note")};
}

QJsonObject LibraryDetailAngle::toJson() const {
    QJsonObject json{{"id", id}, {"label", label}, {"displayKey", displayKey}};
    put(json, "widthMm", widthMm);
    return json;
}

LibraryDetailAngle LibraryDetailAngle::fromJson(const Json::Reader& object) {
    return {integer(object, "id"), object.string("label"), object.string("displayKey"),
            optionalNumber(object, "widthMm")};
}

QJsonObject LibraryDetailAttachment::toJson() const {
    QJsonObject json{{"id", id}, {"filename", filename}, {"isImage", isImage}, {"tooLarge", tooLarge}};
    put(json, "mime", mime);
    put(json, "bytes", bytes);
    put(json, "note", note);
    return json;
}

LibraryDetailAttachment LibraryDetailAttachment::fromJson(const Json::Reader& object) {
    // Positional again, and easy to upset: mime and note have the same type, as do isImage and
    // tooLarge, so a swapped pair would still compile and mix up the values.
    return {integer(object, "id"),         object.string("filename"),        boolean(object, "isImage"),
            object.optionalString("mime"), optionalInteger(object, "bytes"), object.optionalString("note"),
            boolean(object, "tooLarge")};
}

// Works out the flag from plain values, before an attachment exists; toJson and fromJson merely
// carry the stored tooLarge and do not recompute it. A file of exactly the maximum size is still
// accepted, and an unknown size does not count against it.
bool LibraryDetailAttachment::isTooLarge(bool isImage, const QString& filename, std::optional<qint64> bytes) {
    if (bytes && *bytes > CaptureProtocol::maxLibraryImageBytes)
        return true;
    // Images skip the name test. For other files the name is lower-cased first, so "Report.PDF" is
    // accepted, while "notes.txt" is refused however small it is.
    return !isImage && !filename.toLower().endsWith(QLatin1String(".pdf"));
}

QJsonObject LibraryDetailNote::toJson() const {
    QJsonObject json{{"id", id}, {"text", text}, {"isPublic", isPublic}};
    put(json, "color", color);
    return json;
}

LibraryDetailNote LibraryDetailNote::fromJson(const Json::Reader& object) {
    return {integer(object, "id"), object.string("text"), boolean(object, "isPublic"),
            object.optionalString("color")};
}

QJsonObject LibraryDetailPlace::toJson() const {
    QJsonObject json{{"latitude", latitude}, {"longitude", longitude}};
    put(json, "name", name);
    return json;
}

LibraryDetailPlace LibraryDetailPlace::fromJson(const Json::Reader& object) {
    // Latitude must come before longitude: both are doubles, so the compiler would not notice a
    // swap.
    return {number(object, "latitude"), number(object, "longitude"), object.optionalString("name")};
}

QJsonObject LibraryDetailPiece::toJson() const {
    return {{"id", id}, {"filename", filename}};
}

LibraryDetailPiece LibraryDetailPiece::fromJson(const Json::Reader& object) {
    return {integer(object, "id"), object.string("filename")};
}

QJsonObject LibraryObjectDetail::toJson() const {
    QJsonObject json{{"id", id},
                     {"title", title},
                     {"identifiers", array(identifiers)},
                     {"angles", array(angles)},
                     {"attachments", array(attachments)},
                     {"sections", array(sections)},
                     {"colours", texts(colours)},
                     {"notes", array(notes)},
                     {"pieces", array(pieces)}};
    put(json, "subtitle", subtitle);
    put(json, "description", description);
    // A nested record is inserted by hand, and only when set; without a place the key is left out,
    // the case optionalRecord turns back into none.
    if (place)
        json.insert("place", place->toJson());
    put(json, "pieceGroupName", pieceGroupName);
    put(json, "archiveURL", archiveURL);
    put(json, "archivePublished", archivePublished);
    put(json, "naming", naming);
    return json;
}

LibraryObjectDetail LibraryObjectDetail::fromJson(const Json::Reader& object) {
    LibraryObjectDetail detail;
    detail.id = integer(object, "id");
    detail.title = object.string("title");
    detail.subtitle = object.optionalString("subtitle");
    detail.identifiers = list<LibraryDetailRow>(object, "identifiers");
    detail.description = object.optionalString("description");
    detail.angles = list<LibraryDetailAngle>(object, "angles");
    detail.attachments = list<LibraryDetailAttachment>(object, "attachments");
    detail.sections = list<LibraryDetailSection>(object, "sections");
    detail.place = optionalRecord<LibraryDetailPlace>(object, "place");
    detail.colours = object.member("colours").toStringList();
    detail.notes = list<LibraryDetailNote>(object, "notes");
    detail.pieces = list<LibraryDetailPiece>(object, "pieces");
    detail.pieceGroupName = object.optionalString("pieceGroupName");
    detail.archiveURL = object.optionalString("archiveURL");
    detail.archivePublished = object.optionalBool("archivePublished");
    // Kept as sent, including none, because inTodaysNames relies on it to tell whether the labels
    // still need translating.
    detail.naming = optionalInteger(object, "naming");
    return detail;
}

// Any naming value, not just 2, counts as current and returns an unchanged copy. Otherwise the
// angle labels are translated in a copy, and the original stays as it was.
LibraryObjectDetail LibraryObjectDetail::inTodaysNames() const {
    if (naming)
        return *this;
    LibraryObjectDetail detail = *this;
    for (LibraryDetailAngle& angle : detail.angles)
        angle.label = ViewSides::fromLegacyName(angle.label);
    // Marks the copy as translated, so a second call returns at the check above instead of running
    // fromLegacyName over labels that are already converted.
    detail.naming = 2;
    return detail;
}

// Uses the same type text as the request. When there is no detail the key is left out altogether,
// not written as null.
QJsonObject libraryDetailAnswer(qint64 id, const std::optional<LibraryObjectDetail>& detail) {
    QJsonObject json{{"type", "libraryDetail"}, {"id", id}};
    if (detail)
        json.insert("detail", detail->toJson());
    return json;
}

} // namespace tessarin
