#pragma once

#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

namespace tessarin {

// One phone move whose objects were moved here meanwhile, so the phone's move left them alone.
struct PlaceConflict {
    QUuid id = QUuid::createUuid();
    std::vector<qint64> objects;
    qint64 toPlace = 0;
    std::optional<QString> by;
    QString date;

    bool operator==(const PlaceConflict&) const = default;
};

} // namespace tessarin
