#pragma once

class QMenu;
class QWidget;

namespace tessarin {

class AppModel;
struct ObjectCard;

namespace CardMenu {

// The context menu of one card: open, export, culling, naming, collections, canvases, templates,
// fragments, angles and trash, titled for the selection it acts on. Built from the model and the
// catalogue as they are now; the caller shows it.
QMenu* build(AppModel& model, const ObjectCard& card, QWidget* parent);

} // namespace CardMenu
} // namespace tessarin
