#pragma once

class QWidget;

namespace tessarin {

// Qt hands the keys of a control that is disabled to the next control in the chain, for good. A
// control held back for a moment by work in the background (a button waiting for a check) sets its
// state through this instead: enabled again, it takes back the keys it lost that way, unless they
// have since gone elsewhere.
void setEnabledKeepingKeys(QWidget* control, bool enabled);

} // namespace tessarin
