/*
 * Applies ratings, flags and colour labels to the selection and adds objects to collections, with
 * steps for undo. A key press is turned into an action by `cullAction`; `cullToggling` may swap
 * that for the clearing action, and `cull` writes it. What undo needs is gathered before the
 * write, since the write and its announcement change the state it is taken from.
 */
#include "TessarinUI/Model/Sort/SortModel.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/Culling.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Settings/ShortcutAction.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

namespace tessarin {

namespace {

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// The cards come in grid order, not id order; a selected id without a card in the grid is left
// out.
std::vector<ObjectCard> selectedCards(const std::vector<ObjectCard>& cards,
                                      const std::set<qint64>& selection) {
    std::vector<ObjectCard> chosen;
    for (const ObjectCard& card : cards)
        if (selection.count(card.id))
            chosen.push_back(card);
    return chosen;
}

} // namespace

void SortModel::cull(const CullAction& action) {
    // A copy of its own, because the announcement below can lead to a reload that trims the
    // selection.
    const std::vector<qint64> ids(grid_.selection.begin(), grid_.selection.end());
    if (ids.empty())
        return;
    // Taken before the write: these cards still carry the old rating, flag and label, which the
    // announcement's patch would replace.
    UndoStep step{UndoStep::Cull{selectedCards(grid_.cards, grid_.selection)}};
    const Catalog& catalog = model_.library().catalog();
    // Tells the grid which orders the write disturbs, so each case has to name its own kind;
    // rating is the starting value.
    Change changed = Change::rating;
    try {
        switch (action.kind) {
        case CullAction::Kind::rating:
            setRating(catalog, action.rating, ids);
            break;
        case CullAction::Kind::flag:
            changed = Change::flag;
            setFlag(catalog, action.flag, ids);
            break;
        case CullAction::Kind::label:
            changed = Change::colorLabel;
            setColorLabel(catalog, action.label, ids);
            break;
        }
    } catch (const std::exception& error) {
        model_.part<UndoModel>().remember(std::move(step));
        notices().setFailure(QStringLiteral("That change was not saved: ") + errorText(error));
        return;
    }
    model_.part<CatalogChanges>().announce({ids, changed});
    model_.part<UndoModel>().remember(std::move(step));
}

// Gives a value, or clears it when every selected card has it already. Pressing 4 on cards rated
// 4, 4 and 2 rates all three 4; pressing it again finds 4 throughout and applies 0.
void SortModel::cullToggling(const CullAction& action) {
    const std::vector<ObjectCard> chosen = selectedCards(grid_.cards, grid_.selection);
    // `std::all_of` is true for an empty range, so without this stop an empty choice would count
    // as having the value and turn the action into a clearing one.
    if (chosen.empty())
        return;
    const auto all = [&chosen](auto test) { return std::all_of(chosen.begin(), chosen.end(), test); };
    CullAction applied = action;
    switch (action.kind) {
    case CullAction::Kind::rating:
        // A rating of 0 is already the clearing action and passes through unchanged, as do an
        // empty flag and an empty label below.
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

std::optional<CullAction> SortModel::cullAction(const QString& key) {
    if (key.isEmpty())
        return std::nullopt;
    const QString pressed = key.toLower();
    for (ShortcutAction action : allShortcutActions()) {
        const KeyCombo combo = standardKeys(action);
        // Only combinations without modifiers count, and the pressed key is in lower case by now.
        // The first match decides the answer; later actions with the same key are not tried.
        if (combo.command || combo.option || combo.control || combo.shift || combo.key != pressed)
            continue;
        return cullOf(action);
    }
    return std::nullopt;
}

void SortModel::addSelection(qint64 toFolder) {
    addToCollection(toFolder, std::vector<qint64>(grid_.selection.begin(), grid_.selection.end()));
}

bool SortModel::addToCollection(qint64 toFolder, const std::vector<qint64>& ids) {
    if (ids.empty())
        return false;
    const Catalog& catalog = model_.library().catalog();
    // The new members are what undo takes out again; when they cannot be read, the objects are
    // still added, with no step to take them back.
    std::vector<qint64> fresh;
    // Has to run before the add, after which all the ids would be members. With 4, 7 and 9 given
    // and 7 already in the collection, undo takes out just 4 and 9.
    try {
        fresh = notMembers(catalog, toFolder, ids);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The collection's new members could not be read:" << error.what();
    }
    try {
        addToFolder(catalog, toFolder, ids);
    } catch (const std::exception& error) {
        notices().setFailure(QStringLiteral("Not added to the collection: ") + errorText(error));
        return false;
    }
    // Empty when each object was a member already or the lookup failed; either way there is no
    // list for undo to work from.
    if (!fresh.empty())
        model_.part<UndoModel>().remember(UndoStep{UndoStep::CollectionAdded{toFolder, fresh}});
    model_.part<CatalogChanges>().announce({ids, Change::membership});
    return true;
}

} // namespace tessarin
