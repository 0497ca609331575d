#pragma once

#include <QString>
#include <map>
#include <memory>
#include <optional>

namespace tessarin {

// The capture service's name on the local network (DNS-SD through the Avahi daemon). Without a
// running daemon the service still takes cable and direct links; `notice` then says why it is not
// announced.
class NetworkAnnouncement {
public:
    NetworkAnnouncement(QString name, QString type, quint16 port, std::map<QString, QString> text);
    ~NetworkAnnouncement();
    NetworkAnnouncement(const NetworkAnnouncement&) = delete;
    NetworkAnnouncement& operator=(const NetworkAnnouncement&) = delete;

    const std::optional<QString>& notice() const { return notice_; }

    // "TESSARIN on " and the computer's name, without a ".local" suffix.
    static QString serviceName();
    // The first IPv4 address of an interface that is up, not a loopback and not link-local.
    static std::optional<QString> primaryAddress();

private:
    struct Avahi;
    std::unique_ptr<Avahi> avahi_;
    std::optional<QString> notice_;
};

} // namespace tessarin
