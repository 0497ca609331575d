#include "TessarinUI/Model/CardMenuActions.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinUI/Collections/CollectionActions.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Sort/SortModel.h"
#include "TessarinUI/Undo/UndoModel.h"
#include "TessarinUI/Undo/UndoStep.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tessarin::CardMenu {

namespace {

QString objects(qsizetype n) {
    return QString::number(n) + (n == 1 ? " object" : " objects");
}

QString describe(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

bool blank(const QString& text) {
    for (QChar c : text)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

} // namespace

void setMetadata(AppModel& model, const QString& key, const QString& value, const std::vector<qint64>& ids) {
    const Catalog& catalog = model.library().catalog();
    std::map<qint64, QString> before;
    try {
        before = metadataValue(catalog, key, ids);
        std::vector<MetadataEntry> entries;
        for (qint64 id : ids)
            entries.push_back({id, key, value});
        tessarin::setMetadata(catalog, entries);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("The metadata was not set: " + describe(error));
        return;
    }
    model.part<UndoModel>().remember(UndoStep{UndoStep::Metadata{key, before}});
    model.part<CatalogChanges>().announce({ids, Change::record});
    const qsizetype n = qsizetype(ids.size());
    model.part<NoticeModel>().setNotice(blank(value)
                                            ? "Cleared on " + objects(n) + " — ⌘Z brings the values back"
                                            : "Set on " + objects(n) + " — ⌘Z sets them back");
}

void removeSelectionFromCollection(AppModel& model) {
    const auto folder = model.part<SortModel>().grid().query.folderID;
    if (!folder)
        return;
    const auto ids = selectionInGridOrder(model);
    try {
        removeFromFolder(model.library().catalog(), *folder, ids);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("Not removed from the collection: " + describe(error));
        return;
    }
    const QString name = model.part<SortModel>().folderName();
    model.part<CatalogChanges>().announce({ids, Change::membership});
    model.part<UndoModel>().remember(UndoStep{UndoStep::CollectionMembers{*folder, ids}});
    model.part<SortModel>().setSelection({});
    model.part<NoticeModel>().setNotice("Removed " + objects(qsizetype(ids.size())) + " from “" + name +
                                        "” — ⌘Z puts them back");
}

void setSelectionFragment(AppModel& model, bool on) {
    const std::vector<qint64> ids = selectionInGridOrder(model);
    try {
        for (qint64 id : ids)
            setFragment(model.library().catalog(), id, on);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("Could not change that: " + describe(error));
        return;
    }
    model.part<CatalogChanges>().announce({ids, Change::grouping});
}

void toggleSelectionFragments(AppModel& model) {
    const auto& selection = model.part<SortModel>().grid().selection;
    bool anyWhole = false;
    for (const ObjectCard& card : model.part<SortModel>().grid().cards)
        if (selection.count(card.id) && !card.isFragment)
            anyWhole = true;
    setSelectionFragment(model, anyWhole);
}

void markHeroFragment(AppModel& model, qint64 id) {
    const Catalog& catalog = model.library().catalog();
    try {
        std::optional<qint64> group;
        if (model.part<SortModel>().grid().selection.size() > 1) {
            group = linkFragments(catalog, selectionInGridOrder(model));
        } else {
            for (const ObjectCard& card : model.part<SortModel>().grid().cards)
                if (card.id == id)
                    group = card.fragmentGroup;
            if (!group)
                return;
        }
        setGroupPrimary(catalog, *group, id);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("Not made the leading piece: " + describe(error));
        return;
    }
    model.part<CatalogChanges>().announce({{id}, Change::grouping});
    model.part<NoticeModel>().setNotice(QStringLiteral("That piece now leads the group"));
}

void revealOriginal(AppModel& model, qint64 id) {
    std::optional<QString> recorded;
    try {
        recorded = originalPath(model.library().catalog(), id);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The original's path could not be read:" << error.what();
        return;
    }
    if (!recorded)
        return;
    const QString path = model.library().url(*recorded);
    const QFileInfo file(path);
    // The desktop's file manager opens the folder; selecting one file in it has no portable way.
    if (file.exists()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
        return;
    }
    if (QFileInfo(file.absolutePath()).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
    model.part<NoticeModel>().setFailure("The original is not where it was recorded: " + *recorded);
}

} // namespace tessarin::CardMenu
