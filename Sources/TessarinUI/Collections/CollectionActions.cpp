#include "TessarinUI/Collections/CollectionActions.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/ModelState.h"
#include "TessarinUI/Model/UndoStep.h"
#include "TessarinUI/Window/WindowState.h"

#include <QStringList>
#include <map>

namespace tessarin {

namespace {

const QString objectsPrefix = QStringLiteral("tessarin-objects:");

void showInSort(AppModel& model, const std::function<void(CardQuery&)>& choose) {
    if (model.grid().step == Step::canvases)
        model.setStep(Step::sort);
    WindowState::of(model).setGalleryOpen(false);
    CardQuery query = model.grid().query;
    query.folderID.reset();
    query.placeID.reset();
    query.recentHours.reset();
    query.referenceCards = false;
    choose(query);
    model.setQuery(query);
}

} // namespace

std::vector<TreeRow> folderTree(AppModel& model) {
    const auto& folders = model.grid().folders;
    std::map<std::optional<qint64>, std::vector<const FolderSummary*>> children;
    for (const FolderSummary& folder : folders)
        children[folder.parentID].push_back(&folder);
    const auto& collapsed = WindowState::of(model).collapsedFolders();
    std::vector<TreeRow> rows;
    std::function<void(std::optional<qint64>, int)> walk = [&](std::optional<qint64> parent, int depth) {
        const auto found = children.find(parent);
        if (found == children.end())
            return;
        for (const FolderSummary* folder : found->second) {
            const bool hasChildren = children.count(folder->id) > 0;
            rows.push_back({*folder, depth, hasChildren});
            if (hasChildren && !collapsed.count(folder->id))
                walk(folder->id, depth + 1);
        }
    };
    walk(std::nullopt, 0);
    return rows;
}

bool hasSubCollections(const AppModel& model, qint64 folderId) {
    const auto& folders = model.grid().folders;
    return std::any_of(folders.begin(), folders.end(),
                       [folderId](const FolderSummary& folder) { return folder.parentID == folderId; });
}

void openFolder(AppModel& model, std::optional<qint64> folderId) {
    showInSort(model, [folderId](CardQuery& query) { query.folderID = folderId; });
}

void openRecent(AppModel& model) {
    showInSort(model, [](CardQuery& query) { query.recentHours = 24; });
}

void openReferenceCardPhotographs(AppModel& model) {
    showInSort(model, [](CardQuery& query) { query.referenceCards = true; });
}

void openGallery(AppModel& model) {
    if (model.grid().step == Step::canvases)
        model.setStep(Step::sort);
    WindowState::of(model).setGalleryOpen(true);
    CardQuery query = model.grid().query;
    query.folderID.reset();
    query.placeID.reset();
    model.setQuery(query);
}

void createCollection(AppModel& model, const QString& named) {
    try {
        const qint64 id = createFolder(model.library().catalog(), named, std::nullopt);
        const auto members = selectionInGridOrder(model);
        if (!members.empty())
            addToFolder(model.library().catalog(), id, members);
        openFolder(model, id);
        model.reload();
    } catch (const std::exception& error) {
        model.setFailure("No collection was made: " + QString::fromUtf8(error.what()));
    }
}

void createSubCollection(AppModel& model, const QString& named, qint64 parent) {
    try {
        createFolder(model.library().catalog(), named, parent);
        if (WindowState::of(model).collapsedFolders().count(parent))
            WindowState::of(model).toggleCollapsed(parent);
        model.reload();
    } catch (const std::exception& error) {
        model.setFailure("No collection was made: " + QString::fromUtf8(error.what()));
    }
}

void renameCollection(AppModel& model, qint64 folderId, const QString& to) {
    try {
        renameFolder(model.library().catalog(), folderId, to);
        model.reload();
    } catch (const std::exception& error) {
        model.setFailure("The collection was not renamed: " + QString::fromUtf8(error.what()));
    }
}

std::vector<qint64> selectionInGridOrder(const AppModel& model) {
    std::vector<qint64> ids;
    const auto& selection = model.grid().selection;
    for (const ObjectCard& card : model.grid().cards)
        if (selection.count(card.id))
            ids.push_back(card.id);
    return ids;
}

void selectEverythingInView(AppModel& model) {
    std::set<qint64> all;
    for (const ObjectCard& card : model.grid().cards)
        all.insert(card.id);
    model.setSelection(std::move(all));
}

std::vector<qint64> draggedObjects(const QString& text) {
    if (!text.startsWith(objectsPrefix))
        return {};
    std::vector<qint64> ids;
    for (const QString& piece : text.mid(objectsPrefix.size()).split(',')) {
        bool ok = false;
        const qint64 id = piece.toLongLong(&ok, 10);
        if (ok)
            ids.push_back(id);
    }
    return ids;
}

void dropOnFolder(AppModel& model, const QString& text, std::optional<qint64> folder) {
    const std::vector<qint64> ids = draggedObjects(text);
    if (!folder || ids.empty())
        return;
    const auto fresh = model.newMembers(ids, *folder);
    try {
        addToFolder(model.library().catalog(), *folder, ids);
    } catch (const std::exception& error) {
        model.setFailure("Not added to the collection: " + QString::fromUtf8(error.what()));
        return;
    }
    if (fresh && !fresh->empty())
        model.remember(UndoStep{UndoStep::CollectionAdded{*folder, *fresh}});
    model.reload();
    QString name = QStringLiteral("the collection");
    for (const FolderSummary& each : model.grid().folders)
        if (each.id == *folder)
            name = each.name;
    const auto count = qsizetype(ids.size());
    model.setNotice("Added " + QString::number(count) + (count == 1 ? " object" : " objects") + " to “" +
                    name + "”");
}

} // namespace tessarin
