/*
 * Carries the organisation's place map over HTTP in both directions and turns a refused push into
 * a PlaceMapRefused. A fetch runs from placeMap through exchange to readPlaceMap; a push goes from
 * pushBody through exchange to either a PlaceMapPushed or refusal. Accepted answers are read
 * strictly, with keys brought to camelCase first, while refused ones are read leniently, so that
 * an error body of another shape still gives a refusal rather than a decoding error. Nothing is
 * kept between calls: session and token come in with the client each time.
 */
#include "TessarinCatalog/PlaceSync/StoreMapWire.h"

#include "TessarinCatalog/Archive/ArchiveClient.h"
#include "TessarinCatalog/Places/PlaceImport.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Archive/ArchiveWire.h"
#include "TessarinCore/Json/JsonReader.h"
#include "TessarinCore/Places/PlaceNumber.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tessarin {

namespace {

using Json::Reader;

const QString fetchPath = QStringLiteral("api/desktop/places");
const QString pushPath = QStringLiteral("api/desktop/places/push");

QByteArray bearer(const ArchiveClient& client) {
    return "Bearer " + client.token.toUtf8();
}

// An absent member is no error and gives nothing, but a member that is there and is not a whole
// number throws, with the path of the member itself.
std::optional<qint64> optionalWholeNumber(const Reader& object, const QString& key) {
    const std::optional<Reader> member = object.optionalMember(key);
    if (!member)
        return std::nullopt;
    const std::optional<qint64> number = Json::wholeNumber(member->value());
    if (!number)
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, member->path());
    return number;
}

// Built on the optional reading, so a wrong kind has already thrown there; only absence is left to
// report, with the path of the enclosing object and the key looked for.
qint64 wholeNumber(const Reader& object, const QString& key) {
    const std::optional<qint64> number = optionalWholeNumber(object, key);
    if (!number)
        throw Json::DecodeError(Json::DecodeError::Kind::missingKey, object.path(), key);
    return *number;
}

// The members of an answer body, or none when it is not a JSON object.
QJsonObject bodyObject(const QByteArray& body) {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() ? document.object() : QJsonObject();
}

// All or nothing: one entry that is not a string discards the list, as an absent or empty one
// does, so ["a", 3] gives nothing. refusal() then goes on to its next test instead of showing half
// a list.
std::optional<std::vector<QString>> nonEmptyStrings(const QJsonValue& value) {
    if (!value.isArray() || value.toArray().isEmpty())
        return std::nullopt;
    std::vector<QString> list;
    for (const QJsonValue& entry : value.toArray()) {
        if (!entry.isString())
            return std::nullopt;
        list.push_back(entry.toString());
    }
    return list;
}

std::optional<std::vector<qint64>> nonEmptyIntegers(const QJsonValue& value) {
    if (!value.isArray() || value.toArray().isEmpty())
        return std::nullopt;
    std::vector<qint64> list;
    for (const QJsonValue& entry : value.toArray()) {
        const std::optional<qint64> number = Json::wholeNumber(entry);
        if (!number)
            return std::nullopt;
        list.push_back(*number);
    }
    return list;
}

// An absent key reads as an undefined value, which is not a string, so it gives the empty text
// just as a number or null would.
QString stringMember(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

} // namespace

PlaceMapRefused PlaceMapRefused::notShared(const QString& hint) {
    PlaceMapRefused refused(Case::notShared,
                            QStringLiteral("This organisation has not turned on shared places. ") + hint);
    refused.text_ = hint;
    return refused;
}

// The sentence is put together before the list is moved into the refusal; moving first would leave
// nothing to count or quote. One parent is quoted by its uid, several are only counted.
PlaceMapRefused PlaceMapRefused::parentMissing(std::vector<QString> parents) {
    const QString sentence =
        parents.size() == 1
            ? QStringLiteral("One place names a parent the organisation's map does not have (") + parents[0] +
                  QStringLiteral(").")
            : QString::number(parents.size()) +
                  QStringLiteral(" places name parents the organisation's map does not have.");
    PlaceMapRefused refused(Case::parentMissing, sentence);
    refused.parents_ = std::move(parents);
    return refused;
}

