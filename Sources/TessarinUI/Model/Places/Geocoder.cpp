/*
 * Looks places up at a web map service, by text or by coordinates, and turns its JSON answers into
 * `Place` values. Both `search` and `reverse` build a URL and hand it to `paced`, which delays the
 * request as needed, bounds its size and time, and calls back with one `Answer`. Successful
 * searches are remembered per geocoder, while the time of the last request is shared by all
 * geocoders.
 */
#include "TessarinUI/Model/Places/Geocoder.h"

#include "TessarinCatalog/Network/BoundedReading.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

namespace tessarin {

namespace {

// Answers the first key with a usable text. Missing, non-string and blank values are passed over:
// a "city" of spaces and a "town" of "Borgholm" give "Borgholm".
std::optional<QString> text(const QJsonObject& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const QString value = object.value(QLatin1String(key)).toString().trimmed();
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}

// Public geocoders allow one request a second from a program.
constexpr qint64 paceMs = 1000;

// One time for the whole program, so geocoders for different addresses share the same pace.
QDateTime& lastRequest() {
    static QDateTime last;
    return last;
}

} // namespace

QString Geocoder::userAgent() {
    const QString version = QCoreApplication::applicationVersion();
    // An application without a version set sends "0" in its place.
    return QStringLiteral("Tessarin/") + (version.isEmpty() ? QStringLiteral("0") : version) +
           QStringLiteral(" (museum object documentation)");
}

void Geocoder::paced(const QUrl& url, std::function<void(const Answer&)> then) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QDateTime& last = lastRequest();
    // A service on this computer takes requests as they come.
    const bool local = QHostAddress(url.host()).isLoopback() || url.host() == QLatin1String("localhost");
    // The last slot may lie in the future, so waiting requests line up: calls at 0, 200 and 300 ms
    // go out at 0, 1000 and 2000 ms.
    const QDateTime at = local || !last.isValid() ? now : std::max(now, last.addMSecs(paceMs));
    // Booked now, not when the request is sent; otherwise calls made during the wait would all
    // take the same slot.
    if (!local)
        last = at;
    QPointer<QNetworkAccessManager> network(network_);
    // Bound to this object, so a request still waiting when the geocoder is destroyed is never
    // sent.
    QTimer::singleShot(now.msecsTo(at), this, [this, url, network, then = std::move(then)] {
        if (!network)
            return;
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
        // Limits the time without any data moving; the deadline given to the reading below is a
        // separate limit.
        request.setTransferTimeout(limits_.idleMs);
        QNetworkReply* reply = network->get(request);
        auto* reading = new BoundedReading(reply, limits_.ceiling, limits_.deadlineMs);
        connect(reply, &QNetworkReply::finished, this, [reply, reading, then] {
            // Deletion waits for the event loop, so the reply can still be read in the rest of
            // this lambda.
            reply->deleteLater();
            Answer answer;
            if (reading->outcome() == BoundedReading::Outcome::tooLarge)
                answer.cutOff = QStringLiteral("The map service's answer was too large.");
            else if (reading->outcome() == BoundedReading::Outcome::pastDeadline)
                answer.cutOff = QStringLiteral("The map service stopped answering.");
            // A reading that was cut off counts as failed whatever the reply's own error says, and
            // its body is not passed on.
            answer.ok = !answer.cutOff && reply->error() == QNetworkReply::NoError;
            if (answer.ok)
                answer.body = reading->body();
            then(answer);
        });
    });
}

// Prefers the specific reason for a cut-off; other failures get the general sentence.
QString Geocoder::Found::unreached() const {
    return cutOff.value_or(QStringLiteral("The place search could not be reached."));
}

Geocoder::Geocoder(const QString& address, QObject* parent) : Geocoder(address, parent, Limits{}) {}

Geocoder::Geocoder(const QString& address, QObject* parent, Limits limits)
    : QObject(parent), address_(address), network_(new QNetworkAccessManager(this)), limits_(limits) {}

