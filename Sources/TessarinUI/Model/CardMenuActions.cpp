#include "TessarinUI/Model/CardMenuActions.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinUI/Collections/CollectionActions.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/ModelState.h"
#include "TessarinUI/Model/UndoStep.h"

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
        model.setFailure("The metadata was not set: " + describe(error));
        return;
    }
    model.remember(UndoStep{UndoStep::Metadata{key, before}});
    model.refreshCards(ids, {});
    const qsizetype n = qsizetype(ids.size());
    model.setNotice(blank(value) ? "Cleared on " + objects(n) + " — ⌘Z brings the values back"
                                 : "Set on " + objects(n) + " — ⌘Z sets them back");
}

void removeSelectionFromCollection(AppModel& model) {
    const auto folder = model.grid().query.folderID;
    if (!folder)
        return;
    const auto ids = selectionInGridOrder(model);
    try {
        removeFromFolder(model.library().catalog(), *folder, ids);
    } catch (const std::exception& error) {
        model.setFailure("Not removed from the collection: " + describe(error));
        return;
    }
    const QString name = model.folderName();
    model.reload();
    model.remember(UndoStep{UndoStep::CollectionMembers{*folder, ids}});
    model.setSelection({});
    model.setNotice("Removed " + objects(qsizetype(ids.size())) + " from “" + name + "” — ⌘Z puts them back");
}

void setSelectionFragment(AppModel& model, bool on) {
    try {
        for (qint64 id : selectionInGridOrder(model))
            setFragment(model.library().catalog(), id, on);
    } catch (const std::exception& error) {
        model.setFailure("Could not change that: " + describe(error));
        return;
    }
    model.reload();
}

void toggleSelectionFragments(AppModel& model) {
    const auto& selection = model.grid().selection;
    bool anyWhole = false;
    for (const ObjectCard& card : model.grid().cards)
        if (selection.count(card.id) && !card.isFragment)
            anyWhole = true;
    setSelectionFragment(model, anyWhole);
}

void markHeroFragment(AppModel& model, qint64 id) {
    const Catalog& catalog = model.library().catalog();
    try {
        std::optional<qint64> group;
        if (model.grid().selection.size() > 1) {
            group = linkFragments(catalog, selectionInGridOrder(model));
        } else {
            for (const ObjectCard& card : model.grid().cards)
                if (card.id == id)
                    group = card.fragmentGroup;
            if (!group)
                return;
        }
        setGroupPrimary(catalog, *group, id);
    } catch (const std::exception& error) {
        model.setFailure("Not made the leading piece: " + describe(error));
        return;
    }
    model.reload();
    model.setNotice(QStringLiteral("That piece now leads the group"));
}

void revealOriginal(AppModel& model, qint64 id) {
    std::optional<QString> recorded;
    try {
        recorded = originalPath(model.library().catalog(), id);
    } catch (const std::exception&) {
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
    model.setFailure("The original is not where it was recorded: " + *recorded);
}

} // namespace tessarin::CardMenu
