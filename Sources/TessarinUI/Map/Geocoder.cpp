/*
 * Looks up places by text or by coordinates over HTTP and turns the JSON replies into Place
 * values. search and reverse each send a request and return at once; the callback gets its answer
 * later, from the reply's finished signal. Failures carry no reason: search answers with an empty
 * list and reverse with no place.
 */
#include "TessarinUI/Map/Geocoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

namespace tessarin {

namespace {

std::optional<QString> text(const QJsonObject& object, std::initializer_list<const char*> keys) {
    // The first key with a non-blank value wins, so the order of the list is a ranking: an address
    // with both a town and a village gives the town.
    for (const char* key : keys) {
        const QString value = object.value(QLatin1String(key)).toString().trimmed();
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}

QNetworkRequest requestFor(QUrl url) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tessarin"));
    // In milliseconds. A transfer that stalls this long is aborted and finishes with an error, so
    // the callback still gets its empty answer.
    request.setTransferTimeout(15000);
    return request;
}

} // namespace

Geocoder::Geocoder(const QString& address, QObject* parent)
    : QObject(parent), address_(address), network_(new QNetworkAccessManager(this)) {}

std::optional<Geocoder::Place> Geocoder::readPlace(const QJsonObject& object) {
    bool latOk = false;
    bool lonOk = false;
    // Going through a variant accepts a coordinate written as a number or as a string. A missing
    // or unreadable one leaves the flag false, and the object gives no place.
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
    place.administrativeArea = text(address, {"state", "county", "region"});
    place.country = text(address, {"country"});
    return place;
}

std::vector<Geocoder::Place> Geocoder::readSearch(const QByteArray& json) {
    std::vector<Place> places;
    // Text that is not a JSON array gives no items, and items without coordinates are skipped.
    for (const QJsonValue& item : QJsonDocument::fromJson(json).array())
        if (const auto place = readPlace(item.toObject()))
            places.push_back(*place);
    return places;
}

void Geocoder::search(const QString& text, std::function<void(std::vector<Place>)> answer) {
    QUrl url(address_ + QStringLiteral("/search"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("q"), text);
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    query.addQueryItem(QStringLiteral("addressdetails"), QStringLiteral("1"));
    url.setQuery(query);
    QNetworkReply* reply = network_->get(requestFor(url));
    // With this as the context, a geocoder destroyed before the reply finishes never calls the
    // callback.
    connect(reply, &QNetworkReply::finished, this, [reply, answer = std::move(answer)] {
        reply->deleteLater();
        answer(reply->error() == QNetworkReply::NoError ? readSearch(reply->readAll())
                                                        : std::vector<Place>{});
    });
}

void Geocoder::reverse(double latitude, double longitude, std::function<void(std::optional<Place>)> answer) {
    QUrl url(address_ + QStringLiteral("/reverse"));
    QUrlQuery query;
    // Fixed notation keeps a small coordinate such as 0.00001 from being written with an exponent.
    query.addQueryItem(QStringLiteral("lat"), QString::number(latitude, 'f', 7));
    query.addQueryItem(QStringLiteral("lon"), QString::number(longitude, 'f', 7));
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    query.addQueryItem(QStringLiteral("addressdetails"), QStringLiteral("1"));
    url.setQuery(query);
    QNetworkReply* reply = network_->get(requestFor(url));
    connect(reply, &QNetworkReply::finished, this, [reply, answer = std::move(answer)] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            answer(std::nullopt);
            return;
        }
        const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
        // A reply can arrive without a network error and still report a failure in its body.
        answer(object.contains(QStringLiteral("error")) ? std::nullopt : readPlace(object));
    });
}

} // namespace tessarin