// The labels and the choice between "number" and "numbers" both read the list, so it is moved into
// the refusal last.
PlaceMapRefused PlaceMapRefused::numberInUse(std::vector<qint64> numbers) {
    QStringList labels;
    for (qint64 number : numbers)
        labels << PlaceNumber::label(number);
    PlaceMapRefused refused(
        Case::numberInUse,
        QStringLiteral("The organisation's map already gives ") +
            (numbers.size() == 1 ? QStringLiteral("number ") : QStringLiteral("numbers ")) +
            labels.join(QStringLiteral(", ")) + QStringLiteral(" to a different place. Nothing was sent."));
    refused.numbers_ = std::move(numbers);
    return refused;
}

PlaceMapRefused PlaceMapRefused::cycle(const QString& uid) {
    PlaceMapRefused refused(Case::cycle, QStringLiteral("A place is inside itself (") + uid +
                                             QStringLiteral("). Nothing was sent."));
    refused.text_ = uid;
    return refused;
}

PlaceMapRefused PlaceMapRefused::noName(const QString& uid) {
    PlaceMapRefused refused(Case::noName, QStringLiteral("A place has no name (") + uid +
                                              QStringLiteral("). Nothing was sent."));
    refused.text_ = uid;
    return refused;
}

// Status 0 stands for no HTTP answer, and the message is then the whole sentence. With a status
// the sentence becomes, say, "The archive answered 500: " and the message, while text() still
// gives the bare message.
PlaceMapRefused PlaceMapRefused::other(int status, const QString& message) {
    PlaceMapRefused refused(Case::other, status == 0
                                             ? message
                                             : QStringLiteral("The archive answered ") +
                                                   QString::number(status) + QStringLiteral(": ") + message);
    refused.status_ = status;
    refused.text_ = message;
    return refused;
}

PlaceMapRefused PlaceMapRefused::sendAgain() {
    return PlaceMapRefused(
        Case::sendAgain,
        QStringLiteral("Another computer took one of those numbers just now. Send the map again."));
}

// The sentence itself is not compared: the factories build it from the kind and these fields
// alone, so equal fields mean equal sentences.
bool PlaceMapRefused::operator==(const PlaceMapRefused& other) const {
    return kind_ == other.kind_ && status_ == other.status_ && text_ == other.text_ &&
           parents_ == other.parents_ && numbers_ == other.numbers_;
}

