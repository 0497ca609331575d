/*
 * Ties a scroll area to the sort model and the scroll target, so that changes to either lead to
 * one shared refresh that lays out, then scrolls, then repaints.
 */
#include "TessarinUI/Sort/SortFormRefresh.h"

#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Subscription.h"

#include <QAbstractScrollArea>
#include <memory>
#include <optional>
#include <utility>

namespace tessarin {

OncePerTurn* refreshSortForm(QAbstractScrollArea& form, AppModel& model, bool isSnapshot,
                             std::function<void()> layOut, std::function<void(qint64)> reveal,
                             std::initializer_list<SortModel::Field> fields) {
    // The row the latest change of the scroll target asked for, until the next refresh takes it.
    const auto pending = std::make_shared<std::optional<qint64>>();
    OncePerTurn* once = refreshOnFields(
        &form,
        [&form, isSnapshot, pending, layOut = std::move(layOut), reveal = std::move(reveal)] {
            layOut();
            // The target is taken out as it is read, so it is revealed at most once, and one that
            // arrives while the form is hidden is dropped. This follows layOut because reveal
            // needs the new positions.
            if (const auto target = std::exchange(*pending, std::nullopt);
                target && form.isVisible() && !isSnapshot)
                reveal(*target);
            form.viewport()->update();
        },
        model.part<SortModel>(), fields);
    SortState& state = model.part<SortState>();
    scheduleOnFields(once, state, {SortState::Field::scrollTarget});
    // Several targets set before the refresh overwrite one another, and the last one counts.
    QObject::connect(&state, &SortState::changed, once, [&state, pending](SortState::Field field) {
        if (field == SortState::Field::scrollTarget)
            *pending = state.scrollTarget();
    });
    return once;
}

} // namespace tessarin
