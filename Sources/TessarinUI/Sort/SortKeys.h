#pragma once

class QKeyEvent;

namespace tessarin {

class AppModel;

// The Sort step's keyboard: Delete trashes, Ctrl+Z undoes, the arrows move the selection and the
// shortcut table's culling keys rate, flag, label and switch the view. True when the press was used.
bool handleSortKey(AppModel& model, const QKeyEvent& press);

} // namespace tessarin
