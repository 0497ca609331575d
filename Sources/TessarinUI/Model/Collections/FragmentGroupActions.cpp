/*
 * Applies the changes of one fragment group to the catalogue and tells the rest of the model about
 * them. The open group is looked up in the sort grid as it was last read, so nothing here keeps
 * state of its own. Setting the display, the leading piece or the name goes through
 * changeOpenGroup, which writes, turns an exception into the failure line, and otherwise announces
 * the change. Taking a piece out and making a collection follow the same order, write first and
 * announce after, so a refused write announces nothing.
 */
#include "TessarinUI/Model/Collections/FragmentGroupActions.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"

#include <functional>

namespace tessarin::FragmentGroupActions {

namespace {

std::vector<qint64> memberIds(const FragmentGroup& group) {
    std::vector<qint64> ids;
    for (const FragmentMember& member : group.members)
        ids.push_back(member.id);
    return ids;
}

// Runs one catalogue change of the open group; the grid is read again when it took.
void changeOpenGroup(AppModel& model, const QString& failure,
                     const std::function<void(const Catalog&, qint64)>& change) {
    // The id is copied before the write, so the change keeps to the group that was open at the
    // call. Without an open group neither a write nor a message follows.
    const std::optional<qint64> groupId = model.part<SortModel>().grid().openGroupID;
    if (!groupId)
        return;
    try {
        change(model.library().catalog(), *groupId);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure(failure + ": " + QString::fromUtf8(error.what()));
        return;
    }
    const std::optional<FragmentGroup> group = openGroup(model);
    // A group the grid no longer holds gives an empty id list, and the grouping change is
    // announced all the same.
    model.part<CatalogChanges>().announce(
        {group ? memberIds(*group) : std::vector<qint64>{}, Change::grouping});
}

} // namespace

std::optional<FragmentGroup> openGroup(const AppModel& model) {
    const SortGridState& grid = model.part<SortModel>().grid();
    if (!grid.openGroupID)
        return std::nullopt;
    const auto found = grid.groups.find(*grid.openGroupID);
    if (found == grid.groups.end())
        return std::nullopt;
    return found->second;
}

void showGroup(AppModel& model, qint64 groupId) {
    SortModel& sort = model.part<SortModel>();
    if (sort.grid().groups.count(groupId))
        sort.setOpenGroupID(groupId);
}

void setGroupDisplay(AppModel& model, GroupDisplay display) {
    changeOpenGroup(model, QStringLiteral("The group was not changed"),
                    [display](const Catalog& catalog, qint64 group) {
                        tessarin::setGroupDisplay(catalog, group, display);
                    });
}

void setGroupLead(AppModel& model, qint64 objectId) {
    changeOpenGroup(
        model, QStringLiteral("The leading piece was not changed"),
        [objectId](const Catalog& catalog, qint64 group) { setGroupPrimary(catalog, group, objectId); });
}

void setGroupName(AppModel& model, const QString& name) {
    changeOpenGroup(
        model, QStringLiteral("The group was not renamed"),
        [&name](const Catalog& catalog, qint64 group) { tessarin::setGroupName(catalog, group, name); });
}

void removeFromGroup(AppModel& model, qint64 objectId) {
    try {
        // Needs no open group: the object id alone names what is unlinked.
        unlinkFragment(model.library().catalog(), objectId);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("The piece was not taken out: " +
                                             QString::fromUtf8(error.what()));
        return;
    }
    model.part<CatalogChanges>().announce({{objectId}, Change::grouping});
}

void collectionFromGroup(AppModel& model) {
    // A copy, so the title and members stay usable after the sheet is closed and the query
    // replaced further down.
    const std::optional<FragmentGroup> group = openGroup(model);
    if (!group)
        return;
    qint64 folder = 0;
    try {
        folder = model.library().newCollection(group->title(), std::nullopt);
        addToFolder(model.library().catalog(), folder, memberIds(*group));
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("No collection was made: " + QString::fromUtf8(error.what()));
        return;
    }
    SortModel& sort = model.part<SortModel>();
    sort.setOpenGroupID(std::nullopt);
    // The rest of the query is carried over; the folder alone is replaced.
    CardQuery query = sort.grid().query;
    query.folderID = folder;
    sort.setQuery(query);
    model.part<CatalogChanges>().announce({memberIds(*group), Change::membership});
}

} // namespace tessarin::FragmentGroupActions
