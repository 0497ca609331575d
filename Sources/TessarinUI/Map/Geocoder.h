#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QJsonObject;
class QNetworkAccessManager;

namespace tessarin {

// Place search and reverse geocoding against a service that speaks the Nominatim JSON interface
// ("/search?q=…" and "/reverse?lat=…&lon=…", format jsonv2) at a configurable address.
class Geocoder : public QObject {
public:
    struct Place {
        std::optional<QString> name;
        double latitude = 0;
        double longitude = 0;
        std::optional<QString> locality;
        std::optional<QString> administrativeArea;
        std::optional<QString> country;
        bool operator==(const Place&) const = default;
    };

    Geocoder(const QString& address, QObject* parent = nullptr);

    // Answers on the main thread; a failure answers with no places.
    void search(const QString& text, std::function<void(std::vector<Place>)> answer);
    void reverse(double latitude, double longitude, std::function<void(std::optional<Place>)> answer);

    // The places of a search answer; none for anything that does not read.
    static std::vector<Place> readSearch(const QByteArray& json);
    static std::optional<Place> readPlace(const QJsonObject& object);

private:
    QString address_;
    QNetworkAccessManager* network_;
};

} // namespace tessarin
