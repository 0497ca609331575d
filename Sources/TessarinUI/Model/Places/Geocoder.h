#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QJsonObject;
class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

namespace tessarin {

// Place search and reverse geocoding against a service that speaks the Nominatim JSON interface
// ("/search?q=…" and "/reverse?lat=…&lon=…", format jsonv2) at a configurable address. Requests of
// the whole program go out at most one a second, with an identifying User-Agent, and answers are
// kept for the run, as public Nominatim services ask.
class Geocoder : public QObject {
public:
    struct Place {
        std::optional<QString> name;
        double latitude = 0;
        double longitude = 0;
        std::optional<QString> locality;
        std::optional<QString> administrativeArea;
        std::optional<QString> country;
        // The county; a place with no state gives it as its administrative area as well.
        std::optional<QString> subAdministrativeArea;
        bool operator==(const Place&) const = default;
    };

    // A search's places; `reached` is false when the service could not be asked or did not answer.
    struct Found {
        std::vector<Place> places;
        bool reached = true;
        // Why the service's answer was not taken: its words for the user.
        QString unreached() const;
        // Set when the answer was cut off: too large, or still coming at the deadline.
        std::optional<QString> cutOff;
    };

    Geocoder(const QString& address, QObject* parent = nullptr);
    // How much of an answer is taken, and how long one may take: without data, and in all.
    struct Limits {
        qint64 ceiling = 4 << 20;
        int idleMs = 15000;
        int deadlineMs = 30000;
    };
    Geocoder(const QString& address, QObject* parent, Limits limits);

    // The program's geocoder for the address, living as long as the application: an answer still
    // arrives after the view that asked is gone, and the places searched are kept for the run.
    static Geocoder& shared(const QString& address);

    // Answers on the main thread.
    void search(const QString& text, std::function<void(Found)> answer);
    void reverse(double latitude, double longitude, std::function<void(std::optional<Place>)> answer);

    // The places of a search answer; none for anything that does not read.
    static std::vector<Place> readSearch(const QByteArray& json);
    static std::optional<Place> readPlace(const QJsonObject& object);

    // The User-Agent every map request carries: the program and its version.
    static QString userAgent();

private:
    // Sends the request once a second has passed since the program's previous one, and hands on the
    // answer once whole: its body, or why there is none (no answer, too large, too slow).
    struct Answer {
        bool ok = false;
        QByteArray body;
        std::optional<QString> cutOff;
    };
    void paced(const QUrl& url, std::function<void(const Answer&)> then);

    QString address_;
    QNetworkAccessManager* network_;
    Limits limits_;
    std::map<QString, std::vector<Place>> searched_;
};

} // namespace tessarin
