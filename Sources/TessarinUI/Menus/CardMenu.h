#pragma once

class QMenu;
class QPoint;
class QWidget;

namespace tessarin {

class AppModel;
struct ObjectCard;

namespace CardMenu {

// The context menu of one card: open, export, culling, naming, collections, canvases, templates,
// fragments, angles and trash, titled for the selection it acts on. Built from the model and the
// catalogue as they are now; the caller shows it.
QMenu* build(AppModel& model, const ObjectCard& card, QWidget* parent);
// The same menu shown at a point of the screen; it goes once closed.
void popup(AppModel& model, const ObjectCard& card, QWidget* parent, QPoint globalPos);

} // namespace CardMenu
} // namespace tessarin