namespace StoreMapWire {

// Bringing the keys to camelCase first lets one set of names read both spellings: parent_uid and
// parentUid are both found as parentUid. A place may lack its number or parent, and the places
// keep the order of the answer.
SharedPlaceMap readPlaceMap(const QByteArray& body) {
    const Reader answer(ArchiveWire::camelKeys(Json::parse(body)));
    SharedPlaceMap map;
    map.shared = answer.member(QStringLiteral("shared")).toBool();
    for (const Reader& entry : answer.member(QStringLiteral("places")).elements())
        map.places.push_back({entry.string(QStringLiteral("uid")), entry.string(QStringLiteral("name")),
                              optionalWholeNumber(entry, QStringLiteral("number")),
                              entry.optionalString(QStringLiteral("parentUid"))});
    map.changedAt = answer.optionalString(QStringLiteral("changedAt"));
    return map;
}

std::optional<SharedPlaceMap> placeMap(const ArchiveClient& client) {
    const ArchiveAnswer answer = exchange(
        client.session, {Archive::address(fetchPath), "GET", {{"Authorization", bearer(client)}}, {}, {}});
    // A default map has shared false and no places, which callers can tell from the empty optional
    // that a 404 gives.
    if (answer.status == 403)
        return SharedPlaceMap{};
    if (answer.status == 404)
        return std::nullopt;
    if (answer.status >= 200 && answer.status <= 299)
        return readPlaceMap(answer.body);
    throw PlaceMapRefused::other(
        answer.status,
        ArchiveWire::message(answer.body).value_or(QStringLiteral("the map could not be fetched")));
}

// The keys are written in snake_case. Entries keep the order of the list, and a place without a
// parent gets no parent_uid key at all rather than a null.
QByteArray pushBody(const std::vector<PlaceImport>& places) {
    QJsonArray list;
    for (const PlaceImport& place : places) {
        QJsonObject entry{{QStringLiteral("uid"), place.uid},
                          {QStringLiteral("name"), place.name},
                          {QStringLiteral("number"), place.number}};
        if (place.parentUID)
            entry.insert(QStringLiteral("parent_uid"), *place.parentUID);
        list.append(entry);
    }
    return ArchiveWire::body(QJsonObject{{QStringLiteral("places"), list}});
}

PlaceMapPushed pushPlaces(const ArchiveClient& client, const std::vector<PlaceImport>& places) {
    const QByteArray body = pushBody(places);
    const ArchiveAnswer answer =
        exchange(client.session, {Archive::address(pushPath),
                                  "POST",
                                  {{"Authorization", bearer(client)}, {"Content-Type", "application/json"}},
                                  body,
                                  {}});
    // Any answer outside 200 to 299 is a refusal here, including 403 and 404, which placeMap
    // treats as ordinary results.
    if (answer.status < 200 || answer.status > 299)
        throw refusal(answer.status, answer.body);
    const Reader reader(ArchiveWire::camelKeys(Json::parse(answer.body)));
    // `written` is required: an accepted answer without it, or with something other than a whole
    // number, throws Json::DecodeError and not PlaceMapRefused.
    return {wholeNumber(reader, QStringLiteral("written")),
            reader.member(QStringLiteral("numbered")).toStringList()};
}

// The first match wins, so the order matters: the lists come first, then the retry flag, then
// status 403, then the wording of the message. A 403 whose body lists numbers is therefore
// numberInUse, not notShared, and an answer with both numbers and retry is numberInUse, not
// sendAgain. A body that is not a JSON object matches none of the member tests and ends as
// notShared or other, by its status.
PlaceMapRefused refusal(int status, const QByteArray& body) {
    const QJsonObject object = bodyObject(body);
    const QJsonValue error = object.value(QStringLiteral("error"));
    const QString message = error.isString() ? error.toString() : QStringLiteral("the map was refused");
    if (auto parents = nonEmptyStrings(object.value(QStringLiteral("parents"))))
        return PlaceMapRefused::parentMissing(std::move(*parents));
    if (auto numbers = nonEmptyIntegers(object.value(QStringLiteral("numbers"))))
        return PlaceMapRefused::numberInUse(std::move(*numbers));
    // Only the JSON value true counts; 1 or "true" falls through to the tests below.
    if (object.value(QStringLiteral("retry")) == QJsonValue(true))
        return PlaceMapRefused::sendAgain();
    if (status == 403)
        return PlaceMapRefused::notShared(stringMember(object, QStringLiteral("hint")));
    // These two cases are known only by words in the message, compared in lower case. If the
    // archive words them differently, they come out as `other`, still with the status and the
    // message.
    const QString lowered = message.toLower();
    if (lowered.contains(QLatin1String("ancestor")) || lowered.contains(QLatin1String("cycle")))
        return PlaceMapRefused::cycle(stringMember(object, QStringLiteral("uid")));
    if (lowered.contains(QLatin1String("no name")))
        return PlaceMapRefused::noName(stringMember(object, QStringLiteral("uid")));
    return PlaceMapRefused::other(status, message);
}

} // namespace StoreMapWire

} // namespace tessarin
