#pragma once

#include "TessarinUI/Model/Sort/SortModel.h"

#include <functional>
#include <initializer_list>

class QAbstractScrollArea;

namespace tessarin {

class AppModel;
class OncePerTurn;

// The refresh of a form of the Sort grid, the cards or the list, run once in the turn after one of
// `fields` of the sort model or the model's scroll target changed: the form is laid out again by
// `layOut`, the row a change of the scroll target asked for is brought into view by `reveal` while the
// form shows, and the form is drawn again. The target itself stays in the model, so that setting the
// same id again moves nothing. The returned helper takes further triggers.
OncePerTurn* refreshSortForm(QAbstractScrollArea& form, AppModel& model, bool isSnapshot,
                             std::function<void()> layOut, std::function<void(qint64)> reveal,
                             std::initializer_list<SortModel::Field> fields);

} // namespace tessarin
