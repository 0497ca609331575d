#pragma once

#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinUI/Model/ModelPart.h"
#include "TessarinUI/Model/Sidebar/PlaceConflict.h"

#include <QString>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

// The places of the physical store as the sidebar shows them: the tree as last read, which places
// are folded shut (for this run only) and the edits made from the sidebar and the name prompts.
// Failures become the model's failure line.
class PlacesModel : public ModelPart {
    Q_OBJECT
public:
    // The drag text of a place is this and its row id.
    static inline const QString placeDragPrefix = QStringLiteral("tessarin-place:");

    enum class Field { places, placeCounts, collapsedPlaces, placeConflict };
    Q_ENUM(Field)

    explicit PlacesModel(AppModel& model);
    void subscribe() override;
    void start() override;

    const std::vector<Place>& places() const { return places_; }
    // Place id → the live objects kept in it and in every place below it.
    const std::map<qint64, int>& placeCounts() const { return counts_; }
    const std::set<qint64>& collapsedPlaces() const { return collapsed_; }
    // The places in tree order without those under a folded place.
    std::vector<Place> visiblePlaces() const;
    bool placeHasChildren(qint64 placeId) const;

    void reload();
    void togglePlaceCollapsed(qint64 placeId);
    // Makes a place (at the top without a parent), unfolds its parent and opens the new place.
    void addPlace(const QString& named, std::optional<qint64> under);
    void renamePlace(qint64 placeId, const QString& to);
    // Removes an empty place; Sort shows all objects when it showed that place.
    void removePlace(qint64 placeId);
    // A dragged place ("tessarin-place:<id>") moves under the drop's place (none: to the top);
    // dragged objects move into the drop's place. Anything else is ignored.
    void dropOnPlace(const QString& text, std::optional<qint64> place);
    // Moves the objects into the place as one location entry by this computer's user, dated today.
    void moveObjects(const std::vector<qint64>& ids, qint64 placeId);
    // Tells the open views that the objects in the places or under them have new location values.
    void announceHeldObjects(const std::set<qint64>& placeIds);

    // A phone's move that met objects moved here meanwhile, waiting for the user's answer.
    const std::optional<PlaceConflict>& placeConflict() const { return conflict_; }
    void setPlaceConflict(std::optional<PlaceConflict> conflict);
    // The question for the waiting conflict; empty when none waits.
    QString placeConflictQuestion() const;
    // Gives the phone's move the last word: the conflicting objects move to its place.
    void acceptPhoneMove(const PlaceConflict& conflict);

signals:
    void changed(tessarin::PlacesModel::Field field);

private:
    std::vector<Place> places_;
    std::map<qint64, int> counts_;
    std::set<qint64> collapsed_;
    std::optional<PlaceConflict> conflict_;
};

} // namespace tessarin
