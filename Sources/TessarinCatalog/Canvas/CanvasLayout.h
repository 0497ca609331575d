#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

// One object placed on a canvas.
struct CanvasItem {
    qint64 objectId = 0;
    double x = 0;
    double y = 0;
    std::optional<double> r;
    std::optional<QString> title;
    std::optional<QString> note;
    bool operator==(const CanvasItem&) const = default;
};

// The stored arrangement of one canvas, kept as JSON in `boards.layout_json`. Notes and the
// background picture are carried as their JSON.
struct CanvasLayout {
    std::vector<CanvasItem> items;
    std::optional<QJsonArray> annotations;
    std::optional<QJsonObject> background;
    bool operator==(const CanvasLayout&) const = default;

    // Compact JSON; absent members are left out, so an empty layout is {"items":[]}.
    QByteArray toJson() const;
};

} // namespace tessarin
