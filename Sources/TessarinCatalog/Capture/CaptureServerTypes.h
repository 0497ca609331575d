/*
 * Plain value types that carry the capture service's condition and its news to the application.
 * Config and State are whole snapshots that compare by value, so a receiver can tell a real change
 * from a repeat. The structs in Events each wrap one occurrence, and the Event variant joins them
 * so that a single channel can deliver any of them.
 */
#pragma once

#include "TessarinCatalog/Capture/CaptureCatalog.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureSettings.h"
#include "TessarinCore/Capture/CaptureProtocol/PhoneMessages.h"
#include "TessarinCore/Capture/CaptureProtocol/PlaceActions.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

// What the capture service publishes to the application.
namespace tessarin::Capture {

using Transport = CaptureTransport;

struct Config {
    CaptureFormat format = CaptureFormat::raw;
    CaptureAspect aspect = CaptureAspect::square;
    // Nothing ties this to destinationName, so code that sets one has to set the other.
    std::optional<qint64> folderID;
    QString destinationName = QStringLiteral("Library");
    bool operator==(const Config&) const = default;
};

struct Device {
    QString deviceId;
    QString deviceName;
    std::optional<QString> model;
    // An absent list and an empty one compare unequal, so the two stay distinguishable.
    std::optional<std::vector<CaptureFormat>> formats;
    bool operator==(const Device&) const = default;
};

struct State {
    bool running = false;
    std::optional<quint16> port;
    std::optional<Transport> transport;
    bool cableAttached = false;
    std::optional<QString> code;
    std::optional<Device> device;
    std::optional<Device> awaitingApproval;
    bool reconnected = false;
    int unansweredCodes = 0;
    std::optional<FactsMessage> facts;
    std::optional<QString> error;
    std::optional<QString> lastError;
    // Why the service is not announced on the local network, when it is not.
    std::optional<QString> announcement;
    // Compares member by member, so a change inside a nested device alone makes two states
    // unequal.
    bool operator==(const State&) const = default;
};

namespace Events {
struct StateChanged {
    State state;
};
struct ConfigChanged {
    Config config;
};
struct Preview {
    QByteArray frame;
};
struct Status {
    // A field without a value says nothing about its subject; busy set to false is a statement,
    // busy left empty is not.
    std::optional<QString> text;
    std::optional<bool> busy;
    std::optional<qint64> queued;
};
struct Received {
    QString filename;
    QString path;
    bool queued = false;
    qint64 bytes = 0;
    qint64 tookMs = 0;
    Transport transport = Transport::network;
};
struct Imported {
    QString filename;
    bool ok = false;
    // The type does not bind the reason or the objectID to ok, so test each before reading it.
    std::optional<QString> reason;
    std::optional<qint64> objectID;
};
struct Annotated {
    qint64 objectID = 0;
};
struct PlaceAction {
    PlaceActionMessage message;
    std::vector<qint64> conflicts;
    // The paired phone that asked.
    QString deviceId;
};
} // namespace Events

using Event = std::variant<Events::StateChanged, Events::ConfigChanged, Events::Preview, Events::Status,
                           Events::Received, Events::Imported, Events::Annotated, Events::PlaceAction>;

} // namespace tessarin::Capture
