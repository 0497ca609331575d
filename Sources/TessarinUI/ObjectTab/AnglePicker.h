#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QPainterPath>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QSvgRenderer;

namespace tessarin {

class Segmented;

// Which side a picture shows, picked on a plan of the object: the six faces around a sphere, or the
// four corner angles on a square seen from above. Sides other pictures of the group already have
// carry a dashed ring.
class AnglePicker : public QWidget {
public:
    // One clickable spot of a plan, in the plan's drawing units.
    struct Hotspot {
        QString angle; // empty for the spot that switches to the corner plan
        QString label;
        double x, y, w, h;
        bool toDiagonals = false;
    };
    static const std::vector<Hotspot>& sides();
    static const std::vector<Hotspot>& diagonalSpots();
    static constexpr double planWidth = 260;

    AnglePicker(std::optional<QString> value, std::map<QString, QString> taken,
                std::function<void(QString)> onPick, bool diagonals, const ViewEnv& env,
                QWidget* parent = nullptr);

    bool diagonals() const { return diagonals_; }
    void setDiagonals(bool on);
    // The picture's side and the sides others have, as the catalogue now holds them. The plan the
    // user chose stays.
    void setValues(std::optional<QString> value, std::map<QString, QString> taken);
    const std::optional<QString>& value() const { return value_; }
    // The plan's drawing width and the height of the plan box in points.
    double drawingWidth() const { return diagonals_ ? 841 : 820; }
    double planHeight() const { return 841 * planWidth / drawingWidth(); }
    // The spot's frame in the plan box.
    QRectF spotRect(const Hotspot& spot) const;
    // The spot's outline in the plan box: what is drawn and what the pointer hits.
    QPainterPath spotShape(const Hotspot& spot) const;
    QString spotTooltip(const Hotspot& spot) const;
    // Clicks the spot as the pointer would.
    void click(const Hotspot& spot);
    // The named drawing of the interface's resources; none when it is missing or unreadable.
    static std::unique_ptr<QSvgRenderer> drawing(const QString& name);
    const std::vector<Hotspot>& spots() const { return diagonals_ ? diagonalSpots() : sides(); }

private:
    class Plan;
    std::optional<QString> value_;
    std::map<QString, QString> taken_;
    std::function<void(QString)> onPick_;
    bool diagonals_;
    ViewEnv env_;
    Segmented* switch_;
    Plan* plan_;
};

} // namespace tessarin