// The application owns each geocoder. The `QPointer` becomes null if one is destroyed, and the
// next call then makes a new one with an empty search memory.
Geocoder& Geocoder::shared(const QString& address) {
    static std::map<QString, QPointer<Geocoder>> geocoders;
    QPointer<Geocoder>& kept = geocoders[address];
    if (!kept)
        kept = new Geocoder(address, QCoreApplication::instance());
    return *kept;
}

std::optional<Geocoder::Place> Geocoder::readPlace(const QJsonObject& object) {
    bool latOk = false;
    bool lonOk = false;
    // Going through a variant accepts coordinates written as JSON numbers or as strings, such as
    // "57.1". Without both of them there is no place at all, while the names below may be missing.
    const double latitude = object.value(QStringLiteral("lat")).toVariant().toDouble(&latOk);
    const double longitude = object.value(QStringLiteral("lon")).toVariant().toDouble(&lonOk);
    if (!latOk || !lonOk)
        return std::nullopt;
    const QJsonObject address = object.value(QStringLiteral("address")).toObject();
    Place place;
    place.name = text(object, {"name"});
    place.latitude = latitude;
    place.longitude = longitude;
    place.locality = text(address, {"city", "town", "village", "hamlet", "municipality"});
    place.subAdministrativeArea = text(address, {"county"});
    // The county stands in when no state is given, and may then equal `subAdministrativeArea`.
    place.administrativeArea = text(address, {"state", "county", "region"});
    place.country = text(address, {"country"});
    return place;
}

// Keeps the service's order and skips entries without coordinates; an answer that is not a JSON
// array gives an empty list.
std::vector<Geocoder::Place> Geocoder::readSearch(const QByteArray& json) {
    std::vector<Place> places;
    for (const QJsonValue& item : QJsonDocument::fromJson(json).array())
        if (const auto place = readPlace(item.toObject()))
            places.push_back(*place);
    return places;
}

void Geocoder::search(const QString& text, std::function<void(Found)> answer) {
    // A remembered text is answered at once, before `search` returns; others are answered later
    // from the event loop. Callers must cope with both.
    if (const auto kept = searched_.find(text); kept != searched_.end()) {
        answer({kept->second, true});
        return;
    }
    QUrl url(address_ + QStringLiteral("/search"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("q"), text);
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    query.addQueryItem(QStringLiteral("addressdetails"), QStringLiteral("1"));
    url.setQuery(query);
    paced(url, [this, text, answer = std::move(answer)](const Answer& reply) {
        if (!reply.ok) {
            Found found{{}, false};
            found.cutOff = reply.cutOff;
            answer(found);
            return;
        }
        std::vector<Place> places = readSearch(reply.body);
        // Stored only after a successful reply, so a failed search is asked again next time. An
        // empty result is remembered as well.
        searched_[text] = places;
        answer({std::move(places), true});
    });
}

void Geocoder::reverse(double latitude, double longitude, std::function<void(std::optional<Place>)> answer) {
    QUrl url(address_ + QStringLiteral("/reverse"));
    QUrlQuery query;
    // Fixed notation with seven decimals keeps exponents out of the query: 57.1 is sent as
    // "57.1000000".
    query.addQueryItem(QStringLiteral("lat"), QString::number(latitude, 'f', 7));
    query.addQueryItem(QStringLiteral("lon"), QString::number(longitude, 'f', 7));
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    query.addQueryItem(QStringLiteral("addressdetails"), QStringLiteral("1"));
    url.setQuery(query);
    paced(url, [answer = std::move(answer)](const Answer& reply) {
        if (!reply.ok) {
            answer(std::nullopt);
            return;
        }
        const QJsonObject object = QJsonDocument::fromJson(reply.body).object();
        // An answer may arrive successfully and still carry an "error" member instead of a place;
        // callers get none for it, just as for a failed request.
        answer(object.contains(QStringLiteral("error")) ? std::nullopt : readPlace(object));
    });
}

} // namespace tessarin
