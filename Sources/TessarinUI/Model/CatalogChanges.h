#pragma once

#include "TessarinUI/Model/ModelPart.h"

#include <QFlags>
#include <vector>

namespace tessarin {

// What one catalogue write changed about the objects it names.
enum class Change {
    record = 0x1,         // record values, colours
    name = 0x2,           // the object's name
    rating = 0x4,         // culling
    flag = 0x8,           // culling
    colorLabel = 0x10,    // culling
    measure = 0x20,       // box, dimensions
    pictures = 0x40,      // previews and display pictures
    grouping = 0x80,      // angle views and fragment groups
    membership = 0x100,   // collections and their members
    presence = 0x200,     // moved to the trash or back
    availability = 0x400, // originals went offline or came back
};
Q_DECLARE_FLAGS(Changes, Change)
Q_DECLARE_OPERATORS_FOR_FLAGS(Changes)

// The objects one write touched and what it changed about them.
struct ChangeSet {
    std::vector<qint64> ids;
    Changes what;
};

// Where the model's catalogue writes announce their change sets, so that each part refreshes only
// what they touched. Delivered at once, before the writer goes on.
class CatalogChanges : public ModelPart {
    Q_OBJECT
public:
    explicit CatalogChanges(AppModel& model) : ModelPart(model) {}
    void announce(const ChangeSet& changes) { emit written(changes); }

signals:
    void written(const tessarin::ChangeSet& changes);
};

} // namespace tessarin
