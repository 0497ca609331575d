#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tessarin {

// The watched folder as the user set it: whether watching is on, which folder and which collection
// receives what arrives. Stored as JSON under the user-defaults key "tessarin.watch".
struct WatchSettings {
    bool enabled = false;
    std::optional<QString> path;
    std::optional<qint64> targetFolderID;

    bool operator==(const WatchSettings&) const = default;

    QByteArray toJson() const;
    // None unless the data is an object with a Boolean "enabled"; "path" and "targetFolderID" may be
    // absent or null, other keys are ignored.
    static std::optional<WatchSettings> fromJson(const QByteArray& data);
};

} // namespace tessarin
