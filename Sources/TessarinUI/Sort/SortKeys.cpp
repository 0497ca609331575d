#include "TessarinUI/Sort/SortKeys.h"

#include "TessarinUI/Collections/CollectionActions.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CardMenuActions.h"
#include "TessarinUI/Model/ModelState.h"
#include "TessarinUI/Settings/ShortcutStore.h"
#include "TessarinUI/Sort/SortState.h"
#include "TessarinUI/Sort/TreatAsAnglesSheet.h"

#include <QKeyEvent>
#include <algorithm>

namespace tessarin {

namespace {

std::optional<SortState::Move> moveFor(int key) {
    switch (key) {
    case Qt::Key_Left:
        return SortState::Move::left;
    case Qt::Key_Right:
        return SortState::Move::right;
    case Qt::Key_Up:
        return SortState::Move::up;
    case Qt::Key_Down:
        return SortState::Move::down;
    default:
        return std::nullopt;
    }
}

} // namespace

bool handleSortKey(AppModel& model, const QKeyEvent& press) {
    const int key = press.key();
    const Qt::KeyboardModifiers mods = press.modifiers();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        model.trashSelection();
        return true;
    }
    if (mods.testFlag(Qt::ControlModifier) && key == Qt::Key_Z) {
        model.undo();
        return true;
    }
    if (const auto move = moveFor(key)) {
        SortState::of(model).moveSelection(*move, mods.testFlag(Qt::ShiftModifier));
        return true;
    }
    const auto combo = keyCombo(press);
    if (!combo)
        return false;
    const auto action = ShortcutStore::shared().action(*combo);
    if (!action)
        return false;
    const bool anySelected = !model.grid().selection.empty();
    switch (*action) {
    case ShortcutAction::cullingNote:
        if (!anySelected)
            return false;
        SortState::of(model).promptCullingNote();
        return true;
    case ShortcutAction::fragment:
        if (!anySelected)
            return false;
        CardMenu::toggleSelectionFragments(model);
        return true;
    case ShortcutAction::angles: {
        const auto ids = selectionInGridOrder(model);
        if (ids.empty())
            return false;
        if (ids.size() == 1)
            model.setNotice(
                QStringLiteral("Select two or more pictures of one object to treat them as its angles."));
        else
            presentTreatAsAngles(model, ids, ids.front());
        return true;
    }
    case ShortcutAction::listView:
        SortState::of(model).setSortAsList(!SortState::of(model).sortAsList());
        return true;
    case ShortcutAction::cleanView:
        model.setCleanView(!model.sortView().cleanView);
        return true;
    default:
        break;
    }
    if (const auto cull = cullOf(*action)) {
        model.cullToggling(*cull);
        return true;
    }
    return false;
}

} // namespace tessarin
