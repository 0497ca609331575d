#pragma once

class QAbstractButton;
class QKeySequence;
class QWidget;

namespace tessarin {

// `key` presses `button` while the focus is inside `sheet`. A button's own shortcut belongs to the
// whole window, so two sheets shown at once (the import card over a sheet) would both hold Escape and
// Qt would give the key to neither.
void pressOnKey(QWidget* sheet, const QKeySequence& key, QAbstractButton* button);

} // namespace tessarin
