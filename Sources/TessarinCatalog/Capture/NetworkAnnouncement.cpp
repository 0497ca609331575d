/*
 * Announces a service on the local network through the Avahi daemon for as long as a
 * NetworkAnnouncement lives. The constructor stores what to announce, creates the client and
 * starts the poll thread; from then on callbacks drive the work. A running daemon leads to
 * publish, and a name collision goes through rename back to publish. If the start fails, the
 * object stays usable with a notice for the user and no announcement.
 */
#include "TessarinCatalog/Capture/NetworkAnnouncement.h"

#include "TessarinCore/Logging/CoreLogging.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <avahi-common/thread-watch.h>

namespace tessarin {

// The daemon's callbacks run on the threaded poll's own thread, or inside avahi_client_new before
// that thread starts; nothing else touches these fields after construction.
struct NetworkAnnouncement::Avahi {
    QByteArray name;
    QByteArray type;
    quint16 port = 0;
    std::map<QString, QString> text;
    AvahiThreadedPoll* poll = nullptr;
    AvahiClient* client = nullptr;
    AvahiEntryGroup* group = nullptr;

    // The thread stops first, so that no callback runs during the release, and the client goes
    // before the poll it is attached to. Freeing the client also frees its entry group, which is
    // why group has no call of its own.
    ~Avahi() {
        if (poll)
            avahi_threaded_poll_stop(poll);
        if (client)
            avahi_client_free(client);
        if (poll)
            avahi_threaded_poll_free(poll);
    }

    // Takes the client as a parameter because the first call can come from inside
    // avahi_client_new, before the client field is set.
    void publish(AvahiClient* c) {
        if (!group)
            group = avahi_entry_group_new(c, &Avahi::groupChanged, this);
        if (!group) {
            qCWarning(logCapture) << "The network announcement could not be made:"
                                  << avahi_strerror(avahi_client_errno(c));
            return;
        }
        // A group with entries is already registered, so a repeated running state adds nothing.
        // After a reset the group is empty and passes.
        if (!avahi_entry_group_is_empty(group))
            return;
        AvahiStringList* record = nullptr;
        // Each call returns the new head of the list, and the strings are copied, so the
        // temporaries may end here.
        for (const auto& [key, value] : text)
            record = avahi_string_list_add_pair(record, key.toUtf8().constData(), value.toUtf8().constData());
        const int added = avahi_entry_group_add_service_strlst(
            group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0), name.constData(),
            type.constData(), nullptr, nullptr, port, record);
        avahi_string_list_free(record);
        // A clash with a service on this computer is reported here at once; one with another
        // computer arrives later in groupChanged. Both end in rename.
        if (added == AVAHI_ERR_COLLISION)
            return rename();
        if (added < 0 || avahi_entry_group_commit(group) < 0)
            qCWarning(logCapture) << "The network announcement could not be made:" << avahi_strerror(added);
    }

    // Avahi derives the next name, so "TESSARIN on desk" becomes "TESSARIN on desk #2". The reset
    // must come before publish, which returns early on a group that still has entries.
    void rename() {
        char* other = avahi_alternative_service_name(name.constData());
        name = other;
        avahi_free(other);
        avahi_entry_group_reset(group);
        publish(avahi_entry_group_get_client(group));
    }

    static void groupChanged(AvahiEntryGroup* group, AvahiEntryGroupState state, void* data) {
        auto* self = static_cast<Avahi*>(data);
        // This callback can run before avahi_entry_group_new has returned, so the group is stored
        // here for rename to use.
        self->group = group;
        if (state == AVAHI_ENTRY_GROUP_COLLISION)
            self->rename();
        else if (state == AVAHI_ENTRY_GROUP_FAILURE)
            qCWarning(logCapture) << "The network announcement failed.";
    }

    // A collision here concerns the host name. The entries are withdrawn, and the next running
    // state finds the group empty and publishes again.
    static void clientChanged(AvahiClient* client, AvahiClientState state, void* data) {
        auto* self = static_cast<Avahi*>(data);
        if (state == AVAHI_CLIENT_S_RUNNING)
            self->publish(client);
        else if (state == AVAHI_CLIENT_S_COLLISION && self->group)
            avahi_entry_group_reset(self->group);
    }
};

NetworkAnnouncement::NetworkAnnouncement(QString name, QString type, quint16 port,
                                         std::map<QString, QString> text)
    : avahi_(std::make_unique<Avahi>()) {
    avahi_->name = name.toUtf8();
    avahi_->type = type.toUtf8();
    avahi_->port = port;
    avahi_->text = std::move(text);
    avahi_->poll = avahi_threaded_poll_new();
    int error = 0;
    if (avahi_->poll)
        avahi_->client = avahi_client_new(avahi_threaded_poll_get(avahi_->poll), AvahiClientFlags(0),
                                          &Avahi::clientChanged, avahi_.get(), &error);
    // Without a poll the client stays null as well, so the first test covers both failures.
    if (!avahi_->client || avahi_threaded_poll_start(avahi_->poll) < 0) {
        // The phone then needs the address typed in: say which.
        const QString address = avahi_->text.count("ip") ? avahi_->text.at("ip") : QString();
        notice_ =
            QStringLiteral("The network announcement is off (%1). Phones can still connect by cable")
                .arg(QString::fromUtf8(avahi_strerror(error))) +
            (address.isEmpty()
                 ? QStringLiteral(".")
                 : QStringLiteral(" or at this computer's address, %1 port %2.").arg(address).arg(port));
        // Releases whatever part had been built.
        avahi_.reset();
    }
}

// Defined here because unique_ptr needs the complete Avahi type to delete it.
NetworkAnnouncement::~NetworkAnnouncement() = default;

// A host called "desk.local" gives "TESSARIN on desk".
QString NetworkAnnouncement::serviceName() {
    QString host = QHostInfo::localHostName();
    host.remove(QStringLiteral(".local"));
    return QStringLiteral("TESSARIN on ") + host;
}

// Takes the first fitting address in the order the system lists its interfaces. IPv6 and
// link-local addresses are passed over, and a computer with nothing else yields no value.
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
