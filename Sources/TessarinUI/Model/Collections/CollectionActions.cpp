/*
 * Carries out what the sidebar, the gallery and drag and drop ask of collections. Opening
 * something rewrites the Sort step's card query: the open functions start from the current query,
 * clear the choices that would compete, and hand the result to SortModel. Changes to collections
 * go to the catalogue first; only when that write has succeeded are the folded state, the undo
 * step, the change announcement and the gallery brought up to date. An exception from such a write
 * becomes the failure line. The tree, the parent of a moved collection and the names in notices
 * come from the grid's folder list, not from a fresh catalogue read.
 */
#include "TessarinUI/Model/Collections/CollectionActions.h"

#include "TessarinCatalog/Collections/FolderCards.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Collections/GalleryModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Places/MapState.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Model/Undo/UndoStep.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <map>
#include <set>

namespace tessarin {

namespace {

// The prefix tells dropOnFolder which kind of drag it has received. Neither prefix begins the
// other, so one text can never pass for both.
const QString objectsPrefix = QStringLiteral("tessarin-objects:");
const QString folderPrefix = QStringLiteral("tessarin-folder:");

// A plain decimal number, whole: an optional sign, then digits only. Qt's reading alone would also
// let surrounding spaces through, and "$" alone would let a trailing line feed through.
std::optional<qint64> decimalNumber(const QString& text) {
    // Built once and kept, as the pattern never changes. Anchoring makes the whole text count:
    // "+7" passes, while "7 " and "7a" do not.
    static const QRegularExpression decimal(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    // The pattern does not limit the length, so the conversion can still overflow:
    // 9223372036854775808 matches but leaves ok false and gives none.
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// The common path of the open functions. It works on a copy of the current query, so choices not
// cleared here survive. `choose` must run after the clearing, otherwise the choice it makes would
// be wiped again. Only the canvases step is left for Sort; in another step the step stays as it
// is.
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

std::vector<TreeRow> folderTree(AppModel& model) {
    const auto& folders = model.part<SortModel>().grid().folders;
    // Collected in a pass of its own, because a child may stand before its parent in the list.
    std::set<qint64> listed;
    for (const FolderSummary& folder : folders)
        listed.insert(folder.id);
    // A collection whose parent is not listed stands at the top level rather than vanishing.
    std::map<std::optional<qint64>, std::vector<const FolderSummary*>> children;
    // The map keeps pointers into `folders`, so that list must not change until the walk is done;
    // the rows themselves take copies.
    for (const FolderSummary& folder : folders) {
        const bool parentListed = folder.parentID && listed.count(*folder.parentID);
        children[parentListed ? folder.parentID : std::nullopt].push_back(&folder);
    }
    // Siblings are compared by the rules of the user's locale. The stable sort keeps those with
    // equal names in the order of the grid's list, so they do not swap places between calls.
    for (auto& [parent, list] : children)
        std::stable_sort(list.begin(), list.end(), [](const FolderSummary* a, const FolderSummary* b) {
            return QString::localeAwareCompare(a->name, b->name) < 0;
        });
    const auto& collapsed = model.part<SidebarModel>().sidebar().collapsedFolders;
    std::vector<TreeRow> rows;
    // A std::function rather than a plain lambda, because the walk calls itself by name.
    std::function<void(std::optional<qint64>, int)> walk = [&](std::optional<qint64> parent, int depth) {
        const auto found = children.find(parent);
        if (found == children.end())
            return;
        for (const FolderSummary* folder : found->second) {
            const bool hasChildren = children.count(folder->id) > 0;
            // A folded collection still reports its children, so its row can be told from an empty
            // one. With A holding B, and C beside A, the rows are A at depth 0, B at 1 and C at 0;
            // with A folded, only A and C remain and A keeps hasChildren.
            rows.push_back({*folder, depth, hasChildren});
            if (hasChildren && !collapsed.count(folder->id))
                walk(folder->id, depth + 1);
        }
    };
    walk(std::nullopt, 0);
    return rows;
}

// Looking at direct children is enough, since a deeper descendant implies one of them.
bool hasSubCollections(const AppModel& model, qint64 folderId) {
    const auto& folders = model.part<SortModel>().grid().folders;
    return std::any_of(folders.begin(), folders.end(),
                       [folderId](const FolderSummary& folder) { return folder.parentID == folderId; });
}

void openFolder(AppModel& model, std::optional<qint64> folderId) {
    if (folderId) {
        // The gallery orders by when a collection was last opened; a failed stamp still opens it.
        try {
            touchFolder(model.library().catalog(), *folderId);
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "The collection's opening time was not stamped:" << error.what();
        }
    }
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

// Leaves the canvases step as showInSort does, but clears only the collection and the place: the
// recent window and the reference-card choice stay in the query. The map is closed before the
// gallery opens.
void openGallery(AppModel& model) {
    if (model.part<WindowState>().step() == Step::canvases)
        model.part<WindowState>().setStep(Step::sort);
    model.part<MapState>().setMapOpen(false);
    model.part<WindowState>().setGalleryOpen(true);
    CardQuery query = model.part<SortModel>().grid().query;
    query.folderID.reset();
    query.placeID.reset();
    model.part<SortModel>().setQuery(query);
    // Every opening reads the cards, also when the gallery is open already.
    model.part<GalleryModel>().reloadCards();
}

// Makes a top-level collection and puts the current selection into it. The selection is read
// before the query changes, because selectionInGridOrder depends on the cards the grid holds at
// that moment.
void createCollection(AppModel& model, const QString& named) {
    try {
        const qint64 id = createFolder(model.library().catalog(), named, std::nullopt);
        const auto members = selectionInGridOrder(model);
        if (!members.empty())
            addToFolder(model.library().catalog(), id, members);
        // The grid moves to the new collection and keeps every other choice of its query.
        CardQuery query = model.part<SortModel>().grid().query;
        query.folderID = id;
        model.part<SortModel>().setQuery(query);
        // The id list is empty because the change concerns the collections as a whole; listeners
        // learn only that membership changed.
        model.part<CatalogChanges>().announce({{}, Change::membership});
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("No collection was made: " + QString::fromUtf8(error.what()));
    }
}

void createSubCollection(AppModel& model, const QString& named, qint64 parent) {
    try {
        createFolder(model.library().catalog(), named, parent);
        // Unfolds the parent, as folderTree would otherwise leave the new row out. The test is
        // needed because toggling an open parent would fold it.
        if (model.part<SidebarModel>().sidebar().collapsedFolders.count(parent))
            model.part<SidebarModel>().toggleCollapsed(parent);
        model.part<CatalogChanges>().announce({{}, Change::membership});
        model.part<GalleryModel>().reloadCards();
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("No collection was made: " + QString::fromUtf8(error.what()));
    }
}

void renameCollection(AppModel& model, qint64 folderId, const QString& to) {
    try {
        renameFolder(model.library().catalog(), folderId, to);
        model.part<CatalogChanges>().announce({{}, Change::membership});
        model.part<GalleryModel>().reloadCards();
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("The collection was not renamed: " +
                                             QString::fromUtf8(error.what()));
    }
}

// Walks the cards instead of the selection, which gives grid order and drops selected ids that
// have no card in the grid. Cards 5, 3, 2 with 2, 5 and 8 selected give 5, 2.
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

// Repeated ids are kept. "tessarin-objects:12,x, 7,12" gives 12 and 12, since the space makes " 7"
// no number; the bare prefix leaves one empty piece, which is skipped too.
std::vector<qint64> draggedObjects(const QString& text) {
    if (!text.startsWith(objectsPrefix))
        return {};
    std::vector<qint64> ids;
    for (const QString& piece : text.mid(objectsPrefix.size()).split(','))
        if (const auto id = decimalNumber(piece))
            ids.push_back(*id);
    return ids;
}

QString folderDragText(qint64 folderId) {
    return folderPrefix + QString::number(folderId);
}

void moveCollection(AppModel& model, qint64 folderId, std::optional<qint64> to) {
    // A drop on itself ends without a word. A move into a descendant is not recognised here; it is
    // left to moveFolder, whose FolderMoveError becomes the failure line.
    if (to == folderId)
        return;
    // The old parent serves twice: to see that the collection is there already, and as the value
    // the undo step holds. None is a real value here, meaning the top level, so `found` has to
    // tell it apart from a collection that is not listed.
    std::optional<qint64> parent;
    bool found = false;
    for (const FolderSummary& each : model.part<SortModel>().grid().folders)
        if (each.id == folderId) {
            parent = each.parentID;
            found = true;
        }
    if ((found && parent == to) || (!found && !to))
        return;
    try {
        moveFolder(model.library().catalog(), folderId, to);
    } catch (const FolderMoveError&) {
        model.part<NoticeModel>().setFailure(
            QStringLiteral("A collection cannot move into its own sub-collection."));
        return;
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("Could not move the collection: " +
                                             QString::fromUtf8(error.what()));
        return;
    }
    // Remembered only after the move succeeded, so a failed one leaves no step behind. Moving 7
    // from 3 to 5 stores 7 with parent 3.
    model.part<UndoModel>().remember(UndoStep{UndoStep::CollectionParent{folderId, parent}});
    if (to && model.part<SidebarModel>().sidebar().collapsedFolders.count(*to))
        model.part<SidebarModel>().toggleCollapsed(*to);
    model.part<CatalogChanges>().announce({{}, Change::membership});
    model.part<GalleryModel>().reloadCards();
}

void deleteCollection(AppModel& model, qint64 folderId) {
    try {
        deleteFolder(model.library().catalog(), folderId);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("The collection was not deleted: " +
                                             QString::fromUtf8(error.what()));
        return;
    }
    SortModel& sort = model.part<SortModel>();
    // The check sits in the callback because it looks the open collection up in the reloaded list.
    // Searching for the open id, rather than comparing it with folderId, also covers an open
    // sub-collection that went with its parent. The callback holds a reference, so the SortModel
    // must still exist when it runs.
    sort.reload([&sort] {
        const auto open = sort.grid().query.folderID;
        if (!open)
            return;
        for (const FolderSummary& each : sort.grid().folders)
            if (each.id == *open)
                return;
        // Only the collection is cleared; the other choices of the query stay.
        CardQuery query = sort.grid().query;
        query.folderID.reset();
        sort.setQuery(query);
    });
    model.part<GalleryModel>().reloadCards();
    model.part<NoticeModel>().setNotice(QStringLiteral("Collection deleted"));
}

void confirmDeleteCollection(AppModel& model, qint64 folderId, const QString& name, QWidget* over) {
    // The question is the box's own text: this desktop shows no title on a box attached to its
    // window.
    const QString question = QString::fromUtf8("Delete “") + name + QString::fromUtf8("”?");
    // The box frees itself on closing, so no pointer to it may be kept. Without `over` it has no
    // parent window.
    auto* ask = new QMessageBox(QMessageBox::Warning, question, question, QMessageBox::NoButton,
                                over ? over->window() : nullptr);
    ask->setAttribute(Qt::WA_DeleteOnClose);
    ask->setWindowModality(Qt::WindowModal);
    ask->setInformativeText(
        QString(hasSubCollections(model, folderId) ? "This also deletes its sub-collections. " : "") +
        QString::fromUtf8("Your images and their originals are never removed — only the collection and its "
                          "assignments."));
    QPushButton* remove = ask->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    ask->addButton(QMessageBox::Cancel);
    AppModel* app = &model;
    // open() returns at once and the answer arrives here later, so the model must outlive the box.
    // Only the Delete button acts; Cancel just lets the box close. With the box as context, the
    // connection ends with it.
    QObject::connect(ask, &QMessageBox::buttonClicked, ask,
                     [app, folderId, remove](QAbstractButton* pressed) {
                         if (pressed == remove)
                             deleteCollection(*app, folderId);
                     });
    ask->open();
}

// Undo steps are not made here but left to moveCollection and addToCollection. A collection
// dropped on none goes to the top level, while objects dropped on none are ignored.
void dropOnFolder(AppModel& model, const QString& text, std::optional<qint64> folder) {
    if (text.startsWith(folderPrefix)) {
        if (const auto moved = decimalNumber(text.mid(folderPrefix.size())))
            moveCollection(model, *moved, folder);
        // Returns even when the id is unreadable, so a collection drag is never tried as a list of
        // objects.
        return;
    }
    const std::vector<qint64> ids = draggedObjects(text);
    if (!folder || !model.part<SortModel>().addToCollection(*folder, ids))
        return;
    // Stands in when the collection is not in the grid's list. The count below is the number of
    // ids in the drag text.
    QString name = QStringLiteral("the collection");
    for (const FolderSummary& each : model.part<SortModel>().grid().folders)
        if (each.id == *folder)
            name = each.name;
    const auto count = qsizetype(ids.size());
    model.part<NoticeModel>().setNotice("Added " + QString::number(count) +
                                        (count == 1 ? " object" : " objects") + " to “" + name + "”");
}

} // namespace tessarin
