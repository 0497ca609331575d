/*
 * Free functions that act on the catalogue's collections and on the query behind the card grid.
 * The open functions rewrite the grid's CardQuery and hand it back through SortModel, while
 * creating and renaming write to the catalogue first and then announce a membership change.
 * Nothing is kept here between calls: folders, cards, selection and query are read from the
 * model's parts each time. An exception from creating or renaming is caught and ends as a failure
 * notice.
 */
#include "TessarinUI/Collections/CollectionActions.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Sidebar/SidebarModel.h"
#include "TessarinUI/Sort/SortModel.h"
#include "TessarinUI/Window/WindowState.h"

#include <QRegularExpression>
#include <QStringList>
#include <map>

namespace tessarin {

namespace {

const QString objectsPrefix = QStringLiteral("tessarin-objects:");

// Leaves at most one of the collection, place, recent and reference-card filters set: the four are
// cleared before choose sets its own, since one left from the last view would narrow the new one.
// The rest of the query is carried over. Only the canvases step is switched to sort; another step
// stays.
void showInSort(AppModel& model, const std::function<void(CardQuery&)>& choose) {
    if (model.part<WindowState>().step() == Step::canvases)
        model.part<WindowState>().setStep(Step::sort);
    model.part<WindowState>().setGalleryOpen(false);
    CardQuery query = model.part<SortModel>().grid().query;
    query.folderID.reset();
    query.placeID.reset();
    query.recentHours.reset();
    query.referenceCards = false;
    choose(query);
    model.part<SortModel>().setQuery(query);
}

} // namespace

// Flattens the folders into rows, each parent before its children and siblings in the grid's
// order. With A (1), B (2, under 1) and C (3), the rows are A at depth 0, B at depth 1 and C at
// depth 0. With 1 collapsed B drops out, but A keeps hasChildren true. A folder whose parent is
// not in the list is never reached.
std::vector<TreeRow> folderTree(AppModel& model) {
    const auto& folders = model.part<SortModel>().grid().folders;
    // Top-level folders sit under the nullopt key, where the walk starts. The pointers lead into
    // the grid's own list, so they hold only while that list is unchanged; the rows take copies.
    std::map<std::optional<qint64>, std::vector<const FolderSummary*>> children;
    for (const FolderSummary& folder : folders)
        children[folder.parentID].push_back(&folder);
    const auto& collapsed = model.part<SidebarModel>().sidebar().collapsedFolders;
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
    const auto& folders = model.part<SortModel>().grid().folders;
    return std::any_of(folders.begin(), folders.end(),
                       [folderId](const FolderSummary& folder) { return folder.parentID == folderId; });
}

// An empty folderId leaves the grid without a collection filter.
void openFolder(AppModel& model, std::optional<qint64> folderId) {
    showInSort(model, [folderId](CardQuery& query) { query.folderID = folderId; });
}

void openPlace(AppModel& model, qint64 placeId) {
    showInSort(model, [placeId](CardQuery& query) { query.placeID = placeId; });
}

void openRecent(AppModel& model) {
    showInSort(model, [](CardQuery& query) { query.recentHours = 24; });
}

void openReferenceCardPhotographs(AppModel& model) {
    showInSort(model, [](CardQuery& query) { query.referenceCards = true; });
}

void openGallery(AppModel& model) {
    if (model.part<WindowState>().step() == Step::canvases)
        model.part<WindowState>().setStep(Step::sort);
    model.part<WindowState>().setGalleryOpen(true);
    CardQuery query = model.part<SortModel>().grid().query;
    query.folderID.reset();
    query.placeID.reset();
    model.part<SortModel>().setQuery(query);
}

void createCollection(AppModel& model, const QString& named) {
    try {
        const qint64 id = createFolder(model.library().catalog(), named, std::nullopt);
        // Read before openFolder() changes the query, so the members come from the view in which
        // they were selected.
        const auto members = selectionInGridOrder(model);
        if (!members.empty())
            addToFolder(model.library().catalog(), id, members);
        openFolder(model, id);
        model.part<CatalogChanges>().announce({{}, Change::membership});
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("No collection was made: " + QString::fromUtf8(error.what()));
    }
}

void createSubCollection(AppModel& model, const QString& named, qint64 parent) {
    try {
        createFolder(model.library().catalog(), named, parent);
        // The toggle would fold an open parent, so it runs only on a collapsed one; folderTree()
        // would otherwise skip the new row.
        if (model.part<SidebarModel>().sidebar().collapsedFolders.count(parent))
            model.part<SidebarModel>().toggleCollapsed(parent);
        model.part<CatalogChanges>().announce({{}, Change::membership});
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("No collection was made: " + QString::fromUtf8(error.what()));
    }
}

void renameCollection(AppModel& model, qint64 folderId, const QString& to) {
    try {
        renameFolder(model.library().catalog(), folderId, to);
        model.part<CatalogChanges>().announce({{}, Change::membership});
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("The collection was not renamed: " +
                                             QString::fromUtf8(error.what()));
    }
}

// Walks the cards rather than the selection set, which gives the grid's order; a selected id
// without a card in the grid is left out.
std::vector<qint64> selectionInGridOrder(const AppModel& model) {
    std::vector<qint64> ids;
    const auto& selection = model.part<SortModel>().grid().selection;
    for (const ObjectCard& card : model.part<SortModel>().grid().cards)
        if (selection.count(card.id))
            ids.push_back(card.id);
    return ids;
}

void selectEverythingInView(AppModel& model) {
    std::set<qint64> all;
    for (const ObjectCard& card : model.part<SortModel>().grid().cards)
        all.insert(card.id);
    model.part<SortModel>().setSelection(std::move(all));
}

// Reads the ids in their order, duplicates included, and skips bad pieces instead of refusing the
// whole text: "tessarin-objects:12, 7,x,-3" gives 12 and -3.
std::vector<qint64> draggedObjects(const QString& text) {
    if (!text.startsWith(objectsPrefix))
        return {};
    std::vector<qint64> ids;
    // Only plain decimal pieces: Qt's reading would also let surrounding spaces through.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    for (const QString& piece : text.mid(objectsPrefix.size()).split(',')) {
        if (!decimal.match(piece).hasMatch())
            continue;
        bool ok = false;
        // A piece of digits too large for 64 bits passes the pattern but fails here, and is
        // skipped too.
        const qint64 id = piece.toLongLong(&ok, 10);
        if (ok)
            ids.push_back(id);
    }
    return ids;
}

void dropOnFolder(AppModel& model, const QString& text, std::optional<qint64> folder) {
    const std::vector<qint64> ids = draggedObjects(text);
    if (!folder || !model.part<SortModel>().addToCollection(*folder, ids))
        return;
    // Stands in when the folder is not in the grid's list.
    QString name = QStringLiteral("the collection");
    for (const FolderSummary& each : model.part<SortModel>().grid().folders)
        if (each.id == *folder)
            name = each.name;
    const auto count = qsizetype(ids.size());
    model.part<NoticeModel>().setNotice("Added " + QString::number(count) +
                                        (count == 1 ? " object" : " objects") + " to “" + name + "”");
}

} // namespace tessarin
