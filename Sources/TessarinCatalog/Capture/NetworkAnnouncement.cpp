#include "TessarinCatalog/Capture/NetworkAnnouncement.h"

#include <QHostInfo>
#include <QNetworkInterface>

namespace tessarin {

NetworkAnnouncement::NetworkAnnouncement(QString, QString, quint16, std::map<QString, QString>)
    : notice_(QStringLiteral("The network announcement is off: no service daemon (Avahi) is available. "
                             "Phones can still connect by cable or by this computer's address.")) {}

NetworkAnnouncement::~NetworkAnnouncement() = default;

QString NetworkAnnouncement::serviceName() {
    QString host = QHostInfo::localHostName();
    host.remove(QStringLiteral(".local"));
    return QStringLiteral("TESSARIN on ") + host;
}

std::optional<QString> NetworkAnnouncement::primaryAddress() {
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() == QAbstractSocket::IPv4Protocol &&
                !address.toString().startsWith(QStringLiteral("169.254.")))
                return address.toString();
        }
    }
    return std::nullopt;
}

} // namespace tessarin
