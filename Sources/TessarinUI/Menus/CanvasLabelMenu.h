#pragma once

#include <QString>
#include <optional>

class QMenu;
class QWidget;

namespace tessarin {

class AppModel;
struct CanvasCard;

// The menu of one canvas, shared by the gallery's cards and the sidebar's canvas rows: open, add the
// selection, flag, rating, colour, note, rename and delete. Built when it opens.
QMenu* makeCanvasLabelMenu(AppModel& model, const CanvasCard& canvas, QWidget* parent);

} // namespace tessarin
