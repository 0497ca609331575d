#pragma once

#include <QJsonArray>
#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

// An object's colours as the older catalogue kept them in one JSON text: the bulk colours and the
// tinge, each colour with its share of the picture.
struct ObjectColors {
    struct Entry {
        int r = 0;
        int g = 0;
        int b = 0;
        double share = 0;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> bulk;
    std::vector<Entry> tinge;
    bool operator==(const ObjectColors&) const = default;

    // Absent when the text is not the colours object or any colour or share is malformed.
    static std::optional<ObjectColors> fromJson(const QString& json);
    // Pairs colour texts ("#RRGGBB" or "RRGGBB") with shares from 0 to 1; absent on any misfit.
    static std::optional<std::vector<Entry>> entries(const QJsonArray& colors, const QJsonArray& shares);
};

} // namespace tessarin
