#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class AppModel;
struct RegenerateCounts;

// What the card menu and the Object menu do to the selection. Each reports through the model's
// notice and failure lines and leaves an undo step where the change can be taken back.
namespace CardMenu {

// Writes one record field on many objects (a blank value clears it), as one undo step.
void setMetadata(AppModel& model, const QString& key, const QString& value, const std::vector<qint64>& ids);
// Takes the selection out of the collection the grid shows; nothing when it shows no collection.
void removeSelectionFromCollection(AppModel& model);
// Marks (or unmarks) every selected object as a fragment, stopping at the first failure.
void setSelectionFragment(AppModel& model, bool on);
// Marks the selection as fragments unless every selected card already is one; then unmarks them.
void toggleSelectionFragments(AppModel& model);
// Makes the object the leading piece of its fragment group; with several selected, joins them first.
void markHeroFragment(AppModel& model, qint64 id);
// Shows the original in the file manager, or says where it should have been.
void revealOriginal(AppModel& model, qint64 id);
// Asks for the moved original and points the object at it when it is the same file.
void relinkOriginal(AppModel& model, qint64 id);
// The same with the file chosen: its display pictures are made again, and the notice names the file.
void relinkOriginalTo(AppModel& model, qint64 id, const QString& chosen);
// What a rebuild of previews tells: how many were rebuilt, skipped for an offline original, failed.
QString rebuiltNotice(const RegenerateCounts& counts);
// Links two or more selected objects as the pieces of one group and opens the group.
void linkSelectionAsFragments(AppModel& model);
// Fills the blank fields of the selection with the template's values, as one undo step.
void applyTemplate(AppModel& model, qint64 presetId);
// Copies every selected object; objects that fail are skipped and named.
void duplicateSelection(AppModel& model);
// Makes the previews of the selection again, in the background.
void regenerateSelection(AppModel& model);
// Makes the view the main picture of its object's angles.
void chooseHero(AppModel& model, qint64 viewId);
// Links the objects to the reference card, or with none unlinks them.
void chooseReferenceCard(AppModel& model, std::optional<qint64> card, const std::vector<qint64>& ids);

} // namespace CardMenu
} // namespace tessarin
