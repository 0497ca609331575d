#pragma once

#include "TessarinCatalog/Objects/FragmentGroups.h"

#include <optional>

namespace tessarin {

class AppModel;

// What the fragment-group sheet and the sort grid do to a group of pieces of one broken object.
// Each change reads the grid again and reports a failure through the model's failure line; none of
// them leaves an undo step.
namespace FragmentGroupActions {

// The group whose sheet is open, as the last grid read holds it; none when it is gone.
std::optional<FragmentGroup> openGroup(const AppModel& model);
// Opens the sheet of a group the grid holds; an unknown group opens nothing.
void showGroup(AppModel& model, qint64 groupId);
// The three changes of the open group; nothing without one.
void setGroupDisplay(AppModel& model, GroupDisplay display);
void setGroupLead(AppModel& model, qint64 objectId);
// A blank name clears it, so the group takes its leading piece's file name again.
void setGroupName(AppModel& model, const QString& name);
// Takes the object out of whatever group holds it; a group left with one piece is dissolved.
void removeFromGroup(AppModel& model, qint64 objectId);
// A new top-level collection named after the open group, holding its pieces; the sheet closes and
// Sort shows the collection.
void collectionFromGroup(AppModel& model);

} // namespace FragmentGroupActions
} // namespace tessarin
