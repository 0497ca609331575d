/*
 * Holds the tree of storage places and their object counts for the sidebar, and carries out the
 * edits made there. An edit writes to the catalog first; if that throws, the failure becomes a
 * notice and the edit stops. After a successful write the affected objects are announced where
 * their location changed, the grid is read again where it may show them, and reload refreshes tree
 * and counts. Changes to the tree itself also schedule a push through the place sharing model. A
 * phone's move that met a local one waits here as a conflict until it is accepted or cleared.
 */
#include "TessarinUI/Model/Sidebar/PlacesModel.h"

#include "TessarinCatalog/CollectionManagement/DayDates.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Places/PlaceEdits.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Places/PlaceSharingModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"

#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace tessarin {

namespace {

// The user's full name from the account database, else the login name.
QString moverName() {
    if (const passwd* entry = getpwuid(getuid())) {
        // The field can hold several comma-separated parts, of which the first is the name: "Full
        // Name,Room 1" gives "Full Name". An empty name falls through to the login name.
        const QString gecos =
            QString::fromLocal8Bit(entry->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
        if (!gecos.isEmpty())
            return gecos;
        return QString::fromLocal8Bit(entry->pw_name);
    }
    return qEnvironmentVariable("USER");
}

} // namespace

PlacesModel::PlacesModel(AppModel& model) : ModelPart(model) {}

void PlacesModel::subscribe() {
    // Objects moving in or out of the store change the counts.
    connect(&model_.part<CatalogChanges>(), &CatalogChanges::written, this, [this](const ChangeSet& changes) {
        // The change kinds are bits, so one write may carry several; either of these two is enough
        // for a new read.
        if (changes.what & (Change::record | Change::presence))
            reload();
    });
    // Every grid read reads the places too: a store-map sync or a phone's move changes the counts
    // without announcing it here.
    connect(&model_.part<SortModel>(), &SortModel::gridApplied, this, [this] { reload(); });
}

void PlacesModel::start() {
    reload();
}

// One pass is enough because the places come in tree order, parents before children. With 2 under
// 1 and 3 under 2, folding 1 hides 2 through collapsed_ and 3 through hidden, although 2 itself is
// not folded.
std::vector<Place> PlacesModel::visiblePlaces() const {
    std::vector<Place> shown;
    std::set<qint64> hidden;
    for (const Place& place : places_) {
        if (place.parentID && (hidden.count(*place.parentID) || collapsed_.count(*place.parentID))) {
            hidden.insert(place.id);
            continue;
        }
        shown.push_back(place);
    }
    return shown;
}

bool PlacesModel::placeHasChildren(qint64 placeId) const {
    // A place at the top has no parent, and an empty optional equals no id, so it never counts as
    // a child.
    return std::any_of(places_.begin(), places_.end(),
                       [placeId](const Place& place) { return place.parentID == placeId; });
}

void PlacesModel::reload() {
    try {
        const Catalog& catalog = model_.library().catalog();
        // Comes before the tree is read and inside the same try: if it throws, the tree and counts
        // shown so far both stay.
        adoptLocationPaths(catalog);
        // The tree is shown as soon as it is read: when only the counts fail, the new tree stands with
        // the old counts.
        store(&PlacesModel::changed, Field::places, places_, tessarin::places(catalog));
        // A library with places keeps a physical archive: only then does the capture service show
        // the places to the phone and carry out the phone's moves.
        model_.library().setKeepsPhysicalArchive(!places_.empty());
        store(&PlacesModel::changed, Field::placeCounts, counts_, tessarin::placeCounts(catalog));
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure("The physical archive could not be read: " +
                                              QString::fromUtf8(error.what()));
    }
}

// Erasing tells whether the place was folded: nothing erased means it was open, so it is added.
// The work is done on a copy because store needs the old and the new value side by side.
void PlacesModel::togglePlaceCollapsed(qint64 placeId) {
    std::set<qint64> collapsed = collapsed_;
    if (!collapsed.erase(placeId))
        collapsed.insert(placeId);
    store(&PlacesModel::changed, Field::collapsedPlaces, collapsed_, std::move(collapsed));
}

void PlacesModel::addPlace(const QString& named, std::optional<qint64> under) {
    try {
        const qint64 id = tessarin::addPlace(model_.library().catalog(), named, under);
        // The toggle would fold a parent that is open, hence the check before it.
        if (under && collapsed_.count(*under))
            togglePlaceCollapsed(*under);
        // The tree must hold the new place before it is opened below.
        reload();
        model_.part<PlaceSharingModel>().schedulePlacePush();
        openPlace(model_, id);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure("No place was made: " + QString::fromUtf8(error.what()));
    }
}

void PlacesModel::renamePlace(qint64 placeId, const QString& to) {
    try {
        tessarin::renamePlace(model_.library().catalog(), placeId, to);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure("Not renamed: " + QString::fromUtf8(error.what()));
        return;
    }
    // The objects' location values follow the place names, so those in this place and below it
    // count as changed though no object was moved. A failure while collecting them is reported
    // there and does not stop the reloads that follow.
    announceHeldObjects({placeId});
    model_.part<SortModel>().reload();
    reload();
    model_.part<PlaceSharingModel>().schedulePlacePush();
}

void PlacesModel::announceHeldObjects(const std::set<qint64>& placeIds) {
    std::vector<qint64> held;
    try {
        held = objectsBelow(model_.library().catalog(), placeIds);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure("The physical archive could not be read: " +
                                              QString::fromUtf8(error.what()));
        return;
    }
    // Nothing is announced for places without objects, which spares the listeners an empty change.
    if (!held.empty())
        model_.part<CatalogChanges>().announce({std::move(held), Change::record});
}

void PlacesModel::removePlace(qint64 placeId) {
    try {
        tessarin::removePlace(model_.library().catalog(), placeId);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure(QString::fromUtf8(error.what()));
        return;
    }
    // If the grid still shows the place that was just removed, it goes to all objects, since its
    // query would name a place that is gone.
    if (model_.part<SortModel>().grid().query.placeID == placeId)
        openFolder(model_, std::nullopt);
    reload();
    model_.part<PlaceSharingModel>().schedulePlacePush();
}

// The prefix tells a dragged place from dragged objects, so it is tested first:
// "tessarin-place:12" moves place 12, while a prefix followed by no number is dropped silently.
void PlacesModel::dropOnPlace(const QString& text, std::optional<qint64> place) {
    if (text.startsWith(placeDragPrefix)) {
        bool isNumber = false;
        const qint64 dragged = text.mid(placeDragPrefix.size()).toLongLong(&isNumber);
        if (!isNumber)
            return;
        try {
            // Without a target the dragged place goes to the top of the tree.
            movePlace(model_.library().catalog(), dragged, place);
        } catch (const std::exception& error) {
            model_.part<NoticeModel>().setFailure(QString::fromUtf8(error.what()));
            return;
        }
        announceHeldObjects({dragged});
        model_.part<SortModel>().reload();
        reload();
        model_.part<PlaceSharingModel>().schedulePlacePush();
        return;
    }
    // Objects, unlike places, cannot lie at the top, so a drop there does nothing.
    if (!place)
        return;
    const std::vector<qint64> ids = draggedObjects(text);
    if (!ids.empty())
        moveObjects(ids, *place);
}

void PlacesModel::moveObjects(const std::vector<qint64>& ids, qint64 placeId) {
    PlaceMoveResult result;
    try {
        result = tessarin::moveObjects(model_.library().catalog(), ids, placeId, moverName(), std::nullopt,
                                       DayDates::today(), std::nullopt);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure("Not moved: " + QString::fromUtf8(error.what()));
        return;
    }
    // The result lists the objects that really moved, which may be fewer than were asked for; only
    // those are announced and counted in the notice.
    if (!result.moved.empty())
        model_.part<CatalogChanges>().announce({result.moved, Change::record});
    // Grid and tree are read again even when nothing moved; only the notice depends on a move.
    model_.part<SortModel>().reload();
    reload();
    if (result.moved.empty())
        return;
    // Looked up after the reload, so the notice uses the current name. The fallback serves a place
    // that is not in the tree as last read.
    QString name = QStringLiteral("the place");
    for (const Place& each : places_)
        if (each.id == placeId)
            name = each.name;
    const auto count = qint64(result.moved.size());
    // The word and the name go into one arg call, so a place name that contains "%2" is not filled
    // in a second time. One object gives "1 object moved to" and the name.
    model_.part<NoticeModel>().setNotice(
        QStringLiteral("%1 %2 moved to %3.").arg(count).arg(count == 1 ? "object" : "objects", name));
}

void PlacesModel::setPlaceConflict(std::optional<PlaceConflict> conflict) {
    store(&PlacesModel::changed, Field::placeConflict, conflict_, std::move(conflict));
}

// For one object, no sender name and a place called Shelf it reads: "The phone moved 1 object to
// Shelf, but it was moved here since the phone looked. Which move stands?"
QString PlacesModel::placeConflictQuestion() const {
    if (!conflict_)
        return QString();
    QString place = QStringLiteral("another place");
    for (const Place& each : places_)
        if (each.id == conflict_->toPlace) {
            place = each.name;
            break;
        }
    const std::size_t count = conflict_->objects.size();
    // Joined rather than filled in: the phone's name and the place's may hold "%1" themselves.
    return conflict_->by.value_or(QStringLiteral("The phone")) + QStringLiteral(" moved ") +
           QString::number(count) +
           (count == 1 ? QStringLiteral(" object to ") : QStringLiteral(" objects to ")) + place +
           QStringLiteral(", but ") + (count == 1 ? QStringLiteral("it was") : QStringLiteral("they were")) +
           QStringLiteral(" moved here since the phone looked. Which move stands?");
}

void PlacesModel::acceptPhoneMove(const PlaceConflict& conflict) {
    setPlaceConflict(std::nullopt);
    // The entry keeps the day the phone gave for the move; text that is not a valid day is
    // replaced by today.
    const QString day = DayDates::isDay(conflict.date) ? conflict.date : DayDates::today();
    PlaceMoveResult result;
    try {
        // The move is recorded under the name sent with the phone's move, if there is one, and not
        // under this computer's user as in moveObjects above.
        result = tessarin::moveObjects(model_.library().catalog(), conflict.objects, conflict.toPlace,
                                       conflict.by, std::nullopt, day, std::nullopt);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure(QStringLiteral("Not moved: ") +
                                              QString::fromUtf8(error.what()));
        return;
    }
    if (!result.moved.empty())
        model_.part<CatalogChanges>().announce({result.moved, Change::record});
    model_.part<SortModel>().reload();
    reload();
}

} // namespace tessarin
