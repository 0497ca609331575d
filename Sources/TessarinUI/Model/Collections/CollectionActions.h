#pragma once

#include "TessarinCatalog/Objects/Collections.h"

#include <QString>
#include <optional>
#include <vector>

class QWidget;

namespace tessarin {

class AppModel;

// One row of the sidebar's collection tree.
struct TreeRow {
    FolderSummary folder;
    int depth = 0;
    bool hasChildren = false;
    bool operator==(const TreeRow&) const = default;
};

// The collections depth first from the top level, children by name, without the rows under a
// folded collection.
std::vector<TreeRow> folderTree(AppModel& model);
bool hasSubCollections(const AppModel& model, qint64 folderId);

// The Sort step shows one collection (none: the whole library) with no place, recent window or
// reference-card choice.
void openFolder(AppModel& model, std::optional<qint64> folderId);
// The Sort step shows the objects kept in one place of the physical store.
void openPlace(AppModel& model, qint64 placeId);
void openRecent(AppModel& model);
void openReferenceCardPhotographs(AppModel& model);
void openGallery(AppModel& model);

// Failures become the model's failure line.
void createCollection(AppModel& model, const QString& named);
void createSubCollection(AppModel& model, const QString& named, qint64 parent);
void renameCollection(AppModel& model, qint64 folderId, const QString& to);

// Moves the collection under `to` (none: the top level), as one undo step; nothing when it is
// there already or would go into itself.
void moveCollection(AppModel& model, qint64 folderId, std::optional<qint64> to);
// The collection with its sub-collections; their objects stay. Sort leaves it when it showed it.
void deleteCollection(AppModel& model, qint64 folderId);
// Asks, window-modal over `over`, whether the collection goes, then deletes it.
void confirmDeleteCollection(AppModel& model, qint64 folderId, const QString& name, QWidget* over);

std::vector<qint64> selectionInGridOrder(const AppModel& model);
void selectEverythingInView(AppModel& model);

// The ids of a "tessarin-objects:" drag text in its order; pieces that are no number are skipped,
// and any other text gives none.
std::vector<qint64> draggedObjects(const QString& text);

// The drag text of a collection: "tessarin-folder:" and its id.
QString folderDragText(qint64 folderId);

// What a text dropped on a collection row does: a dragged collection moves under `folder`, dragged
// objects join it, each as one undo step; any other text does nothing.
void dropOnFolder(AppModel& model, const QString& text, std::optional<qint64> folder);

} // namespace tessarin
