/*
 * Carries out what is done to the selected pieces of the grid: rating, flagging and labelling
 * them, moving them to the trash, and adding them to a collection. These actions copy the selected
 * ids, do nothing when there are none, write to the catalogue and leave an undo step. After a
 * trashing, a background count of the originals may raise trashAsk, which confirmTrashOriginals
 * acts on and keepOriginals clears. cullAction turns a pressed key into the kind of action that
 * cull and cullToggling take.
 */
#include "TessarinUI/Model/AppModel.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/LibraryTrash.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/Culling.h"
#include "TessarinUI/Model/ModelState.h"
#include "TessarinUI/Settings/ShortcutAction.h"

#include <QDateTime>

namespace tessarin {

namespace {

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// Gives copies in the order of the cards, not of the selection. A selected id without a card in
// the list is left out.
std::vector<ObjectCard> selectedCards(const std::vector<ObjectCard>& cards,
                                      const std::set<qint64>& selection) {
    std::vector<ObjectCard> chosen;
    for (const ObjectCard& card : cards)
        if (selection.count(card.id))
            chosen.push_back(card);
    return chosen;
}

} // namespace

void AppModel::cull(const CullAction& action) {
    const std::vector<qint64> ids(grid_->selection.begin(), grid_->selection.end());
    if (ids.empty())
        return;
    // The cards are copied before the write, while they still hold the rating, flag and label that
    // an undo has to bring back.
    UndoStep step{UndoStep::Cull{selectedCards(grid_->cards, grid_->selection)}};
    const Catalog& catalog = library_->catalog();
    CardQuery::Order affected = CardQuery::Order::rating;
    try {
        switch (action.kind) {
        case CullAction::Kind::rating:
            setRating(catalog, action.rating, ids);
            break;
        case CullAction::Kind::flag:
            affected = CardQuery::Order::flag;
            setFlag(catalog, action.flag, ids);
            break;
        case CullAction::Kind::label:
            affected = CardQuery::Order::color;
            setColorLabel(catalog, action.label, ids);
            break;
        }
    } catch (const std::exception& error) {
        remember(std::move(step));
        setFailure(QStringLiteral("That change was not saved: ") + errorText(error));
        return;
    }
    refreshCards(ids, {affected});
    remember(std::move(step));
}

// Applying a mark that the whole selection already carries takes it off. With three pieces rated
// 3, 3 and 3, rating 3 becomes rating 0; with 3, 3 and 2 it stays 3 and all three end at 3.
void AppModel::cullToggling(const CullAction& action) {
    const std::vector<ObjectCard> chosen = selectedCards(grid_->cards, grid_->selection);
    // std::all_of is true for an empty list, so without this return a mark would count as carried
    // by the whole selection.
    if (chosen.empty())
        return;
    const auto all = [&chosen](auto test) { return std::all_of(chosen.begin(), chosen.end(), test); };
    CullAction applied = action;
    switch (action.kind) {
    case CullAction::Kind::rating:
        // Rating 0 is itself the removal and is passed on as it is, as are an empty flag and an
        // empty label below.
        if (action.rating > 0 && all([&](const ObjectCard& c) { return c.rating == action.rating; }))
            applied = CullAction::rate(0);
        break;
    case CullAction::Kind::flag:
        if (action.flag && all([&](const ObjectCard& c) { return c.flag == action.flag; }))
            applied = CullAction::flagAs(std::nullopt);
        break;
    case CullAction::Kind::label:
        if (action.label && all([&](const ObjectCard& c) { return c.colorLabel == action.label; }))
            applied = CullAction::labelAs(std::nullopt);
        break;
    }
    cull(applied);
}

std::optional<CullAction> AppModel::cullAction(const QString& key) {
    if (key.isEmpty())
        return std::nullopt;
    const QString pressed = key.toLower();
    for (ShortcutAction action : allShortcutActions()) {
        const KeyCombo combo = standardKeys(action);
        // Only plain keys count: a shortcut with a modifier is passed over even when its letter
        // matches. The key was lowered above, so R and r find the same action.
        if (combo.command || combo.option || combo.control || combo.shift || combo.key != pressed)
            continue;
        return cullOf(action);
    }
    return std::nullopt;
}

void AppModel::trashSelection() {
    const std::vector<qint64> ids(grid_->selection.begin(), grid_->selection.end());
    if (ids.empty())
        return;
    try {
        moveToTrash(library_->catalog(), ids, QDateTime::currentDateTimeUtc());
    } catch (const std::exception& error) {
        setFailure(QStringLiteral("Nothing was moved to the trash: ") + errorText(error));
        return;
    }
    remember(UndoStep{UndoStep::Trash{ids}});
    publish(Field::lastTrashed, trash_->lastTrashed, ids);
    setSelection({});
    reload();
    // An earlier count still running is marked cancelled, because its question would be about
    // pieces trashed before these.
    if (trash_->trashAskWork)
        trash_->trashAskWork->cancelled = true;
    const std::shared_ptr<TessarinLibrary> library = library_;
    // The work holds its own pointer to the library and touches no state of the model; the
    // function it returns does that.
    trash_->trashAskWork = inBackground([this, library, ids] {
        std::optional<int> count;
        std::optional<QString> error;
        try {
            count = int(trashableOriginals(library->catalog(), ids).size());
        } catch (const std::exception& e) {
            error = errorText(e);
        }
        return std::function<void()>([this, ids, count, error] {
            // The answer counts for the latest trashing alone. Another trashing or a dismissed
            // notice has changed lastTrashed by now, and then no question is raised.
            if (trash_->lastTrashed != ids)
                return;
            if (error)
                setFailure(QStringLiteral("Could not tell whether the originals can go to the Trash: ") +
                           *error);
            else if (*count > 0)
                publish(Field::trashAsk, trash_->trashAsk, std::optional<TrashAsk>(TrashAsk{ids, *count}));
        });
    });
}

void AppModel::confirmTrashOriginals() {
    if (!trash_->trashAsk)
        return;
    // Copied first, since the next line empties the question that holds the ids.
    const std::vector<qint64> ids = trash_->trashAsk->ids;
    publish(Field::trashAsk, trash_->trashAsk, std::optional<TrashAsk>());
    const std::shared_ptr<TessarinLibrary> library = library_;
    inBackground([this, library, ids] {
        std::optional<int> moved;
        std::optional<QString> error;
        try {
            moved = trashOriginals(*library, ids);
        } catch (const std::exception& e) {
            error = errorText(e);
        }
        return std::function<void()>([this, moved, error] {
            if (error)
                setFailure(QStringLiteral("No original was moved to the Trash: ") + *error);
            else if (*moved == 0)
                setFailure(QStringLiteral("No original could be moved to the Trash"));
            else
                setNotice(QStringLiteral("%1 original%2 moved to the Trash")
                              .arg(*moved)
                              .arg(*moved == 1 ? QString() : QStringLiteral("s")));
        });
    });
}

void AppModel::keepOriginals() {
    publish(Field::trashAsk, trash_->trashAsk, std::optional<TrashAsk>());
}

void AppModel::dismissTrashNotice() {
    publish(Field::lastTrashed, trash_->lastTrashed, std::vector<qint64>());
}

void AppModel::addSelection(qint64 toFolder) {
    const std::vector<qint64> ids(grid_->selection.begin(), grid_->selection.end());
    if (ids.empty())
        return;
    // Asked before the write, because afterwards each id would be a member. With 4, 5 and 6
    // selected and 5 already in the folder, the undo step names 4 and 6 and leaves 5 out.
    const std::optional<std::vector<qint64>> fresh = newMembers(ids, toFolder);
    try {
        addToFolder(library_->catalog(), toFolder, ids);
    } catch (const std::exception& error) {
        setFailure(QStringLiteral("Not added to the collection: ") + errorText(error));
        return;
    }
    // Nothing new, or members that could not be read, means no undo step; the pieces are added
    // either way.
    if (fresh && !fresh->empty())
        remember(UndoStep{UndoStep::CollectionAdded{toFolder, *fresh}});
    reload();
}

std::optional<std::vector<qint64>> AppModel::newMembers(const std::vector<qint64>& ids, qint64 of) const {
    try {
        const std::vector<SqlValue> members = library_->catalog().writer().read([of](Connection& db) {
            return db.fetchColumn(QStringLiteral("SELECT object_id FROM folder_members WHERE folder_id = ?"),
                                  {of});
        });
        std::set<qint64> present;
        for (const SqlValue& id : members)
            present.insert(id.toInt());
        std::vector<qint64> fresh;
        for (qint64 id : ids)
            if (!present.count(id))
                fresh.push_back(id);
        return fresh;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace tessarin
