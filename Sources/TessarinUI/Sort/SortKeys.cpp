/*
 * Takes a key press through three stages, the fixed keys, the arrows and then the shortcut table,
 * and lets the first stage that knows the key act on the model's parts and end the search. The
 * result says whether the press was used up. Table actions that work on the selection give the
 * press back as unused when nothing is selected, while the view switches work without one.
 */
#include "TessarinUI/Sort/SortKeys.h"

#include "TessarinUI/Menus/TreatAsAnglesSheet.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CardMenuActions.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Settings/ShortcutStore.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Trash/TrashModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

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
        model.part<TrashModel>().trashSelection();
        return true;
    }
    if (mods.testFlag(Qt::ControlModifier) && key == Qt::Key_Z) {
        model.part<UndoModel>().undo();
        return true;
    }
    // The arrows are matched before the shortcut table is asked, so a table entry on an arrow key
    // is not reached from here.
    if (const auto move = moveFor(key)) {
        model.part<SortState>().moveSelection(*move, mods.testFlag(Qt::ShiftModifier));
        return true;
    }
    const auto combo = keyCombo(press);
    if (!combo)
        return false;
    const auto action = ShortcutStore::shared().action(*combo);
    if (!action)
        return false;
    const bool anySelected = !model.part<SortModel>().grid().selection.empty();
    switch (*action) {
    case ShortcutAction::cullingNote:
        if (!anySelected)
            return false;
        model.part<SortState>().promptCullingNote();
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
        // One picture alone has nothing to be an angle of, so the user gets a notice, and the
        // press still counts as used. With two or more, the first in grid order goes along as the
        // third argument.
        if (ids.size() == 1)
            model.part<NoticeModel>().setNotice(
                QStringLiteral("Select two or more pictures of one object to treat them as its angles."));
        else
            presentTreatAsAngles(model, ids, ids.front());
        return true;
    }
    case ShortcutAction::listView:
        model.part<SidebarModel>().setSortAsList(!model.part<SidebarModel>().sidebar().sortAsList);
        return true;
    case ShortcutAction::cleanView:
        model.part<SortModel>().setCleanView(!model.part<SortModel>().sortView().cleanView);
        return true;
    default:
        break;
    }
    // Actions without a case of their own end up here: those that cullOf maps to a value are
    // applied, and the others leave the press unused.
    if (const auto cull = cullOf(*action)) {
        model.part<SortModel>().cullToggling(*cull);
        return true;
    }
    return false;
}

} // namespace tessarin
