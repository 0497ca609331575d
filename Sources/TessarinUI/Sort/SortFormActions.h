#pragma once

#include <QPoint>
#include <QtGlobal>
#include <optional>

class QWidget;

namespace tessarin {

class AppModel;
struct Theme;

// What a card does alike in both forms of the Sort grid, the cards and the list.
namespace SortFormActions {

// The colour-label picker of card `id`, opened at `at` on the screen: the four colours and "No
// colour"; a choice labels the card.
void pickLabel(AppModel& model, QWidget* owner, QPoint at, const Theme& theme, qint64 id);
// The card menu of the grid's row at `index`, shown at `globalPos`; nothing off the rows or on a
// group's row.
void showMenu(AppModel& model, QWidget* owner, std::optional<int> index, QPoint globalPos);

} // namespace SortFormActions
} // namespace tessarin
