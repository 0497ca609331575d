#pragma once

#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinUI/Model/ModelPart.h"

#include <QString>
#include <optional>

namespace tessarin {

// Whether the Sort step shows the objects map in place of the grid, and for which collection. The map
// closes when the grid turns to another collection, place or order; a change of its search or
// filters leaves it open.
class MapState : public ModelPart {
    Q_OBJECT
public:
    enum class Field { mapOpen, mapFolder };
    Q_ENUM(Field)

    struct Folder {
        qint64 id = 0;
        QString name;
        bool operator==(const Folder&) const = default;
    };

    explicit MapState(AppModel& model) : ModelPart(model) {}
    void subscribe() override;

    bool mapOpen() const { return mapOpen_; }
    void setMapOpen(bool open);
    const std::optional<Folder>& mapFolder() const { return mapFolder_; }
    void setMapFolder(std::optional<Folder> folder);
    // Shows the map of a collection, or of the whole library, in the Sort step.
    void openMap(std::optional<Folder> folder);
    // Closes the map, points the Sort grid at the map's collection, then selects the object there
    // and scrolls to its row (its fragment group's tile when it is inside one), clearing the filters
    // that hide it.
    void showInSort(qint64 objectId);
    // The Sort grid's search and filters over the map's collection, in the default order.
    CardQuery mapQuery() const;

signals:
    void changed(tessarin::MapState::Field field);

private:
    void queryChanged();
    void land(qint64 objectId, bool mayClearFilters);

    bool mapOpen_ = false;
    CardQuery unfiltered_; // the grid's query without its filters, as last seen
    std::optional<Folder> mapFolder_;
};

} // namespace tessarin
