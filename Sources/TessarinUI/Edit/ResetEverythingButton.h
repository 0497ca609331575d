#pragma once

#include <QtGlobal>

class QWidget;

namespace tessarin {

class AppModel;
struct ViewEnv;

// "Reset everything": asks first, then takes the photograph back to how it came in; disabled while an
// automatic set-up or a reset runs.
QWidget* resetEverythingButton(AppModel& model, qint64 objectId, const ViewEnv& env);

} // namespace tessarin
