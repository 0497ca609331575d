/*
 * Carries out a colour-label choice and a card menu request for whichever form calls in, acting
 * through the sort model.
 */
#include "TessarinUI/Sort/SortFormActions.h"

#include "TessarinUI/Menus/CardMenu.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/ModelTypes.h"
#include "TessarinUI/Model/Sort/GridRow.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Panels/LabelPicker.h"

namespace tessarin::SortFormActions {

void pickLabel(AppModel& model, QWidget* owner, QPoint at, const Theme& theme, qint64 id) {
    LabelPicker::open(owner, at, theme, [&model, id](std::optional<ColorLabel> label) {
        // cull is given no id, so the card is named by target first; the other way round, the
        // label would go by the earlier target.
        model.part<SortModel>().target(id);
        model.part<SortModel>().cull(CullAction::labelAs(label));
    });
}

void showMenu(AppModel& model, QWidget* owner, std::optional<int> index, QPoint globalPos) {
    if (!index)
        return;
    if (const ObjectCard* card = model.part<SortModel>().grid().rows[size_t(*index)].card())
        CardMenu::popup(model, *card, owner, globalPos);
}

} // namespace tessarin::SortFormActions
